/*
 * Rebuilds the mesh as five layers: four recoloured copies shifted to the diagonals, then the
 * original vertices last in the stream.
 */
#include "Managed/UI/Graphics/Outline.h"

#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/ListPool.h"

namespace DerozEngine::UI
{
void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    VertexList* const verts = ListPool<UIVertex>::Get();
    NullCheck(vh)->GetUIVertexStream(verts);

    const int32_t count = verts->get_Count();
    // Each of the four passes appends count vertices, so 6 vertices grow to 30.
    const int32_t neededCapacity = count * 5;
    if (verts->get_Capacity() < neededCapacity)
        verts->set_Capacity(neededCapacity);

    const Color32 color = Color32::FromColor(m_EffectColor);
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    ApplyShadowZeroAlloc(verts, color, 0, count, x, y);
    // A pass recolours its range and appends the originals behind it, so the next range must start
    // there: 0-6, 6-12, 12-18, 18-24 for 6 vertices.
    ApplyShadowZeroAlloc(verts, color, count, count * 2, x, -y);
    ApplyShadowZeroAlloc(verts, color, count * 2, count * 3, -x, y);
    ApplyShadowZeroAlloc(verts, color, count * 3, count * 4, -x, -y);

    vh->Clear();
    vh->AddUIVertexTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}
} // namespace DerozEngine::UI
