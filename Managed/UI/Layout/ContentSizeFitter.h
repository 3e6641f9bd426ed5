#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
// Sizes its own rect to the minimum or preferred size the layout reports for
// it, inside the layout passes; children are calculated first, so their
// layout on the axis is included.
class ContentSizeFitter final : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    DEROZ_MANAGED_CLASS()

public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    void Construct() {}

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    RectTransform* get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // The horizontal pass always runs first and clears the tracker.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void SetDirty();

    // Registered fields, in declaration order.
    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    RectTransform* m_Rect;
    DrivenPropertyTracker m_Tracker;

private:
    void HandleSelfFittingAlongAxis(int32_t axis);
};
} // namespace DerozEngine::UI
