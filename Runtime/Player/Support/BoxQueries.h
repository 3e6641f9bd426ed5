#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"

struct AABB;
struct MinMaxAABB;

// A box record of the physics raycast service: eight floats, the two corners
// (in either order) in floats 1 to 3 and 4 to 6.
struct RaycastBoxRecord
{
    float header;
    Vector3f cornerA;
    Vector3f cornerB;
    float trailer;
};
static_assert(sizeof(RaycastBoxRecord) == 8 * sizeof(float));

// The union of both corners of every record; an empty list gives minimum
// +infinity and maximum -infinity.
MinMaxAABB BoundsOfBoxes(const RaycastBoxRecord* boxes, size_t count);

// True at the first listed box that the box touches or overlaps. The box's
// corners may come in either order.
bool BoxesOverlapAny(const MinMaxAABB& box, const AABB* boxes, size_t count);
