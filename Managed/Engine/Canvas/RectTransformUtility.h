#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Camera;
class Canvas;
class RectTransform;
class Transform;

// Geometry of UI rectangles: screen points on and in a rectangle, pixel
// snapping, and mirroring a layout. A null camera means a screen-space
// overlay canvas, where screen pixels are world x and y. All static.
class RectTransformUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    // False, with a zero point, when the ray misses the rectangle's plane or
    // runs along it.
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector3* worldPoint);
    // Relative to the rectangle's pivot, in its unscaled units.
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector2* localPoint);
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    // Mirrors pivot (and, unless keepPositioning, anchored position and
    // anchors) along the axis; recursive children always mirror fully.
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    // Swaps x and y of pivot and size (and, unless keepPositioning, of the
    // anchored position and anchors).
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);

    static void StaticConstruct();
    // A corner buffer kept for the process; nothing here uses it.
    inline static System::ArrayOf<Vector3>* s_Corners = nullptr;

private:
    static void Internal_PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas, Vector2* output);
    static Vector2 GetTransposed(Vector2 input) { return Vector2(input.y, input.x); }
};
} // namespace DerozEngine
