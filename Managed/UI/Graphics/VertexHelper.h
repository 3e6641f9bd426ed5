#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Mesh;
}

namespace DerozEngine::UI
{
// The mesh a UI graphic builds: parallel vertex streams and a triangle list,
// each a list from the list pools. The six vertex streams always have the
// same length. Dispose returns the lists; a disposed helper is not used
// again. Main thread only.
class VertexHelper final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    template <class T>
    using List = System::Collections::Generic::List<T>;

    // The managed constructors: pooled lists, then (second form) the mesh's
    // streams and the indices of its first sub-mesh.
    void Construct();
    void Construct(Mesh* mesh);
    static VertexHelper* New();
    static VertexHelper* New(Mesh* mesh);

    void Clear();
    int32_t get_currentVertCount() const { return m_Positions->get_Count(); }
    int32_t get_currentIndexCount() const { return m_Indices->get_Count(); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    // uv1 (0, 0), the default normal and tangent.
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(UIVertex v);
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    // The first four vertices and the two triangles of the quad; fewer than
    // four raise the range error after those present were added.
    void AddUIVertexQuad(System::ArrayOf<UIVertex>* verts);

    void PopulateUIVertex(UIVertex& vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);

    // One vertex per index (three per triangle).
    void GetUIVertexStream(List<UIVertex>* stream);
    // Every three vertices form a triangle.
    void AddUIVertexTriangleStream(List<UIVertex>* verts);
    void AddUIVertexStream(List<UIVertex>* verts, List<int32_t>* indices);

    // The mesh is cleared first; 65,000 vertices or more raise
    // ArgumentException and leave it empty.
    void FillMesh(Mesh* mesh);
    void Dispose();

    static constexpr int32_t kMaxVertexCount = 65000;
    static constexpr char kTooManyVerticesText[] = "Mesh can not have more than 65000 vertices";

    // Registered fields, in declaration order.
    List<Vector3>* m_Positions;
    List<Color32>* m_Colors;
    List<Vector2>* m_Uv0S;
    List<Vector2>* m_Uv1S;
    List<Vector3>* m_Normals;
    List<Vector4>* m_Tangents;
    List<int32_t>* m_Indices;

    static constexpr Vector4 s_DefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
    static constexpr Vector3 s_DefaultNormal{0.0f, 0.0f, -1.0f};
};
} // namespace DerozEngine::UI
