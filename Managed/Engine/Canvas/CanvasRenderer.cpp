#include "Managed/Engine/Canvas/CanvasRenderer.h"

#include <algorithm>

#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
void CanvasRenderer::SetColor(Color color)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Color*),
                 "DerozEngine.CanvasRenderer::INTERNAL_CALL_SetColor(DerozEngine.CanvasRenderer,DerozEngine.Color&)")
    (this, &color);
}

Color CanvasRenderer::GetColor()
{
    Color color{};
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Color*),
                 "DerozEngine.CanvasRenderer::INTERNAL_CALL_GetColor(DerozEngine.CanvasRenderer,DerozEngine.Color&)")
    (this, &color);
    return color;
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Rect*),
                 "DerozEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(DerozEngine.CanvasRenderer,"
                 "DerozEngine.Rect&)")
    (this, &rect);
}

void CanvasRenderer::DisableRectClipping()
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::DisableRectClipping()")(this);
}

void CanvasRenderer::set_hasPopInstruction(const bool value)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, bool), "DerozEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)")
    (this, value);
}

int32_t CanvasRenderer::get_materialCount()
{
    return DEROZ_EXTERN(int32_t(*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::get_materialCount()")(this);
}

void CanvasRenderer::set_materialCount(const int32_t value)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, int32_t), "DerozEngine.CanvasRenderer::set_materialCount(System.Int32)")
    (this, value);
}

void CanvasRenderer::SetMaterial(Material* material, const int32_t index)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Material*, int32_t),
                 "DerozEngine.CanvasRenderer::SetMaterial(DerozEngine.Material,System.Int32)")
    (this, material, index);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::set_popMaterialCount(const int32_t value)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, int32_t), "DerozEngine.CanvasRenderer::set_popMaterialCount(System.Int32)")
    (this, value);
}

void CanvasRenderer::SetPopMaterial(Material* material, const int32_t index)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Material*, int32_t),
                 "DerozEngine.CanvasRenderer::SetPopMaterial(DerozEngine.Material,System.Int32)")
    (this, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Texture*), "DerozEngine.CanvasRenderer::SetTexture(DerozEngine.Texture)")
    (this, texture);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, Mesh*), "DerozEngine.CanvasRenderer::SetMesh(DerozEngine.Mesh)")
    (this, mesh);
}

void CanvasRenderer::Clear()
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::Clear()")(this);
}

bool CanvasRenderer::get_cull()
{
    return DEROZ_EXTERN(bool (*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::get_cull()")(this);
}

void CanvasRenderer::set_cull(const bool value)
{
    DEROZ_EXTERN(void (*)(CanvasRenderer*, bool), "DerozEngine.CanvasRenderer::set_cull(System.Boolean)")
    (this, value);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    return DEROZ_EXTERN(int32_t(*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::get_absoluteDepth()")(this);
}

bool CanvasRenderer::get_hasMoved()
{
    return DEROZ_EXTERN(bool (*)(CanvasRenderer*), "DerozEngine.CanvasRenderer::get_hasMoved()")(this);
}

void CanvasRenderer::SplitUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                          List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                          List<Vector4>* tangents, List<int32_t>* indices)
{
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
    SplitIndiciesStreamsInternal(verts, indices);
}

void CanvasRenderer::SplitUIVertexStreamsWithoutIndices(List<UIVertex>* verts, List<Vector3>* positions,
                                                        List<Color32>* colors, List<Vector2>* uv0S, List<Vector2>* uv1S,
                                                        List<Vector3>* normals, List<Vector4>* tangents)
{
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
}

void CanvasRenderer::CreateUIVertexStream(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                          List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                          List<Vector4>* tangents, List<int32_t>* indices)
{
    CreateUIVertexStreamInternal(verts, positions, colors, uv0S, uv1S, normals, tangents, indices);
}

void CanvasRenderer::SplitUIVertexStreamsInternal(System::Object* verts, System::Object* positions,
                                                  System::Object* colors, System::Object* uv0S, System::Object* uv1S,
                                                  System::Object* normals, System::Object* tangents)
{
    using Call = void (*)(System::Object*, System::Object*, System::Object*, System::Object*, System::Object*,
                          System::Object*, System::Object*);
    DEROZ_EXTERN(Call, "DerozEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,"
                       "System.Object,System.Object,System.Object,System.Object,System.Object)")
    (verts, positions, colors, uv0S, uv1S, normals, tangents);
}

void CanvasRenderer::SplitIndiciesStreamsInternal(System::Object* verts, System::Object* indices)
{
    DEROZ_EXTERN(void (*)(System::Object*, System::Object*),
                 "DerozEngine.CanvasRenderer::SplitIndiciesStreamsInternal(System.Object,System.Object)")
    (verts, indices);
}

void CanvasRenderer::CreateUIVertexStreamInternal(System::Object* verts, System::Object* positions,
                                                  System::Object* colors, System::Object* uv0S, System::Object* uv1S,
                                                  System::Object* normals, System::Object* tangents,
                                                  System::Object* indices)
{
    using Call = void (*)(System::Object*, System::Object*, System::Object*, System::Object*, System::Object*,
                          System::Object*, System::Object*, System::Object*);
    DEROZ_EXTERN(Call, "DerozEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,"
                       "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)")
    (verts, positions, colors, uv0S, uv1S, normals, tangents, indices);
}
} // namespace DerozEngine
