#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"

namespace DerozEngine
{
class Sprite;
}

namespace DerozEngine::UI
{
// Draws a sprite into its rect: as one quad (optionally keeping the sprite's
// aspect), nine-sliced, tiled, or filled (a partial quad or a radial wipe).
// Its preferred size is its sprite's; it may refuse pointers over
// transparent pixels.
class Image : public MaskableGraphic,
              public ISerializationCallbackReceiver,
              public ILayoutElement,
              public ICanvasRaycastFilter
{
    DEROZ_MANAGED_CLASS()

public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };

    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };

    // Field initialisers, then the maskable graphic's; the mesh always goes
    // through the vertex helper.
    void Construct();

    Sprite* get_sprite() const { return m_Sprite; }
    void set_sprite(Sprite* value);
    // The override sprite when it exists, else the sprite.
    Sprite* get_overrideSprite();
    void set_overrideSprite(Sprite* value);
    Type get_type() const { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() const { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() const { return m_FillMethod; }
    // A change also resets the fill origin to 0.
    void set_fillMethod(FillMethod value);
    float get_fillAmount() const { return m_FillAmount; }
    // Clamped to [0, 1].
    void set_fillAmount(float value);
    bool get_fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() const { return m_EventAlphaThreshold; }
    void set_eventAlphaThreshold(const float value) { m_EventAlphaThreshold = value; }

    // The active sprite's texture; without one the material's main texture,
    // else the white texture.
    Texture* get_mainTexture() override;
    bool get_hasBorder();
    // The sprite's pixels per unit over the canvas's reference pixels per
    // unit (100 each when absent).
    float get_pixelsPerUnit();

    void OnBeforeSerialize() override {}
    // Repairs a fill origin outside its method's range and the fill amount.
    void OnAfterDeserialize() override;

    // The sprite's size in units of the canvas, anchors collapsed to the
    // minimum anchor.
    void SetNativeSize() override;
    void OnPopulateMesh(VertexHelper* toFill) override;
    using MaskableGraphic::OnPopulateMesh;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    // True where the active sprite's alpha under the point reaches the
    // threshold; a texture that cannot be read is logged and counts as hit.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

    static constexpr char kTooManyTilesText[] = "Too many sprite tiles on Image ";
    static constexpr char kAlphaHitTestFailedText[] = "Image alpha hit test failed on ";

    // Registered fields, in declaration order.
    Sprite* m_Sprite;
    Sprite* m_OverrideSprite;
    Type m_Type;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_EventAlphaThreshold;

    // Shared scratch of one mesh generation: slice corners, fill quads.
    static inline Vector2 s_VertScratch[4] = {};
    static inline Vector2 s_UVScratch[4] = {};
    static inline Vector3 s_Xy[4] = {};
    static inline Vector3 s_Uv[4] = {};

private:
    void GenerateSimpleSprite(VertexHelper* vh, bool lPreserveAspect);
    void GenerateSlicedSprite(VertexHelper* toFill);
    void GenerateTiledSprite(VertexHelper* toFill);
    void GenerateFilledSprite(VertexHelper* toFill, bool preserveAspect);
    // The box (x0, y0, x1, y1) the sprite's opaque part covers.
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    Vector2 MapCoordinate(Vector2 local, Rect rect);
};
} // namespace DerozEngine::UI
