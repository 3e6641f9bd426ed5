#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"

namespace DerozEngine
{
class GUIStyle;
class SliderState;

// One slider control for one event: a track, a thumb, dragging, jumping to a
// click on the track and paging with repeat while the button is held. What
// lasts between events is in the control's SliderState and in GUI's paging
// side and next repeat time.
struct SliderHandler
{
    Rect position;
    float value;
    // Thumb size in value units; 0 for a plain slider (a click jumps).
    float size;
    float start;
    float end;
    GUIStyle* slider;
    GUIStyle* thumb;
    bool horizontal;
    int32_t id;

    // The new value.
    float Handle();

    float MinValue() const;
    float MaxValue() const;
    float Clamp(float v) const;
    float ClampedValue() const { return Clamp(value); }
    float ThumbSize() const;
    float PixelsPerUnit() const;
    Rect ThumbRect() const;
    Rect HorizontalThumbRect() const;
    Rect VerticalThumbRect() const;
    // The thumb rect grown to at least 12 x 12 around its centre.
    Rect ThumbHitRect() const;
    float MouseOffset() const;
    float ThumbEndOffset() const;
    float ValueAtMouse() const;
    int32_t MouseSideOfThumb() const;
    float PagedValue() const;
    bool HasNoRange() const { return start == end; }
    bool CanPage() const;

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
    void BeginDrag(float dragStartValue);
    SliderState* GetState() const;
    float MouseAlongAxis() const;
};
} // namespace DerozEngine
