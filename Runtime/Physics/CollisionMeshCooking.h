#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Mesh;
class MemoryStream;

// Collision data of a mesh for the kit's cooking: positions (welded:
// bit-identical positions merged in first-seen order) and 16-bit triangles,
// with the remap of every input vertex. False with one message on a mesh
// that cannot give it (an empty mesh gives no message).
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                          dynamic_array<uint16_t>& remap);
// "<hierarchy path>, Mesh asset path "" Mesh name "<name>"": the end of every message.
EngineString GetMeshContext(const Mesh& mesh);

// Bit 2 of the transform type marks a mirroring scale.
constexpr int kTransformTypeMirrored = 4;

// Cooks the mesh, moved by the matrix when the transform type is not 0.
bool CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformType,
                        MemoryStream& stream);
// A kit convex mesh (convex) or triangle mesh, or null.
void* CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformType);
// The cooked bytes for a target platform; empty on failure. The cooking
// library's parameters are the same afterwards.
void CookCollisionMesh(const Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& out);
