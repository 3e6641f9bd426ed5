#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/Object.h"

namespace System
{
class Array;
template <class T>
class ArrayOf;
} // namespace System
namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozEngine
{
struct Color32;
struct Vector2;
struct Vector4;

// Wrapper of a mesh. The list setters hand the list object itself to the
// engine, which reads the first count elements of its backing array in
// place: callers keep one list per stream and refill it every frame.
class Mesh final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: an empty engine mesh bound to this wrapper.
    void Construct();
    static Mesh* New();

    // keepLayout keeps the declared vertex streams (with no vertices).
    void Clear(bool keepLayout);
    void Clear() { Clear(true); }

    System::ArrayOf<Vector3>* get_vertices();
    System::ArrayOf<Vector3>* get_normals();
    System::ArrayOf<Vector4>* get_tangents();
    System::ArrayOf<Vector2>* get_uv();
    System::ArrayOf<Vector2>* get_uv2();
    System::ArrayOf<Color32>* get_colors32();
    System::ArrayOf<int32_t>* GetIndices(int32_t submesh);

    void SetVertices(System::Collections::Generic::List<Vector3>* inVertices);
    void SetNormals(System::Collections::Generic::List<Vector3>* inNormals);
    void SetTangents(System::Collections::Generic::List<Vector4>* inTangents);
    void SetColors(System::Collections::Generic::List<Color32>* inColors);
    void SetTriangles(System::Collections::Generic::List<int32_t>* inTriangles, int32_t submesh);
    // Channel 0 is the first texture channel (uv), 1 the second (uv2).
    void SetUVs(int32_t channel, System::Collections::Generic::List<Vector2>* uvs);

    // The list's backing array (the engine reads its first field); null for
    // a null list.
    static System::Array* ExtractListData(System::Object* list);

    Bounds get_bounds();
    void RecalculateBounds();
};
} // namespace DerozEngine
