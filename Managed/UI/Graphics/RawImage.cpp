/*
 * Draws one textured quad and sizes it to its texture. The setters store a value and mark what
 * depends on it dirty, and OnPopulateMesh later builds the quad from the current fields. Both the
 * mesh and the native size go through get_mainTexture, so they agree on which texture is shown,
 * fallbacks included.
 */
#include "Managed/UI/Graphics/RawImage.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
void RawImage::Construct()
{
    m_UVRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableGraphic::Construct();
    useLegacyMeshGeneration = false;
}

Texture* RawImage::get_mainTexture()
{
    if (!IsNone(m_Texture))
        return m_Texture;
    Material* const currentMaterial = get_material();
    if (!IsNone(currentMaterial) && !IsNone(currentMaterial->get_mainTexture()))
        return currentMaterial->get_mainTexture();
    return s_WhiteTexture;
}

void RawImage::set_texture(Texture* value)
{
    if (SameObject(m_Texture, value))
        return;
    m_Texture = value;
    // The vertices depend on the texture too, because the mesh is empty when none is found.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(const Rect value)
{
    if (Rect::op_Equality(m_UVRect, value))
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    Texture* const shown = get_mainTexture();
    if (IsNone(shown))
        return;
    // A 256 pixel wide texture shown through a rectangle of width 0.5 gives 128.
    const int32_t w = Mathf::RoundToInt(float(shown->get_width()) * m_UVRect.get_width());
    const int32_t h = Mathf::RoundToInt(float(shown->get_height()) * m_UVRect.get_height());
    RectTransform* const rect = NullCheck(get_rectTransform());
    // With both anchors at one point, sizeDelta is the size itself and no longer an offset from
    // the anchored area.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{float(w), float(h)});
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    // Clearing comes before the texture test, so a graphic without a texture ends up with no
    // geometry.
    vh->Clear();
    if (IsNone(get_mainTexture()))
        return;

    const Rect r = GetPixelAdjustedRect();
    const float left = r.get_x();
    const float bottom = r.get_y();
    const float right = r.get_x() + r.get_width();
    const float top = r.get_y() + r.get_height();
    const Color32 color32 = Color32::FromColor(get_color());
    const float uvLeft = m_UVRect.get_xMin();
    const float uvBottom = m_UVRect.get_yMin();
    const float uvRight = m_UVRect.get_xMax();
    const float uvTop = m_UVRect.get_yMax();

    // The corners run from lower left through upper left and upper right to lower right; the
    // triangles below rely on this order and share the edge between 0 and 2.
    vh->AddVert(Vector3{left, bottom, 0.0f}, color32, Vector2{uvLeft, uvBottom});
    vh->AddVert(Vector3{left, top, 0.0f}, color32, Vector2{uvLeft, uvTop});
    vh->AddVert(Vector3{right, top, 0.0f}, color32, Vector2{uvRight, uvTop});
    vh->AddVert(Vector3{right, bottom, 0.0f}, color32, Vector2{uvRight, uvBottom});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
} // namespace DerozEngine::UI
