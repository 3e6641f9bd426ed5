#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Graphics/BaseMeshEffect.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::UI
{
// Draws an offset, recoloured copy of the graphic's mesh behind it.
class Shadow : public BaseMeshEffect
{
    DEROZ_MANAGED_CLASS()

public:
    using VertexList = System::Collections::Generic::List<UIVertex>;

    // Field initialisers: half-transparent black, (1, -1), graphic alpha.
    void Construct();

    Color get_effectColor() const { return m_EffectColor; }
    // Dirties the graphic's vertices even for an unchanged colour.
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    // Each component kept within -600..600.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    void ModifyMesh(VertexHelper* vh) override;
    using BaseMeshEffect::ModifyMesh;

    // The vertices [start, end) become shadow copies moved by (x, y) in the
    // colour; their originals are appended to the list.
    void ApplyShadowZeroAlloc(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);
    void ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);

    static constexpr float kMaxEffectDistance = 600.0f;

    // Registered fields, in declaration order.
    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;
};
} // namespace DerozEngine::UI
