/*
 * Turns the graphic's mesh into a vertex stream, adds a shifted and recoloured copy, and writes
 * the stream back. The setters dirty the graphic's vertices so that the mesh is generated again
 * with the new values.
 */
#include "Managed/UI/Graphics/Shadow.h"

#include "Managed/Engine/Math/Mathf.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/ListPool.h"

namespace DerozEngine::UI
{
void Shadow::Construct()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(const Color value)
{
    m_EffectColor = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamping precedes the comparison, so setting 700 when 600 is already stored dirties nothing.
    value.x = Mathf::Clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = Mathf::Clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (Vector2::op_Equality(m_EffectDistance, value))
        return;
    m_EffectDistance = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(const bool value)
{
    m_UseGraphicAlpha = value;
    SetGraphicVerticesDirty();
}

void Shadow::ApplyShadowZeroAlloc(VertexList* verts, const Color32 color, const int32_t start, const int32_t end,
                                  const float x, const float y)
{
    // The pass appends one vertex for each vertex in the range.
    const int32_t neededCapacity = NullCheck(verts)->get_Count() + end - start;
    if (verts->get_Capacity() < neededCapacity)
        verts->set_Capacity(neededCapacity);

    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vt = verts->get_Item(i);
        // The untouched original goes to the end and the shadow takes its place at i, so the
        // shadow comes earlier in the stream and is drawn behind. The loop stops at the fixed end
        // and never reaches the appended vertices.
        verts->Add(vt);

        vt.position.x += x;
        vt.position.y += y;
        Color32 newColor = color;
        if (m_UseGraphicAlpha)
            newColor.a = uint8_t((int32_t(newColor.a) * int32_t(verts->get_Item(i).color.a)) / 255);
        vt.color = newColor;
        verts->set_Item(i, vt);
    }
}

void Shadow::ApplyShadow(VertexList* verts, const Color32 color, const int32_t start, const int32_t end, const float x,
                         const float y)
{
    ApplyShadowZeroAlloc(verts, color, start, end, x, y);
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    VertexList* const output = ListPool<UIVertex>::Get();
    NullCheck(vh)->GetUIVertexStream(output);
    ApplyShadow(output, Color32::FromColor(m_EffectColor), 0, output->get_Count(), m_EffectDistance.x,
                m_EffectDistance.y);
    // The stream already holds both shadow and originals, so the old mesh must go first or the
    // graphic would be in it twice.
    vh->Clear();
    vh->AddUIVertexTriangleStream(output);
    ListPool<UIVertex>::Release(output);
}
} // namespace DerozEngine::UI
