#include "Managed/UI/Layout/ContentSizeFitter.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
void ContentSizeFitter::set_horizontalFit(const FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(const FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

RectTransform* ContentSizeFitter::get_rectTransform()
{
    if (IsNone(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::OnRectTransformDimensionsChange()
{
    SetDirty();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(const int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    RectTransform* const rect = get_rectTransform();
    if (fitting == FitMode::Unconstrained)
    {
        m_Tracker.Add(this, rect, 0);
        return;
    }
    // Size delta x or y.
    m_Tracker.Add(this, rect, axis == 0 ? 0x1000 : 0x2000);

    const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                   : LayoutUtility::GetPreferredSize(rect, axis);
    NullCheck(rect)->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}
} // namespace DerozEngine::UI
