#pragma once

#include "Runtime/Mono/InternalCalls.h"

struct AABB;

// The script API's mesh editing calls. Each refuses a mesh whose CPU data is
// not readable with a logged error naming the mesh, and otherwise maps onto
// the mesh's editing operation with the items of a managed generic List; a
// null list passes count 0. A null or destroyed mesh raises
// System.NullReferenceException.
void Mesh_SetVerticesInternal(ScriptingObjectArg self, ScriptingObject vertices);
void Mesh_SetNormalsInternal(ScriptingObjectArg self, ScriptingObject normals);
void Mesh_SetTangentsInternal(ScriptingObjectArg self, ScriptingObject tangents);
void Mesh_RecalculateBounds(ScriptingObjectArg self);
void Mesh_SetColors32Internal(ScriptingObjectArg self, ScriptingObject colors);
void Mesh_SetTrianglesInternal(ScriptingObjectArg self, ScriptingObject triangles, int subMesh);
// Clear needs no readable data.
void Mesh_Clear(ScriptingObjectArg self, bool keepVertexLayout);
// The first count elements of uvs (a list's backing array) as set channel
// (0-3), dimension 2, 3 or 4 floats each (any other dimension does
// nothing); a null array removes the set.
void Mesh_SetUVsInternal(ScriptingObjectArg self, ScriptingArray uvs, int channel, int dimension, int count);
// The backing array of a managed generic List; null for null.
ScriptingArray Mesh_ExtractListData(ScriptingObject list);

// The readers answer a new array: empty for an absent channel and after a
// refusal, null when the element class is missing. Vector3, Vector4, Vector2
// and Color32 elements; GetIndices gives int32 indices (empty, logged, for a
// sub-mesh out of range).
ScriptingArray Mesh_get_vertices(ScriptingObjectArg self);
ScriptingArray Mesh_get_normals(ScriptingObjectArg self);
ScriptingArray Mesh_get_tangents(ScriptingObjectArg self);
ScriptingArray Mesh_get_uv(ScriptingObjectArg self);
ScriptingArray Mesh_get_uv2(ScriptingObjectArg self);
ScriptingArray Mesh_get_colors32(ScriptingObjectArg self);
ScriptingArray Mesh_GetIndices(ScriptingObjectArg self, int subMesh);
// The local bounds, readable or not.
void Mesh_INTERNAL_get_bounds(ScriptingObjectArg self, AABB* value);
// A new mesh, reset and set up as created by code, bound to the wrapper.
void Mesh_Internal_Create(ScriptingObject self);

void RegisterMeshBindings();
