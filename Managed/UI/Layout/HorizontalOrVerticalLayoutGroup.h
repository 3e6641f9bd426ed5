#pragma once

#include "Managed/UI/Layout/LayoutGroup.h"

namespace DerozEngine::UI
{
// A group that lines its children up in one row or one column. Space below
// the preferred total is shared by moving every child between its minimum
// and preferred size with one common factor; space beyond it goes out in
// proportion to the flexible sizes. The cross axis gives each child the inner
// size clamped to what it accepts.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    // Field initialisers: both force-expand flags on.
    void Construct();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value);
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value);
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value);

    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

    // Registered fields, in declaration order.
    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

private:
    // The child's flexible size on the axis, raised to 1 under force expand.
    float FlexibleSizeOf(RectTransform* child, int32_t axis);
};
} // namespace DerozEngine::UI
