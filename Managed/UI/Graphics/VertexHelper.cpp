/*
 * Collects UI geometry in seven pooled lists and copies it into a mesh. A helper borrows its lists
 * in Construct, the Add methods append vertices and indices, FillMesh writes the result out, and
 * Dispose hands the lists back. One vertex is the entries at the same position in all six vertex
 * streams, and the index list refers to those positions. The conversions to and from whole
 * UIVertex lists are left to CanvasRenderer, which works directly on the same lists. The function
 * at the end makes the class and its list types known to the managed runtime.
 */
#include "Managed/UI/Graphics/VertexHelper.h"

#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIRegistrationFlags.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
namespace
{
// Copies the elements one by one in order, so the list does not depend on the array afterwards. A
// null array adds nothing.
template <class T>
void AppendArray(System::Collections::Generic::List<T>* list, System::ArrayOf<T>* array)
{
    if (array == nullptr)
        return;
    for (int32_t index = 0; index < array->Length(); ++index)
        list->Add(array->Data()[index]);
}

// Takes the pointer by reference so that the field itself becomes null. A repeated release then
// finds null and skips the pool; returning a list twice could let two users be handed the same
// one.
template <class T>
void ReleaseStream(System::Collections::Generic::List<T>*& list)
{
    if (list != nullptr)
        ListPool<T>::Release(list);
    list = nullptr;
}
} // namespace

void VertexHelper::Construct()
{
    m_Positions = ListPool<Vector3>::Get();
    m_Colors = ListPool<Color32>::Get();
    // Both uv streams come from the same Vector2 pool, as positions and normals share the Vector3
    // pool. Each still needs its own Get, because the streams are filled independently.
    m_Uv0S = ListPool<Vector2>::Get();
    m_Uv1S = ListPool<Vector2>::Get();
    m_Normals = ListPool<Vector3>::Get();
    m_Tangents = ListPool<Vector4>::Get();
    m_Indices = ListPool<int32_t>::Get();
}

void VertexHelper::Construct(Mesh* mesh)
{
    // The lists must exist before the appends below can write to them.
    Construct();
    NullCheck(mesh);
    AppendArray(m_Positions, mesh->get_vertices());
    AppendArray(m_Colors, mesh->get_colors32());
    AppendArray(m_Uv0S, mesh->get_uv());
    AppendArray(m_Uv1S, mesh->get_uv2());
    AppendArray(m_Normals, mesh->get_normals());
    AppendArray(m_Tangents, mesh->get_tangents());
    // The vertices above were copied in their mesh order, so the indices are taken over without
    // any shift.
    AppendArray(m_Indices, mesh->GetIndices(0));
}

// Whoever creates a helper owes it a Dispose, the only call here that gives the lists back to
// their pools.
VertexHelper* VertexHelper::New()
{
    VertexHelper* const helper = ManagedNew<VertexHelper>();
    helper->Construct();
    return helper;
}

VertexHelper* VertexHelper::New(Mesh* mesh)
{
    VertexHelper* const helper = ManagedNew<VertexHelper>();
    helper->Construct(mesh);
    return helper;
}

// Empties the lists but keeps them borrowed, so the helper can be filled again at once. All seven
// go together: the next vertex has index 0 again, and no old triangle is left pointing at removed
// vertices.
void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

// The other two overloads end here. Adding exactly one entry to each of the six streams keeps them
// parallel; a new per-vertex stream would need its Add here too. The new vertex's index is the
// vertex count before the call.
void VertexHelper::AddVert(const Vector3 position, const Color32 color, const Vector2 uv0, const Vector2 uv1,
                           const Vector3 normal, const Vector4 tangent)
{
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVert(const Vector3 position, const Color32 color, const Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2{0.0f, 0.0f}, s_DefaultNormal, s_DefaultTangent);
}

void VertexHelper::AddVert(const UIVertex v)
{
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

// Indices are absolute positions in the vertex streams and are stored as given. A caller adding a
// shape reads the vertex count before adding its vertices and offsets its indices by that.
void VertexHelper::AddTriangle(const int32_t idx0, const int32_t idx1, const int32_t idx2)
{
    m_Indices->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::AddUIVertexQuad(System::ArrayOf<UIVertex>* verts)
{
    // Read before any vertex is added, as it is the index of the quad's first corner. With 8
    // vertices present, the corners become 8 to 11 and the triangles (8, 9, 10) and (10, 11, 8).
    const int32_t startIndex = get_currentVertCount();
    NullCheck(verts);
    for (int32_t index = 0; index < 4; ++index)
    {
        if (index >= verts->Length())
            ThrowIndexOutOfRangeException();
        AddVert(verts->Data()[index]);
    }
    // The two triangles share the diagonal between the first and third corner and run the same way
    // round, so both face the same side. The corners must therefore be given in order around the
    // quad.
    AddTriangle(startIndex, startIndex + 1, startIndex + 2);
    AddTriangle(startIndex + 2, startIndex + 3, startIndex);
}

// Fills the caller's vertex with copies. Changing it does not touch the streams until it is
// written back with SetUIVertex.
void VertexHelper::PopulateUIVertex(UIVertex& vertex, const int32_t i)
{
    vertex.position = m_Positions->get_Item(i);
    vertex.color = m_Colors->get_Item(i);
    vertex.uv0 = m_Uv0S->get_Item(i);
    vertex.uv1 = m_Uv1S->get_Item(i);
    vertex.normal = m_Normals->get_Item(i);
    vertex.tangent = m_Tangents->get_Item(i);
}

// Replaces an existing vertex in all six streams. Counts and indices stay the same, so every
// triangle that uses vertex i takes on the change.
void VertexHelper::SetUIVertex(const UIVertex vertex, const int32_t i)
{
    m_Positions->set_Item(i, vertex.position);
    m_Colors->set_Item(i, vertex.color);
    m_Uv0S->set_Item(i, vertex.uv0);
    m_Uv1S->set_Item(i, vertex.uv1);
    m_Normals->set_Item(i, vertex.normal);
    m_Tangents->set_Item(i, vertex.tangent);
}

// Shared vertices are repeated in the output: one quad, held as 4 vertices and 6 indices, gives 6
// vertices. A null stream is ignored.
void VertexHelper::GetUIVertexStream(List<UIVertex>* stream)
{
    if (stream == nullptr)
        return;
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                         m_Indices);
}

// The index list is passed along as well, because the incoming vertices bring no indices of their
// own.
void VertexHelper::AddUIVertexTriangleStream(List<UIVertex>* verts)
{
    if (verts == nullptr)
        return;
    CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                         m_Indices);
}

// The two arguments are independent, and either may be null. Indices are appended unchanged, so
// they must already count from the start of the helper's streams, not from the first vertex of
// this call.
void VertexHelper::AddUIVertexStream(List<UIVertex>* verts, List<int32_t>* indices)
{
    if (verts != nullptr)
        CanvasRenderer::SplitUIVertexStreamsWithoutIndices(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals,
                                                           m_Tangents);
    if (indices != nullptr)
    {
        for (int32_t index = 0; index < indices->get_Count(); ++index)
            m_Indices->Add(indices->get_Item(index));
    }
}

void VertexHelper::FillMesh(Mesh* mesh)
{
    NullCheck(mesh)->Clear();
    // 64,999 is the largest count that passes. The test comes before the first stream is set, so a
    // mesh is never partly filled because of it.
    if (get_currentVertCount() >= kMaxVertexCount)
        ThrowArgumentException(kTooManyVerticesText);
    // Positions go first and triangles last, as the triangles refer to the vertices. The bounds
    // depend on the new positions and so follow them. The helper keeps its lists and can fill
    // another mesh.
    mesh->SetVertices(m_Positions);
    mesh->SetColors(m_Colors);
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}

// Leaves all seven fields null. A second call does nothing, while Clear or AddVert would then
// dereference null.
void VertexHelper::Dispose()
{
    ReleaseStream(m_Positions);
    ReleaseStream(m_Colors);
    ReleaseStream(m_Uv0S);
    ReleaseStream(m_Uv1S);
    ReleaseStream(m_Normals);
    ReleaseStream(m_Tangents);
    ReleaseStream(m_Indices);
}

} // namespace DerozEngine::UI

void RegisterVertexHelperClass(ManagedImage* image)
{
    using namespace DerozEngine;
    using namespace DerozEngine::UI;
    using Registration::kPublicVirtual;
    // Five pool types cover the seven fields, as Vector3 and Vector2 each serve two streams. Lists
    // of UIVertex are only passed in as parameters here, so they are registered without a pool.
    RegisterListPoolInstance<Vector3>();
    RegisterListPoolInstance<Color32>();
    RegisterListPoolInstance<Vector2>();
    RegisterListPoolInstance<Vector4>();
    RegisterListPoolInstance<int32_t>();
    RegisterUIListInstance<UIVertex>();

    using ConstructEmpty = void (VertexHelper::*)();
    using ConstructFromMesh = void (VertexHelper::*)(Mesh*);
    using AddFull = void (VertexHelper::*)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4);
    using AddShort = void (VertexHelper::*)(Vector3, Color32, Vector2);
    using AddVertex = void (VertexHelper::*)(UIVertex);
    // The casts to the aliases above pick one overload each; the bare name of Construct or AddVert
    // would be ambiguous. The fields follow their declaration order in the class.
    RegisterManagedClass<VertexHelper>(image, "DerozEngine.UI", "VertexHelper")
        .Flags(kTypeAttributePublic)
        .Field(DEROZ_FIELD(VertexHelper, m_Positions), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Colors), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Uv0S), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Uv1S), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Normals), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Tangents), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(VertexHelper, m_Indices), kFieldAttributePrivate)
        .Method<static_cast<ConstructEmpty>(&VertexHelper::Construct)>(".ctor")
        .Method<static_cast<ConstructFromMesh>(&VertexHelper::Construct)>(".ctor")
        .Method<&VertexHelper::Clear>("Clear")
        .Method<&VertexHelper::get_currentVertCount>("get_currentVertCount")
        .Method<&VertexHelper::get_currentIndexCount>("get_currentIndexCount")
        .Method<static_cast<AddFull>(&VertexHelper::AddVert)>("AddVert")
        .Method<static_cast<AddShort>(&VertexHelper::AddVert)>("AddVert")
        .Method<static_cast<AddVertex>(&VertexHelper::AddVert)>("AddVert")
        .Method<&VertexHelper::AddTriangle>("AddTriangle")
        .Method<&VertexHelper::AddUIVertexQuad>("AddUIVertexQuad")
        .Method<&VertexHelper::PopulateUIVertex>("PopulateUIVertex")
        .Method<&VertexHelper::SetUIVertex>("SetUIVertex")
        .Method<&VertexHelper::GetUIVertexStream>("GetUIVertexStream")
        .Method<&VertexHelper::AddUIVertexTriangleStream>("AddUIVertexTriangleStream")
        .Method<&VertexHelper::AddUIVertexStream>("AddUIVertexStream")
        .Method<&VertexHelper::FillMesh>("FillMesh")
        .Method<&VertexHelper::Dispose>("Dispose", kPublicVirtual);
}
