/*
 * Backs a managed mesh class with free functions, which RegisterMeshBindings ties to managed
 * method names. Geometry getters and setters first pass through ReadableMeshForBinding, so a mesh
 * closed to scripts logs a refusal and is left untouched. Getters size a managed array from the
 * mesh and let the mesh write straight into its elements. Setters go the other way: they clamp the
 * managed count to the backing array and hand the mesh a pointer into that array. Creation,
 * clearing and reading the bounds skip the readability check.
 */
#include "Runtime/Graphics/Meshes/MeshBindings.h"

#include <algorithm>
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
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The mesh behind the wrapper when its CPU data may be touched; else logs
// the refusal (a format with the mesh name) and returns null.
Mesh* ReadableMeshForBinding(const ScriptingObjectArg self, const char* refusalFormat)
{
    // The wrapper is resolved before the check, so a null result from this helper stands for a
    // refusal that has already been logged. Callers just return or produce an empty array.
    Mesh* const mesh = self.GetNativeOrThrow<Mesh>();
    // Uploading can drop the processor copies of a mesh that scripts may not read, so past this
    // point the vertex and index data may be gone.
    if (mesh->GetIsReadable())
        return mesh;
    ErrorStringObject(FormatString(refusalFormat, mesh->GetName()), mesh->GetInstanceID());
    return nullptr;
}

// Each refusal text is used as a format with the mesh name as its single argument, so it must keep
// exactly one %s.
constexpr const char* kVerticesRefusal = "Not allowed to access vertices on mesh '%s'";
constexpr const char* kNormalsRefusal = "Not allowed to access normals on mesh '%s'";
constexpr const char* kTangentsRefusal = "Not allowed to access tangents on mesh '%s'";
constexpr const char* kUVRefusal = "Not allowed to access uv on mesh '%s'";
constexpr const char* kColorsRefusal = "Not allowed to access colors on mesh '%s'";

// The items of a managed generic List of T and their count; none for a null
// list. The count never runs past the backing array.
template <class T>
const T* MeshBindingListData(const ScriptingObject list, uint32_t& count)
{
    // Set before the early return, so that a null list gives a consistent pair: null and 0.
    count = 0;
    if (list == nullptr)
        return nullptr;
    // T must have the layout of the list's items, since the element pointer is simply cast to it.
    const ScriptingListFields fields = GetScriptingListFields(list);
    const ScriptingArray items = ReadScriptingObjectField<ScriptingArray>(list, fields.items);
    const int32_t size = ReadScriptingObjectField<int32_t>(list, fields.size);
    // The backing array is usually longer than the list, so the size field decides and the array
    // length only caps it. With an array of 8, a size of 5 gives 5, a size of 12 gives 8 and a
    // size of -1 gives 0.
    count = static_cast<uint32_t>(std::clamp(size, 0, ScriptingArrayLength(items)));
    // The pointer leads into the managed array itself and not to a copy, so it is meant for use
    // within the current call. An empty list gives null, without asking for the address of an
    // element that does not exist.
    return count != 0 ? static_cast<const T*>(ScriptingArrayElementPtr(items, 0, sizeof(T))) : nullptr;
}

// A zeroed array of count elements; null when the element class is missing
// or its elements are not elementSize bytes (the copies below write that
// many), or without memory.
ScriptingArray NewMeshBindingArray(const ScriptingClass elementClass, const int elementSize, const uint32_t count)
{
    // For example, three-float elements need a class of exactly 12 bytes. With any other size the
    // raw float copy would run past the array or fill the fields wrongly.
    if (elementClass == nullptr || ScriptingClassGetElementSize(elementClass) != elementSize)
        return nullptr;
    return ScriptingArrayNew(elementClass, elementSize, count);
}

// Prefers the class cached by the scripting manager and falls back to a lookup by name, so it also
// works while the manager or its cache is absent.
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
ScriptingArray MeshBindingChannelArray(const ScriptingObjectArg self, const char* refusalFormat,
                                       const ScriptingClass elementClass, const int channel, const int dimension)
{
    const Mesh* const mesh = ReadableMeshForBinding(self, refusalFormat);
    // The null test must come first, as the other operands dereference the mesh.
    const uint32_t count = mesh != nullptr && mesh->GetVertexData().HasChannel(channel) ? mesh->GetVertexCount() : 0;
    const int elementSize = dimension * static_cast<int>(sizeof(float));
    const ScriptingArray array = NewMeshBindingArray(elementClass, elementSize, count);
    // A nonzero count implies a mesh, which is why it is not tested again. The mesh writes count
    // times dimension floats: 100 vertices of dimension 3 fill 300 floats, or 1200 bytes, exactly
    // the array's size.
    if (array != nullptr && count != 0)
        mesh->ExtractChannelArray(channel, static_cast<float*>(ScriptingArrayElementPtr(array, 0, elementSize)),
                                  dimension);
    return array;
}

} // namespace

ScriptingArray Mesh_get_vertices(const ScriptingObjectArg self)
{
    // Class and dimension must agree here and in the getters below; a mismatch fails the element
    // size check and the script receives null.
    return MeshBindingChannelArray(self, kVerticesRefusal, GetCoreScriptingClasses().vector3, kShaderChannelVertex, 3);
}

ScriptingArray Mesh_get_normals(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, kNormalsRefusal, GetCoreScriptingClasses().vector3, kShaderChannelNormal, 3);
}

ScriptingArray Mesh_get_tangents(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, kTangentsRefusal, GetCoreScriptingClasses().vector4, kShaderChannelTangent, 4);
}

// Yields two floats per vertex even when Mesh_SetUVsInternal supplied three or four.
ScriptingArray Mesh_get_uv(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, kUVRefusal, GetCoreScriptingClasses().vector2, kShaderChannelTexCoord0, 2);
}

ScriptingArray Mesh_get_uv2(const ScriptingObjectArg self)
{
    return MeshBindingChannelArray(self, kUVRefusal, GetCoreScriptingClasses().vector2, kShaderChannelTexCoord1, 2);
}

// Does not share MeshBindingChannelArray, because that helper extracts floats while these elements
// are packed 32-bit colors.
ScriptingArray Mesh_get_colors32(const ScriptingObjectArg self)
{
    const Mesh* const mesh = ReadableMeshForBinding(self, kColorsRefusal);
    const uint32_t count =
        mesh != nullptr && mesh->GetVertexData().HasChannel(kShaderChannelColor) ? mesh->GetVertexCount() : 0;
    const ScriptingArray array =
        NewMeshBindingArray(GetCoreScriptingClasses().color32, static_cast<int>(sizeof(ColorRGBA32)), count);
    if (array != nullptr && count != 0)
        mesh->ExtractColorArray(static_cast<ColorRGBA32*>(ScriptingArrayElementPtr(array, 0, sizeof(ColorRGBA32))));
    return array;
}

// The index count is known only after the mesh has filled the temporary array, so the managed
// array is allocated afterwards. A refused mesh leaves the temporary empty and the script gets an
// empty array. A negative subMesh turns into a huge unsigned index, -1 into 4294967295, and is
// left to the mesh to reject.
ScriptingArray Mesh_GetIndices(const ScriptingObjectArg self, const int subMesh)
{
    dynamic_array<int32_t> indices(MemoryLabel::TempAlloc);
    if (const Mesh* const mesh = ReadableMeshForBinding(self, "Not allowed to call GetIndices() on mesh '%s'"))
        mesh->GetIndices(indices, static_cast<uint32_t>(subMesh));
    const ScriptingArray array =
        NewMeshBindingArray(MeshBindingInt32Class(), static_cast<int>(sizeof(int32_t)), indices.size());
    if (array != nullptr && !indices.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(int32_t)), indices.data(),
                    indices.size() * sizeof(int32_t));
    return array;
}

void Mesh_SetUVsInternal(const ScriptingObjectArg self, const ScriptingArray uvs, const int channel,
                         const int dimension, const int count)
{
    // Tested before the wrapper is resolved, so an unsupported dimension returns without any log
    // entry.
    if (dimension < 2 || dimension > 4)
        return;
    Mesh* const mesh = ReadableMeshForBinding(self, kUVRefusal);
    if (mesh == nullptr)
        return;
    // A null array counts as zero values; the early return also keeps its length from being read
    // below.
    if (uvs == nullptr)
    {
        mesh->SetUV(channel, nullptr, 2, 0);
        return;
    }
    const int elementSize = dimension * static_cast<int>(sizeof(float));
    // The array may be a list's backing store with spare capacity, so the caller passes the used
    // count separately. An array of 8 with a count of 5 supplies 5 values.
    const uint32_t length = static_cast<uint32_t>(std::clamp(count, 0, ScriptingArrayLength(uvs)));
    const float* const data =
        length != 0 ? static_cast<const float*>(ScriptingArrayElementPtr(uvs, 0, elementSize)) : nullptr;
    mesh->SetUV(channel, data, dimension, length);
}

// Returns the list's own backing array, not a copy. Its length is the capacity, so the caller must
// carry the list's count along with it.
ScriptingArray Mesh_ExtractListData(const ScriptingObject list)
{
    if (list == nullptr)
        return nullptr;
    return ReadScriptingObjectField<ScriptingArray>(list, GetScriptingListFields(list).items);
}

// Needs no readability check, because the bounds are a field of the mesh itself and do not depend
// on the vertex data being kept.
void Mesh_INTERNAL_get_bounds(const ScriptingObjectArg self, AABB* value)
{
    *ScriptingArgumentCheckNotNull(value) = self.GetNativeOrThrow<Mesh>()->GetLocalAABB();
}

// The native object is reset and set up before it is bound, so the wrapper never points to a
// half-initialized mesh. If creation fails, the wrapper stays unbound.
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

// A null or empty list is not skipped: it reaches the mesh as null with a count of 0. The normal,
// tangent and color setters do the same.
void Mesh_SetVerticesInternal(const ScriptingObjectArg self, const ScriptingObject list)
{
    Mesh* const mesh = ReadableMeshForBinding(self, kVerticesRefusal);
    if (mesh == nullptr)
        return;
    uint32_t count = 0;
    const Vector3f* const data = MeshBindingListData<Vector3f>(list, count);
    mesh->SetVertices(data, count);
}

void Mesh_SetNormalsInternal(const ScriptingObjectArg self, const ScriptingObject list)
{
    Mesh* const mesh = ReadableMeshForBinding(self, kNormalsRefusal);
    if (mesh == nullptr)
        return;
    uint32_t count = 0;
    const Vector3f* const data = MeshBindingListData<Vector3f>(list, count);
    mesh->SetNormals(data, count);
}

void Mesh_SetTangentsInternal(const ScriptingObjectArg self, const ScriptingObject list)
{
    Mesh* const mesh = ReadableMeshForBinding(self, kTangentsRefusal);
    if (mesh == nullptr)
        return;
    uint32_t count = 0;
    const Vector4f* const data = MeshBindingListData<Vector4f>(list, count);
    mesh->SetTangents(data, count);
}

void Mesh_RecalculateBounds(const ScriptingObjectArg self)
{
    if (Mesh* const mesh = ReadableMeshForBinding(self, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh->RecalculateBounds();
}

void Mesh_SetColors32Internal(const ScriptingObjectArg self, const ScriptingObject list)
{
    Mesh* const mesh = ReadableMeshForBinding(self, kColorsRefusal);
    if (mesh == nullptr)
        return;
    uint32_t count = 0;
    const ColorRGBA32* const data = MeshBindingListData<ColorRGBA32>(list, count);
    mesh->SetColors32(data, count);
}

// Items are read as unsigned 32-bit values, so an index of -1 arrives as 4294967295, far above the
// 65535 vertices a mesh can hold. The topology is fixed to triangles.
void Mesh_SetTrianglesInternal(const ScriptingObjectArg self, const ScriptingObject list, const int subMesh)
{
    Mesh* const mesh = ReadableMeshForBinding(self, "Not allowed to call SetTriangles() on mesh '%s'");
    if (mesh == nullptr)
        return;
    uint32_t count = 0;
    const uint32_t* const indices = MeshBindingListData<uint32_t>(list, count);
    mesh->SetTriangles(indices, count, static_cast<uint32_t>(subMesh), kPrimitiveTriangles);
}

// Works on a mesh that scripts may not read as well, unlike the setters.
void Mesh_Clear(const ScriptingObjectArg self, const bool keepVertexLayout)
{
    self.GetNativeOrThrow<Mesh>()->Clear(keepVertexLayout);
}

// Each string must match the managed class and method name exactly, and each function's parameters
// must match the managed declaration in order and type, since the runtime links the two by name
// alone. Run this before managed code calls any of these methods.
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
    RegisterInternalCall("DerozEngine.Mesh::ExtractListData", &Mesh_ExtractListData);
}
