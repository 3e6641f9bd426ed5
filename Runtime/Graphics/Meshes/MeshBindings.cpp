#include "Runtime/Graphics/Meshes/MeshBindings.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The mesh behind the wrapper when its CPU data may be touched; else logs
// which data was refused on which mesh and returns null.
Mesh* ReadableMeshForBinding(const ScriptingObjectArg self, const char* what)
{
    Mesh* const mesh = self.GetNativeOrThrow<Mesh>();
    if (mesh->GetIsReadable())
        return mesh;
    ErrorStringObject(
        FormatString("Not allowed to access %s on mesh '%s' (the mesh is not readable)", what, mesh->GetName()),
        mesh->GetInstanceID());
    return nullptr;
}

template <class T>
const T* MeshBindingArrayData(const ScriptingArray array)
{
    return array != nullptr ? static_cast<const T*>(ScriptingArrayElementPtr(array, 0, sizeof(T))) : nullptr;
}

// A zeroed array of count elements; null when the element class is missing
// or its elements are not elementSize bytes (the copies below write that
// many), or without memory.
ScriptingArray NewMeshBindingArray(const ScriptingClass elementClass, const int elementSize, const uint32_t count)
{
    if (elementClass == nullptr || ScriptingClassGetElementSize(elementClass) != elementSize)
        return nullptr;
    return ScriptingArrayNew(elementClass, elementSize, count);
}

ScriptingClass MeshBindingInt32Class()
{
    if (const ScriptingManager* const manager = GetScriptingManager())
    {
        const CommonScriptingClasses* const common = manager->GetCommonScriptingClasses();
        if (common != nullptr && common->int32 != nullptr)
            return common->int32;
    }
    return ScriptingClassFromName(ScriptingGetCoreLibrary(), "System", "Int32");
}

// The channel's values as an array of dimension-float elements; empty for
// an absent channel or a refused mesh.
ScriptingArray MeshBindingChannelArray(const ScriptingObjectArg self, const char* what,
                                       const ScriptingClass elementClass, const int channel, const int dimension)
{
    const Mesh* const mesh = ReadableMeshForBinding(self, what);
    const uint32_t count = mesh != nullptr && mesh->GetVertexData().HasChannel(channel) ? mesh->GetVertexCount() : 0;
    const int elementSize = dimension * static_cast<int>(sizeof(float));
    const ScriptingArray array = NewMeshBindingArray(elementClass, elementSize, count);
    if (array != nullptr && count != 0)
        mesh->ExtractChannelArray(channel, static_cast<float*>(ScriptingArrayElementPtr(array, 0, elementSize)),
                                  dimension);
    return array;
}

// 2, 3 or 4 for arrays of Vector2, Vector3 or Vector4; 0 (nothing is set)
// for any other array.
int MeshBindingUVDimension(const ScriptingArray uvs)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingClass arrayClass = ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(uvs));
    const ScriptingClass elements[] = {core.vector2, core.vector3, core.vector4};
    for (int i = 0; i < 3; ++i)
    {
        if (elements[i] != nullptr && arrayClass == ScriptingArrayClassOf(elements[i], 1))
            return i + 2;
    }
    return 0;
}
} // namespace

ScriptingArray Mesh_get_vertices(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, "vertices", GetCoreScriptingClasses().vector3, kShaderChannelVertex, 3);
}

ScriptingArray Mesh_get_normals(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, "normals", GetCoreScriptingClasses().vector3, kShaderChannelNormal, 3);
}

ScriptingArray Mesh_get_tangents(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, "tangents", GetCoreScriptingClasses().vector4, kShaderChannelTangent, 4);
}

ScriptingArray Mesh_get_uv(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, "uv", GetCoreScriptingClasses().vector2, kShaderChannelTexCoord0, 2);
}

ScriptingArray Mesh_get_uv2(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, "uv2", GetCoreScriptingClasses().vector2, kShaderChannelTexCoord1, 2);
}

ScriptingArray Mesh_get_colors32(const ScriptingObjectArg self)
{
    const Mesh* const mesh = ReadableMeshForBinding(self, "colors");
    const uint32_t count =
        mesh != nullptr && mesh->GetVertexData().HasChannel(kShaderChannelColor) ? mesh->GetVertexCount() : 0;
    const ScriptingArray array =
        NewMeshBindingArray(GetCoreScriptingClasses().color32, static_cast<int>(sizeof(ColorRGBA32)), count);
    if (array != nullptr && count != 0)
        mesh->ExtractColorArray(static_cast<ColorRGBA32*>(ScriptingArrayElementPtr(array, 0, sizeof(ColorRGBA32))));
    return array;
}

ScriptingArray Mesh_GetIndices(const ScriptingObjectArg self, const int subMesh)
{
    dynamic_array<int32_t> indices(MemoryLabel::TempAlloc);
    if (const Mesh* const mesh = ReadableMeshForBinding(self, "indices"))
        mesh->GetIndices(indices, static_cast<uint32_t>(subMesh));
    const ScriptingArray array =
        NewMeshBindingArray(MeshBindingInt32Class(), static_cast<int>(sizeof(int32_t)), indices.size());
    if (array != nullptr && !indices.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(int32_t)), indices.data(),
                    indices.size() * sizeof(int32_t));
    return array;
}

void Mesh_SetUVsInternal(const ScriptingObjectArg self, const ScriptingArray uvs, const int channel)
{
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    Mesh* const mesh = ReadableMeshForBinding(self, channel >= 0 && channel < 4 ? kNames[channel] : "uv");
    if (mesh == nullptr)
        return;
    if (uvs == nullptr)
        mesh->SetUV(channel, nullptr, 2, 0);
    else
        mesh->SetUV(channel, MeshBindingArrayData<float>(uvs), MeshBindingUVDimension(uvs),
                    ScriptingArrayLengthUnsigned(uvs));
}

void Mesh_INTERNAL_get_bounds(const ScriptingObjectArg self, AABB* value)
{
    *ScriptingArgumentCheckNotNull(value) = self.GetNativeOrThrow<Mesh>()->GetLocalAABB();
}

void Mesh_Internal_Create(const ScriptingObject self)
{
    constexpr int kCreatedByCode = 4;
    Object* const object =
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return;
    object->Reset();
    object->PostLoadSetup(kCreatedByCode);
    BindScriptingWrapper(self, object);
}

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
    RegisterInternalCall("DerozEngine.Mesh::get_vertices", &Mesh_get_vertices);
    RegisterInternalCall("DerozEngine.Mesh::get_normals", &Mesh_get_normals);
    RegisterInternalCall("DerozEngine.Mesh::get_tangents", &Mesh_get_tangents);
    RegisterInternalCall("DerozEngine.Mesh::get_uv", &Mesh_get_uv);
    RegisterInternalCall("DerozEngine.Mesh::get_uv2", &Mesh_get_uv2);
    RegisterInternalCall("DerozEngine.Mesh::get_colors32", &Mesh_get_colors32);
    RegisterInternalCall("DerozEngine.Mesh::GetIndices", &Mesh_GetIndices);
    RegisterInternalCall("DerozEngine.Mesh::SetUVsInternal", &Mesh_SetUVsInternal);
    RegisterInternalCall("DerozEngine.Mesh::INTERNAL_get_bounds", &Mesh_INTERNAL_get_bounds);
    RegisterInternalCall("DerozEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
}
