#pragma once

#include "Runtime/Mono/InternalCalls.h"

// The script API's mesh editing calls. Each refuses a mesh whose CPU data is
// not readable with a logged error naming the mesh, and otherwise maps onto
// the mesh's editing operation; a null array passes count 0. A null or
// destroyed mesh raises System.NullReferenceException.
void Mesh_SetVerticesInternal(ScriptingObjectArg self, ScriptingArray vertices);
void Mesh_SetNormalsInternal(ScriptingObjectArg self, ScriptingArray normals);
void Mesh_SetTangentsInternal(ScriptingObjectArg self, ScriptingArray tangents);
void Mesh_RecalculateBounds(ScriptingObjectArg self);
void Mesh_SetColors32Internal(ScriptingObjectArg self, ScriptingArray colors);
void Mesh_SetTrianglesInternal(ScriptingObjectArg self, ScriptingArray triangles, int subMesh);
// Clear needs no readable data.
void Mesh_Clear(ScriptingObjectArg self, bool keepVertexLayout);

void RegisterMeshBindings();
