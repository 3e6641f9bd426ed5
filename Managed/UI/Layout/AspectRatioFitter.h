#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
// Keeps its rect at a width-to-height ratio, from one of its own sides or by
// fitting into or covering its parent. It acts at once, outside the layout
// passes: on enable, on a change of its settings and on every size change of
// its rect. A ratio of 0 or below leaves the rect as it is.
class AspectRatioFitter final : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    DEROZ_MANAGED_CLASS()

public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    // Field initialiser: ratio 1.
    void Construct() { m_AspectRatio = 1.0f; }

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void SetDirty();

    // Registered fields, in declaration order.
    AspectMode m_AspectMode;
    float m_AspectRatio;
    RectTransform* m_Rect;
    DrivenPropertyTracker m_Tracker;

private:
    void UpdateRect();
    // The size delta that gives the size under the current anchors.
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    // (0, 0) without a rect transform parent.
    Vector2 GetParentSize();
};
} // namespace DerozEngine::UI
