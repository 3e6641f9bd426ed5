#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Text/UIVertex.h"

namespace System::Collections::Generic
{
template <class T>
class List;
}

namespace DerozEngine
{
class Material;
class Mesh;
class Texture;

// Wrapper of a UI canvas renderer: the mesh, materials, texture, colour and
// clipping a graphic hands to its canvas. The static stream helpers turn a
// vertex builder's separate lists into UI vertices and back.
class CanvasRenderer : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    template <class T>
    using List = System::Collections::Generic::List<T>;

    void SetColor(Color color);
    Color GetColor();
    // The rectangle is in the root canvas's space.
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    // An index outside the slots is logged by the engine and changes nothing.
    void SetMaterial(Material* material, int32_t index);
    // At least one slot: the material goes into the first, then the texture is set.
    void SetMaterial(Material* material, Texture* texture);
    void set_popMaterialCount(int32_t value);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    // -1 while the renderer belongs to no canvas.
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    // Each list is replaced by one component of every vertex; the indices by 0, 1, 2, ...
    static void SplitUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                     List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                     List<Vector4>* tangents, List<int32_t>* indices);
    static void SplitUIVertexStreamsWithoutIndices(List<UIVertex>* verts, List<Vector3>* positions,
                                                   List<Color32>* colors, List<Vector2>* uv0S, List<Vector2>* uv1S,
                                                   List<Vector3>* normals, List<Vector4>* tangents);
    // The vertex list is replaced by one vertex per index, assembled from the
    // streams; an index outside any stream raises System.ArgumentException
    // and leaves the list as it was.
    static void CreateUIVertexStream(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                     List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                     List<Vector4>* tangents, List<int32_t>* indices);

private:
    static void SplitUIVertexStreamsInternal(System::Object* verts, System::Object* positions, System::Object* colors,
                                             System::Object* uv0S, System::Object* uv1S, System::Object* normals,
                                             System::Object* tangents);
    static void SplitIndiciesStreamsInternal(System::Object* verts, System::Object* indices);
    static void CreateUIVertexStreamInternal(System::Object* verts, System::Object* positions, System::Object* colors,
                                             System::Object* uv0S, System::Object* uv1S, System::Object* normals,
                                             System::Object* tangents, System::Object* indices);
};
} // namespace DerozEngine
