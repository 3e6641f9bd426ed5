#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Vector3f.h"

// Merges vertices at exactly the same position (and, with skin data, the same
// bones with weights within 0.000001) before a mesh is cooked for collision.
// Kept vertices move down in order; remap receives, for every original
// vertex, its index after welding. Returns false, changing nothing but remap,
// when no vertex was merged or when the skin data does not give one record
// per vertex. Indices that name no vertex are left as they are.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* skin,
                  dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap);
