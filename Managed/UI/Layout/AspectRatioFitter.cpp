/*
 * Resizes a rect so that its width divided by its height matches a set ratio. The setters,
 * enabling and the size-change callback all end in UpdateRect, which first records in the tracker
 * which properties it drives and then writes them. Disabling clears the tracker and asks for a
 * layout rebuild.
 */
#include "Managed/UI/Layout/AspectRatioFitter.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
void AspectRatioFitter::set_aspectMode(const AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(const float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

// Looked up on first use and kept; the lookup runs again whenever the kept reference counts as
// none.
RectTransform* AspectRatioFitter::get_rectTransform()
{
    if (IsNone(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void AspectRatioFitter::OnRectTransformDimensionsChange()
{
    UpdateRect();
}

void AspectRatioFitter::SetDirty()
{
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect()
{
    // Needed here as well as in SetDirty, because the size-change callback comes straight to this
    // method.
    if (!IsActive())
        return;
    // Drops what the previous mode drove, so a change of mode does not leave both sets claimed.
    // With mode None or an unusable ratio, nothing is driven afterwards. The negated test below
    // also turns away NaN.
    m_Tracker.Clear();
    // Every mode divides by the ratio or scales by it: without a positive one
    // there is no size to give (and no infinite one for layout and batching).
    if (!(m_AspectRatio > 0.0f))
        return;

    RectTransform* const rect = NullCheck(get_rectTransform());
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, 0x2000);
        // A width of 200 at ratio 2 gives a height of 100.
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, 0x1000);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        // Anchors, anchored position and size delta.
        m_Tracker.Add(this, rect, 0x3F06);
        // The anchors must be set before the size delta is worked out, as
        // GetSizeDeltaToProduceSize reads them back. Stretched over the whole parent, a delta of 0
        // means the parent's full size on that axis.
        rect->set_anchorMin(Vector2::get_zero());
        rect->set_anchorMax(Vector2::get_one());
        rect->set_anchoredPosition(Vector2::get_zero());

        Vector2 sizeDelta = Vector2::get_zero();
        const Vector2 parentSize = GetParentSize();
        // For a 400 by 200 parent and ratio 1, the parent is wider. FitInParent then sets x to 200
        // - 400 = -200, giving 200 by 200; EnvelopeParent sets y to 400 - 200 = 200, giving 400 by
        // 400.
        const bool parentIsWider = parentSize.y * m_AspectRatio < parentSize.x;
        if (parentIsWider != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

// A rect's size is the parent's size times the anchor span plus the size delta; this solves for
// the delta. Axis 0 is x and 1 is y.
float AspectRatioFitter::GetSizeDeltaToProduceSize(const float size, const int32_t axis)
{
    RectTransform* const rect = get_rectTransform();
    return size - GetParentSize().get_Item(axis) *
                      (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

Vector2 AspectRatioFitter::GetParentSize()
{
    RectTransform* const parent = dynamic_cast<RectTransform*>(get_rectTransform()->get_parent());
    if (IsNone(parent))
        return Vector2::get_zero();
    return parent->get_rect().get_size();
}
} // namespace DerozEngine::UI
