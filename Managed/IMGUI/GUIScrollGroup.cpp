/*
 * Lays out a group whose content may exceed the space it is given, by running the base group's
 * layout on the content's own size range and then putting the group's outer size back. The passes
 * build on each other in the order CalcWidth, SetHorizontal, CalcHeight, SetVertical: each calc
 * pass stores the content range that the matching set pass compares with the space given, and
 * SetHorizontal decides whether the heights include a bar. SetVertical may run the two middle
 * passes again.
 */
#include "Managed/IMGUI/GUIScrollGroup.h"

#include <algorithm>

#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
namespace
{
// The larger of the content sizes a scroll group shrinks to.
constexpr float kMinimumScrollSize = 32.0f;

GUIStyle* Checked(GUIStyle* const style)
{
    if (style == nullptr)
        ThrowNullReferenceException();
    return style;
}

float HorizontalBarHeight(GUIStyle* const bar)
{
    return Checked(bar)->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}
} // namespace

void GUIScrollGroup::Construct()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutGroup::Construct();
}

GUIScrollGroup* GUIScrollGroup::New()
{
    GUIScrollGroup* const group = ManagedNew<GUIScrollGroup>();
    group->Construct();
    return group;
}

void GUIScrollGroup::CalcWidth()
{
    const float givenMin = minWidth;
    const float givenMax = maxWidth;
    // Clearing the given limits makes the base measure the content alone. With no given minimum,
    // content at least 500 wide leaves the group a minimum of 32, while content of 20 keeps 20; a
    // zero limit counts as not given.
    if (allowHorizontalScroll)
    {
        minWidth = 0.0f;
        maxWidth = 0.0f;
    }
    GUILayoutGroup::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    if (minWidth > kMinimumScrollSize || givenMin != 0.0f)
        minWidth = givenMin != 0.0f ? givenMin : kMinimumScrollSize;
    if (givenMax != 0.0f)
    {
        maxWidth = givenMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::SetHorizontal(const float x, const float width)
{
    // Content that is too wide is laid out at its minimum and only rect is cut back: a minimum of
    // 300 in a width of 200 gives clientWidth 300 and rect width 200.
    if (allowHorizontalScroll && width < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutGroup::SetHorizontal(x, width);
    rect.m_Width = width;
    clientWidth = width;
}

void GUIScrollGroup::CalcHeight()
{
    const float givenMin = minHeight;
    const float givenMax = maxHeight;
    if (allowVerticalScroll)
    {
        minHeight = 0.0f;
        maxHeight = 0.0f;
    }
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // Added after the calc heights are stored, so those stay free of the bar; SetVertical takes
    // the bar off the available height instead.
    if (needsHorizontalScrollbar)
    {
        const float bar = HorizontalBarHeight(horizontalScrollbar);
        minHeight += bar;
        maxHeight += bar;
    }
    if (!allowVerticalScroll)
        return;
    if (minHeight > kMinimumScrollSize || givenMin != 0.0f)
        minHeight = givenMin != 0.0f ? givenMin : kMinimumScrollSize;
    if (givenMax != 0.0f)
    {
        maxHeight = givenMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::SetVertical(const float y, const float height)
{
    float available = height;
    if (needsHorizontalScrollbar)
        available -= HorizontalBarHeight(horizontalScrollbar);

    if (allowVerticalScroll && available < calcMinHeight)
    {
        if (!needsHorizontalScrollbar)
        {
            // The vertical bar takes its width from the content area: lay the
            // content out again at what is left and measure its heights anew.
            GUIStyle* const bar = Checked(verticalScrollbar);
            // A width of 200 with a bar of 15 and a left margin of 1 leaves 184. Staying at or
            // above calcMinWidth keeps the nested SetHorizontal from turning the horizontal bar
            // on.
            clientWidth = std::max(
                rect.m_Width - bar->get_fixedWidth() - static_cast<float>(bar->get_margin()->get_left()), calcMinWidth);
            const float keptWidth = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = keptWidth;
        }
        // The base places the entries by the content's range, so the group's own range is set
        // aside for the call.
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GUILayoutGroup::SetVertical(y, available);
    rect.m_Height = height;
    clientHeight = available;
}
} // namespace DerozEngine
