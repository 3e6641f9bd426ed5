#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/SetPropertyUtility.h"

namespace DerozEngine::UI
{
void HorizontalOrVerticalLayoutGroup::Construct()
{
    LayoutGroup::Construct();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

void HorizontalOrVerticalLayoutGroup::set_spacing(const float value)
{
    if (SetPropertyUtility::SetStruct(m_Spacing, value))
        SetDirty();
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_ChildForceExpandWidth, value))
        SetDirty();
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_ChildForceExpandHeight, value))
        SetDirty();
}

float HorizontalOrVerticalLayoutGroup::FlexibleSizeOf(RectTransform* child, const int32_t axis)
{
    const float flexible = LayoutUtility::GetFlexibleSize(child, axis);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    return forceExpand ? Mathf::Max(flexible, 1.0f) : flexible;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(const int32_t axis, const bool isVertical)
{
    RectOffset* const padding = NullCheck(m_Padding);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;

    const bool alongOtherAxis = (axis == 1) != isVertical;
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t index = 0; index < count; ++index)
    {
        RectTransform* const child = m_RectChildren->get_Item(index);
        const float min = LayoutUtility::GetMinSize(child, axis);
        const float preferred = LayoutUtility::GetPreferredSize(child, axis);
        const float flexible = FlexibleSizeOf(child, axis);
        if (alongOtherAxis)
        {
            totalMin = Mathf::Max(min + combinedPadding, totalMin);
            totalPreferred = Mathf::Max(preferred + combinedPadding, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }

    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(const int32_t axis, const bool isVertical)
{
    RectOffset* const padding = NullCheck(m_Padding);
    const float size = NullCheck(get_rectTransform())->get_rect().get_size().get_Item(axis);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool alongOtherAxis = (axis == 1) != isVertical;
    const int32_t count = m_RectChildren->get_Count();

    if (alongOtherAxis)
    {
        const float innerSize = size - combinedPadding;
        for (int32_t index = 0; index < count; ++index)
        {
            RectTransform* const child = m_RectChildren->get_Item(index);
            const float min = LayoutUtility::GetMinSize(child, axis);
            const float preferred = LayoutUtility::GetPreferredSize(child, axis);
            const float flexible = FlexibleSizeOf(child, axis);
            const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }

    // Alignment places the row only while nothing is flexible and it fits.
    float pos = static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
    if (GetTotalFlexibleSize(axis) == 0.0f && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);

    float minToPreferredRatio = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minToPreferredRatio =
            Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));

    float itemFlexibleMultiplier = 0.0f;
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        itemFlexibleMultiplier = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);

    for (int32_t index = 0; index < count; ++index)
    {
        RectTransform* const child = m_RectChildren->get_Item(index);
        const float min = LayoutUtility::GetMinSize(child, axis);
        const float preferred = LayoutUtility::GetPreferredSize(child, axis);
        const float flexible = FlexibleSizeOf(child, axis);
        const float childSize = min + (preferred - min) * minToPreferredRatio + flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}
} // namespace DerozEngine::UI
