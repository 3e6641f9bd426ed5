/*
 * Turns the current event into a new slider value. Handle picks a method by event type, and each
 * returns the value the caller should use next. A press on the thumb starts a drag; a press beside
 * it either pages or jumps to the mouse and drags from there. The hot control marks which slider
 * owns the mouse between events, SliderState keeps the drag start, and GUI's page side and repeat
 * time carry paging from the press into later repaints.
 */
#include "Managed/IMGUI/SliderHandler.h"

#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/SliderState.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine
{
namespace
{
// The smallest grab area of a thumb, in pixels each way.
constexpr float kMinimumThumbHitSize = 12.0f;
// The first repeat of a page movement, then the ones after it.
constexpr double kFirstRepeatDelayMs = 250.0;
constexpr double kRepeatDelayMs = 30.0;

// Raises on a missing event, so callers use the result without a check.
Event* SliderEvent()
{
    Event* const current = Event::get_current();
    if (current == nullptr)
        ThrowNullReferenceException();
    return current;
}

// The comparison is strict, so a repeat is due at the exact tick.
bool RepeatTimeNotReached(const System::DateTime a, const System::DateTime b)
{
    return a.get_Ticks() < b.get_Ticks();
}
} // namespace

float SliderHandler::Handle()
{
    // Without both styles there is nothing to measure or draw, so the value passes through
    // unchanged.
    if (slider == nullptr || thumb == nullptr)
        return value;
    switch (SliderEvent()->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        return OnMouseDown();
    case EventType::MouseUp:
        return OnMouseUp();
    case EventType::MouseDrag:
        return OnMouseDrag();
    case EventType::Repaint:
        return OnRepaint();
    default:
        return value;
    }
}

float SliderHandler::MinValue() const
{
    return start < end ? start : end;
}

// The value marks the near end of a span of length size: with 0 to 100 and size 10, the largest
// value is 90.
float SliderHandler::MaxValue() const
{
    return (start > end ? start : end) - size;
}

float SliderHandler::Clamp(const float v) const
{
    if (v < MinValue())
        return MinValue();
    if (v > MaxValue())
        return MaxValue();
    return v;
}

// A fixed size of 0 means none is set, and the padding of the thumb style serves instead.
float SliderHandler::ThumbSize() const
{
    if (horizontal)
        return thumb->get_fixedWidth() != 0.0f ? thumb->get_fixedWidth()
                                               : static_cast<float>(thumb->get_padding()->get_horizontal());
    return thumb->get_fixedHeight() != 0.0f ? thumb->get_fixedHeight()
                                            : static_cast<float>(thumb->get_padding()->get_vertical());
}

// The thumb's own size is taken off because its near edge cannot travel that far. A length of 220
// with a thumb of 20 and a range of 0 to 100 gives 2 pixels per unit; from 100 to 0 it gives -2.
float SliderHandler::PixelsPerUnit() const
{
    RectOffset* const padding = slider->get_padding();
    const float length = horizontal ? position.get_width() - static_cast<float>(padding->get_horizontal())
                                    : position.get_height() - static_cast<float>(padding->get_vertical());
    return (length - ThumbSize()) / (end - start);
}

Rect SliderHandler::HorizontalThumbRect() const
{
    const float pixels = PixelsPerUnit();
    const float clamped = ClampedValue();
    RectOffset* const padding = slider->get_padding();
    if (start < end)
        return Rect(position.get_x() + (clamped - start) * pixels + static_cast<float>(padding->get_left()),
                    position.get_y() + static_cast<float>(padding->get_top()), size * pixels + ThumbSize(),
                    position.get_height() - static_cast<float>(padding->get_vertical()));
    // With start above end, pixels is negative, so the near edge comes from clamped + size and
    // subtracting size * pixels widens the thumb. At -2 pixels per unit, size 10 and a ThumbSize
    // of 20, the width is 40.
    return Rect(position.get_x() + (clamped + size - start) * pixels + static_cast<float>(padding->get_left()),
                position.get_y(), ThumbSize() - size * pixels, position.get_height());
}

Rect SliderHandler::VerticalThumbRect() const
{
    const float pixels = PixelsPerUnit();
    const float clamped = ClampedValue();
    RectOffset* const padding = slider->get_padding();
    const float x = position.get_x() + static_cast<float>(padding->get_left());
    const float width = position.get_width() - static_cast<float>(padding->get_horizontal());
    if (start < end)
        return Rect(x, position.get_y() + (clamped - start) * pixels + static_cast<float>(padding->get_top()), width,
                    size * pixels + ThumbSize());
    return Rect(x, position.get_y() + (clamped + size - start) * pixels + static_cast<float>(padding->get_top()), width,
                ThumbSize() - size * pixels);
}

Rect SliderHandler::ThumbRect() const
{
    return horizontal ? HorizontalThumbRect() : VerticalThumbRect();
}

Rect SliderHandler::ThumbHitRect() const
{
    Rect rect = ThumbRect();
    if (rect.get_width() < kMinimumThumbHitSize)
    {
        // The shift reads the old width, so it comes before set_width. A thumb 4 wide at x 50
        // becomes 12 wide at 46, with the same centre.
        rect.set_x(rect.get_x() - (kMinimumThumbHitSize - rect.get_width()) / 2.0f);
        rect.set_width(kMinimumThumbHitSize);
    }
    if (rect.get_height() < kMinimumThumbHitSize)
    {
        rect.set_y(rect.get_y() - (kMinimumThumbHitSize - rect.get_height()) / 2.0f);
        rect.set_height(kMinimumThumbHitSize);
    }
    return rect;
}

float SliderHandler::MouseAlongAxis() const
{
    const Vector2 mouse = SliderEvent()->get_mousePosition();
    return horizontal ? mouse.x : mouse.y;
}

float SliderHandler::MouseOffset() const
{
    return MouseAlongAxis() - (horizontal ? position.get_x() : position.get_y());
}

float SliderHandler::ThumbEndOffset() const
{
    const Rect thumbRect = ThumbRect();
    return horizontal ? thumbRect.get_x() + thumbRect.get_width() - position.get_x()
                      : thumbRect.get_y() + thumbRect.get_height() - position.get_y();
}

float SliderHandler::ValueAtMouse() const
{
    const Rect thumbRect = ThumbRect();
    const float halfThumb = (horizontal ? thumbRect.get_width() : thumbRect.get_height()) * 0.5f;
    return (MouseOffset() - halfThumb) / PixelsPerUnit() + start - size * 0.5f;
}

int32_t SliderHandler::MouseSideOfThumb() const
{
    const Rect thumbRect = ThumbRect();
    return MouseAlongAxis() > (horizontal ? thumbRect.get_x() : thumbRect.get_y()) ? 1 : -1;
}

// A page is nine tenths of size, which leaves some overlap: size 10 at value 50 leads to 59 or 41.
// The sign makes a press past the thumb move towards end even when end is the smaller number.
float SliderHandler::PagedValue() const
{
    const float sign = start > end ? -1.0f : 1.0f;
    const float step = size * sign * 0.9f;
    return MouseOffset() > ThumbEndOffset() ? Clamp(value + step) : Clamp(value - step);
}

bool SliderHandler::CanPage() const
{
    return size != 0.0f && GUI::get_usePageScrollbars();
}

// The drag data belongs to the control id, not to this handler, so a later event with the same id
// finds it again.
SliderState* SliderHandler::GetState() const
{
    System::Type* const type = ManagedClassGetSystemType(SliderState::s_Class);
    return ManagedCastChecked<SliderState*>(GUIUtility::GetStateObject(type, id));
}

void SliderHandler::BeginDrag(const float dragStartValue)
{
    SliderState* const state = GetState();
    state->m_DragStartOffset = MouseOffset();
    state->m_DragStartValue = dragStartValue;
    state->m_Dragging = true;
}

float SliderHandler::OnMouseDown()
{
    Event* const current = SliderEvent();
    if (!position.Contains(current->get_mousePosition()) || HasNoRange())
        return value;
    // Page side 0 marks the press as a drag until the paging branch sets a side.
    GUI::set_pageSide(0);
    GUIUtility::set_hotControl(id);
    current->Use();
    if (ThumbHitRect().Contains(current->get_mousePosition()))
    {
        BeginDrag(ClampedValue());
        return value;
    }
    GUI::set_changed(true);
    if (CanPage())
    {
        // Clears any earlier drag, so OnMouseDrag leaves the value alone while paging.
        GetState()->m_Dragging = false;
        GUI::set_nextRepeatTime(LocalClock::AddMilliseconds(LocalClock::get_now(), kFirstRepeatDelayMs));
        GUI::set_pageSide(MouseSideOfThumb());
        return PagedValue();
    }
    const float jumped = ValueAtMouse();
    // The drag keeps the unclamped value. If the jump gives -4 with a minimum of 0, the result
    // stays 0 until the mouse has moved back by 4 units.
    BeginDrag(jumped);
    return Clamp(jumped);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return value;
    SliderState* const state = GetState();
    if (!state->m_Dragging)
        return value;
    GUI::set_changed(true);
    SliderEvent()->Use();
    // Measuring from the drag start, not the last event, keeps clamping and rounding from adding
    // up. From 50, a move of 30 pixels at 2 per unit gives 65.
    return Clamp(state->m_DragStartValue + (MouseOffset() - state->m_DragStartOffset) / PixelsPerUnit());
}

float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == id)
    {
        SliderEvent()->Use();
        GUIUtility::set_hotControl(0);
    }
    return value;
}

float SliderHandler::OnRepaint()
{
    slider->Draw(position, GUIContent::get_none(), id);
    if (!HasNoRange())
        thumb->Draw(ThumbRect(), GUIContent::get_none(), id);

    // From here on a held press beside the thumb repeats its paging, driven by repaints.
    const Vector2 mouse = SliderEvent()->get_mousePosition();
    if (GUIUtility::get_hotControl() != id || !position.Contains(mouse) || HasNoRange())
        return value;
    if (ThumbRect().Contains(mouse))
    {
        // The paging ends where the thumb reaches the mouse.
        if (GUI::get_pageSide() != 0)
            GUIUtility::set_hotControl(0);
        return value;
    }
    GUI::InternalRepaintEditorWindow();
    const System::DateTime now = LocalClock::get_now();
    if (RepeatTimeNotReached(now, GUI::get_nextRepeatTime()))
        return value;
    // Paging stops while the mouse is on the other side. A drag has page side 0, which never
    // equals 1 or -1, so it also ends here.
    if (MouseSideOfThumb() != GUI::get_pageSide())
        return value;
    // Counting from now instead of the missed time means a late repaint gives one step, not
    // several.
    GUI::set_nextRepeatTime(LocalClock::AddMilliseconds(now, kRepeatDelayMs));
    if (!CanPage())
        return ClampedValue();
    GetState()->m_Dragging = false;
    GUI::set_changed(true);
    return PagedValue();
}
} // namespace DerozEngine
