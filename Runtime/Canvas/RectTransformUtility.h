#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class Transform;

namespace UI
{

class Canvas;
class RectTransform;

// Geometry of UI rectangles for the UI toolkit: whether a screen point lies
// on a rectangle, and snapping points and rectangles to whole pixels of
// their canvas. Null arguments give the documented defaults.

// With a camera, a ray through the point against the rectangle's two
// triangles; without (overlay canvases, where world x and y are screen
// pixels), the point's distance to the rectangle's corners is 0.
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2f& screenPoint, const Camera* camera);
// The point, in the transform's space, moved to the nearest canvas pixel;
// unchanged for a world-space canvas or without transform or canvas.
Vector2f PixelAdjustPoint(const Vector2f& point, const Transform* transform, const Canvas* canvas);
// The rectangle's edges snapped the same way; zero without rect transform.
Rectf PixelAdjustRect(const RectTransform* rect, const Canvas* canvas);

float DistancePointToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// In x and y only; 0 inside.
float DistancePointToQuad(const Vector3f corners[4], const Vector2f& point);
// DistancePointToQuad(corners, point) == 0, without the distances: points
// clearly outside the corners' bounds are refused at once.
bool QuadTouchesPoint(const Vector3f corners[4], const Vector2f& point);
// The bounds of a quad's corners in x and y and the largest magnitude of
// those coordinates: a point farther than twice QuadTouchesPoint's margin
// beyond them is refused by it.
struct QuadTouchBounds
{
    float minX, maxX, minY, maxY, largest;
    // Every transform from the rectangle's up to the root is a rect transform.
    int32_t underRectTransformsOnly;
};
// The bounds of the rectangle's corners as RectangleContainsScreenPoint
// places them; false for a null rectangle, one whose rect is not computed yet
// and corners that are not finite.
bool GetRectangleTouchBounds(const RectTransform* rect, QuadTouchBounds& bounds);
// How far the ancestors' own snapping (up to stop, excluded) moves the
// element, in canvas units at the scale.
Vector3f GetParentPixelSnapOffset(const Transform& transform, const Transform* stop, float scale);

} // namespace UI

// The internal calls of "DerozEngine.RectTransformUtility": the three of the
// public methods and the two the graphic raycaster's rectangle cache uses.
void RegisterRectTransformUtilityBindings();
