/*
 * Gives scripts access to the engine's mesh data. Reads come back as managed arrays, while writes
 * take generic lists, which are passed to the engine as plain objects. SetUVs is the exception
 * among the writers: it extracts the list's array first and sends it with a channel, a component
 * count and an element count. No vertex data is cached in the managed object, so each call goes to
 * the engine.
 */
#include "Managed/Engine/Rendering/Mesh.h"

#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
void Mesh::Construct()
{
    DEROZ_EXTERN(void (*)(Mesh*), "DerozEngine.Mesh::Internal_Create(DerozEngine.Mesh)")(this);
}

Mesh* Mesh::New()
{
    // Allocation alone does not create the engine's mesh; Construct does, and it has to run before
    // other methods are used.
    Mesh* const mesh = ManagedNew<Mesh>();
    mesh->Construct();
    return mesh;
}

void Mesh::Clear(const bool keepLayout)
{
    DEROZ_EXTERN(void (*)(Mesh*, bool), "DerozEngine.Mesh::Clear(System.Boolean)")(this, keepLayout);
}

System::ArrayOf<Vector3>* Mesh::get_vertices()
{
    return DEROZ_EXTERN(System::ArrayOf<Vector3> * (*)(Mesh*), "DerozEngine.Mesh::get_vertices()")(this);
}

System::ArrayOf<Vector3>* Mesh::get_normals()
{
    return DEROZ_EXTERN(System::ArrayOf<Vector3> * (*)(Mesh*), "DerozEngine.Mesh::get_normals()")(this);
}

System::ArrayOf<Vector4>* Mesh::get_tangents()
{
    return DEROZ_EXTERN(System::ArrayOf<Vector4> * (*)(Mesh*), "DerozEngine.Mesh::get_tangents()")(this);
}

System::ArrayOf<Vector2>* Mesh::get_uv()
{
    return DEROZ_EXTERN(System::ArrayOf<Vector2> * (*)(Mesh*), "DerozEngine.Mesh::get_uv()")(this);
}

System::ArrayOf<Vector2>* Mesh::get_uv2()
{
    return DEROZ_EXTERN(System::ArrayOf<Vector2> * (*)(Mesh*), "DerozEngine.Mesh::get_uv2()")(this);
}

System::ArrayOf<Color32>* Mesh::get_colors32()
{
    return DEROZ_EXTERN(System::ArrayOf<Color32> * (*)(Mesh*), "DerozEngine.Mesh::get_colors32()")(this);
}

System::ArrayOf<int32_t>* Mesh::GetIndices(const int32_t submesh)
{
    // Indices are read one submesh at a time, so a mesh with two submeshes takes two calls, with 0
    // and 1.
    return DEROZ_EXTERN(System::ArrayOf<int32_t> * (*)(Mesh*, int32_t),
                        "DerozEngine.Mesh::GetIndices(System.Int32)")(this, submesh);
}

void Mesh::SetVertices(System::Collections::Generic::List<Vector3>* inVertices)
{
    // The engine entry accepts any object, so the typed list parameter is what fixes the element
    // type on this side. The other list setters rely on this too.
    DEROZ_EXTERN(void (*)(Mesh*, System::Object*), "DerozEngine.Mesh::SetVerticesInternal(System.Object)")
    (this, inVertices);
}

void Mesh::SetNormals(System::Collections::Generic::List<Vector3>* inNormals)
{
    DEROZ_EXTERN(void (*)(Mesh*, System::Object*), "DerozEngine.Mesh::SetNormalsInternal(System.Object)")
    (this, inNormals);
}

void Mesh::SetTangents(System::Collections::Generic::List<Vector4>* inTangents)
{
    DEROZ_EXTERN(void (*)(Mesh*, System::Object*), "DerozEngine.Mesh::SetTangentsInternal(System.Object)")
    (this, inTangents);
}

void Mesh::SetColors(System::Collections::Generic::List<Color32>* inColors)
{
    // Uses the Color32 entry, which matches the four-byte elements of the list.
    DEROZ_EXTERN(void (*)(Mesh*, System::Object*), "DerozEngine.Mesh::SetColors32Internal(System.Object)")
    (this, inColors);
}

void Mesh::SetTriangles(System::Collections::Generic::List<int32_t>* inTriangles, const int32_t submesh)
{
    // Replaces the triangle list of one submesh; the indices refer to the mesh's vertices, so the
    // vertices are normally set first.
    DEROZ_EXTERN(void (*)(Mesh*, System::Object*, int32_t),
                 "DerozEngine.Mesh::SetTrianglesInternal(System.Object,System.Int32)")
    (this, inTriangles, submesh);
}

void Mesh::SetUVs(const int32_t channel, System::Collections::Generic::List<Vector2>* uvs)
{
    // Must agree with the list's element type: a Vector2 has two floats. A form taking Vector4
    // would have to pass 4.
    constexpr int32_t kTwoComponents = 2;
    // Runs before the null test below, so a null list reaches ExtractListData as well.
    System::Array* const data = ExtractListData(uvs);
    // A null list reads as count 0, which the engine takes as clearing the channel.
    const int32_t count = uvs != nullptr ? uvs->get_Count() : 0;
    // The count is sent along with the array because a list can have spare capacity: 3 coordinates
    // in storage for 4 must be sent as 3. The engine's order is channel, components, count, all of
    // them int32_t, so a swap would compile unnoticed.
    DEROZ_EXTERN(void (*)(Mesh*, System::Array*, int32_t, int32_t, int32_t),
                 "DerozEngine.Mesh::SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)")
    (this, data, channel, kTwoComponents, count);
}

System::Array* Mesh::ExtractListData(System::Object* list)
{
    return DEROZ_EXTERN(System::Array * (*)(System::Object*), "DerozEngine.Mesh::ExtractListData(System.Object)")(list);
}

Bounds Mesh::get_bounds()
{
    // Filled by the engine through the pointer and returned by value, so changing the result does
    // not alter the mesh.
    Bounds bounds{};
    DEROZ_EXTERN(void (*)(Mesh*, Bounds*), "DerozEngine.Mesh::INTERNAL_get_bounds(DerozEngine.Bounds&)")(this, &bounds);
    return bounds;
}

void Mesh::RecalculateBounds()
{
    // Works from the vertices the mesh has at this moment, so call it after they have been
    // changed.
    DEROZ_EXTERN(void (*)(Mesh*), "DerozEngine.Mesh::RecalculateBounds()")(this);
}
} // namespace DerozEngine
