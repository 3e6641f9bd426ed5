#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"

struct Matrix4x4f;
struct Quaternionf;

// Moves boxes between spaces; matrices are column-major with the rotation and
// scale in the upper-left 3x3.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix);
MinMaxAABB TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& matrix);
// Into the space of a transform at position with rotation.
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

// Squared distance from the point to the box; 0 inside.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
