#include "Runtime/Graphics/Meshes/MeshBindings.h"

#include <string>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingArrays.h"

namespace
{
// The mesh behind the wrapper when its CPU data may be touched; else logs
// which data was refused on which mesh and returns null.
Mesh* ReadableMeshForBinding(const ScriptingObjectArg self, const char* what)
{
    Mesh* const mesh = self.GetNativeOrThrow<Mesh>();
    if (mesh->GetIsReadable())
        return mesh;
    const std::string message =
        std::string("Not allowed to access ") + what + " on mesh '" + mesh->GetName() + "' (the mesh is not readable)";
    ErrorStringObject(message.c_str(), mesh->GetInstanceID());
    return nullptr;
}

template <class T>
const T* MeshBindingArrayData(const ScriptingArray array)
{
    return array != nullptr ? static_cast<const T*>(ScriptingArrayElementPtr(array, 0, sizeof(T))) : nullptr;
}
} // namespace

void Mesh_SetVerticesInternal(const ScriptingObjectArg self, const ScriptingArray vertices)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "vertices"))
        mesh->SetVertices(MeshBindingArrayData<Vector3f>(vertices), ScriptingArrayLengthUnsigned(vertices));
}

void Mesh_SetNormalsInternal(const ScriptingObjectArg self, const ScriptingArray normals)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "normals"))
        mesh->SetNormals(MeshBindingArrayData<Vector3f>(normals), ScriptingArrayLengthUnsigned(normals));
}

void Mesh_SetTangentsInternal(const ScriptingObjectArg self, const ScriptingArray tangents)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "tangents"))
        mesh->SetTangents(MeshBindingArrayData<Vector4f>(tangents), ScriptingArrayLengthUnsigned(tangents));
}

void Mesh_RecalculateBounds(const ScriptingObjectArg self)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "bounds"))
        mesh->RecalculateBounds();
}

void Mesh_SetColors32Internal(const ScriptingObjectArg self, const ScriptingArray colors)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "colors"))
        mesh->SetColors32(MeshBindingArrayData<ColorRGBA32>(colors), ScriptingArrayLengthUnsigned(colors));
}

void Mesh_SetTrianglesInternal(const ScriptingObjectArg self, const ScriptingArray triangles, const int subMesh)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "triangles"))
        mesh->SetTriangles(MeshBindingArrayData<uint32_t>(triangles), ScriptingArrayLengthUnsigned(triangles),
                           static_cast<uint32_t>(subMesh), kPrimitiveTriangles);
}

void Mesh_Clear(const ScriptingObjectArg self, const bool keepVertexLayout)
{
    self.GetNativeOrThrow<Mesh>()->Clear(keepVertexLayout);
}

void RegisterMeshBindings()
{
    RegisterInternalCall("DerozEngine.Mesh::SetVerticesInternal", &Mesh_SetVerticesInternal);
    RegisterInternalCall("DerozEngine.Mesh::SetNormalsInternal", &Mesh_SetNormalsInternal);
    RegisterInternalCall("DerozEngine.Mesh::SetTangentsInternal", &Mesh_SetTangentsInternal);
    RegisterInternalCall("DerozEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
    RegisterInternalCall("DerozEngine.Mesh::SetColors32Internal", &Mesh_SetColors32Internal);
    RegisterInternalCall("DerozEngine.Mesh::SetTrianglesInternal", &Mesh_SetTrianglesInternal);
    RegisterInternalCall("DerozEngine.Mesh::Clear", &Mesh_Clear);
}
