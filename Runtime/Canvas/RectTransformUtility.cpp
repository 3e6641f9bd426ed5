/*
 * Tests screen points against UI rectangles, snaps points and rectangles to the pixels of their
 * canvas, and binds these functions and the rect transform's accessors to managed code. The hit
 * tests turn a rectangle into four world corners and then use either a camera ray or plain x and y
 * comparisons. The snapping functions first have MakePixelSnapSpace gather the matrices, scale and
 * offset, then send each point through PixelSnapSpace::Snap. The bindings at the end unwrap the
 * managed objects, call the UI functions and become reachable once
 * RegisterRectTransformUtilityBindings has run.
 */
#include "Runtime/Canvas/RectTransformUtility.h"

#include <cmath>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"

namespace UI
{
namespace
{
// Just under a half, so a fraction of exactly one half goes down: 2.5 + 0.4999 floors to 2, while
// 2.6 gives 3. Snap below adds a full 0.5 and takes 2.5 up to 3.
constexpr float kSnapRounding = 0.4999f;
constexpr float kMinimumDivisor = 0.0000001f;

// M applied to the point with the perspective division; all zero when |w| is (near) zero.
Vector3f MultiplyPointDivided(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // Dividing by such a w would give infinite or huge coordinates. An all-zero matrix has w = 0
    // and so ends here for every finite point.
    if (std::fabs(w) <= kMinimumDivisor)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

// What PixelAdjustPoint and PixelAdjustRect share: the element-to-canvas
// matrix and back, the canvas rectangle's origin, the scale and the
// ancestors' snap offset.
struct PixelSnapSpace
{
    // Element space to world to the canvas's local space; fromCanvas is its inverse, or all zero
    // when there is none.
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f origin;
    // Never 0 once MakePixelSnapSpace has returned true; Snap divides by it.
    float scale;
    Vector3f offset;

    // The point (in element space, before the offset) snapped and taken back.
    Vector3f Snap(const Vector3f& point) const
    {
        // The offset goes in before the matrix, so the point is rounded from where its snapped
        // ancestors would carry it.
        Vector3f q = MultiplyPointDivided(toCanvas, point + offset);
        // Rounds the distance from the canvas's corner, not the coordinate itself, so the pixel
        // grid starts at that corner. With scale 1, origin.x -50.5 and q.x 10.2, floor(61.2) is 61
        // and the result 10.5, which is 61 whole pixels from the origin. z passes through
        // unrounded.
        q.x = (origin.x + std::floor(scale * q.x - origin.x + 0.5f)) / scale;
        q.y = (origin.y + std::floor(scale * q.y - origin.y + 0.5f)) / scale;
        return MultiplyPointDivided(fromCanvas, q);
    }
};

// False when the point or rectangle stays as it is.
bool MakePixelSnapSpace(const Transform* transform, const Canvas* canvas, PixelSnapSpace& space)
{
    // On false the space may be only partly filled, so callers must not read it.
    if (transform == nullptr || canvas == nullptr || canvas->GetRenderMode() == kCanvasWorldSpace)
        return false;
    // The scale comes from the root canvas, whereas the rectangle and matrices below belong to the
    // canvas passed in, which may be nested.
    space.scale = canvas->GetRootCanvas().GetScaleFactor();
    const Deroz::GameObject* const gameObject = canvas->GetGameObjectPtr();
    // A zero scale is refused here because both Snap and GetParentPixelSnapOffset divide by it
    // without checking.
    if (space.scale == 0.0f || gameObject == nullptr)
        return false;
    RectTransform* const canvasRect =
        static_cast<RectTransform*>(gameObject->QueryComponentExactClass(RectTransform::kClassID));
    if (canvasRect == nullptr)
        return false;

    Matrix4x4f elementToWorld;
    transform->CalculateTransformMatrix(elementToWorld);
    MultiplyMatrices4x4(canvasRect->GetWorldToLocalMatrix(), elementToWorld, space.toCanvas);
    if (!InvertMatrix4x4_Full(space.toCanvas.m_Data, space.fromCanvas.m_Data))
    {
        // A singular matrix: the division rule then yields zero coordinates.
        for (float& value : space.fromCanvas.m_Data)
            value = 0.0f;
    }
    const Rectf canvasRectangle = canvasRect->GetRect();
    space.origin = Vector2f(canvasRectangle.x, canvasRectangle.y);
    // The walk stops at the canvas's own transform, so the canvas's position adds nothing to the
    // offset.
    space.offset = GetParentPixelSnapOffset(*transform, canvasRect, space.scale);
    return true;
}

// The point of segment ab nearest to point (a when the segment has no length).
Vector3f NearestPointOnSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = Dot(d, d);
    // Without this exit a segment whose ends coincide would divide zero by zero.
    if (lengthSquared == 0.0f)
        return a;
    // The point's projection on the segment as a fraction of its length: for a = (0, 0), b = (10,
    // 0) and point (3, 4), t is 30 / 100 = 0.3 and the nearest point (3, 0). Outside 0..1 the
    // projection lies past an end, and that end is the nearest point.
    const float t = Dot(point - a, d) / lengthSquared;
    if (t < 0.0f)
        return a;
    if (t > 1.0f)
        return b;
    return a + d * t;
}

// The crossing test in x and y: true inside, false outside; points on some
// edges count as outside.
bool QuadContainsPoint(const Vector3f corners[4], const Vector2f& point)
{
    bool inside = false;
    // j trails i by one and starts at 3, so the closing edge from corner 3 to corner 0 is covered
    // too.
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector3f& ci = corners[i];
        const Vector3f& cj = corners[j];
        // Counts the edges crossed by a ray from the point towards larger x; an odd count means
        // inside. The first comparison must stay first: it is true only when the two y values
        // differ, which keeps the division from having a zero divisor. It also skips horizontal
        // edges. For a square from 0 to 10 and the point (5, 5), only the edge at x = 10 toggles,
        // so the point is inside.
        if ((ci.y > point.y) != (cj.y > point.y) && point.x < (cj.x - ci.x) * (point.y - ci.y) / (cj.y - ci.y) + ci.x)
            inside = !inside;
    }
    return inside;
}

// Edge i of the quad in the z = 0 plane: from corner i - 1 (3 for 0) to corner i.
void QuadEdge(const Vector3f corners[4], const int i, Vector3f& a, Vector3f& b)
{
    // Both ends get z = 0, so distances to the edge are measured in x and y alone, whatever depth
    // the corners have.
    const int j = i == 0 ? 3 : i - 1;
    a = Vector3f(corners[j].x, corners[j].y, 0.0f);
    b = Vector3f(corners[i].x, corners[i].y, 0.0f);
}
} // namespace

float DistancePointToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    return Magnitude(point - NearestPointOnSegment(point, a, b));
}

float DistancePointToQuad(const Vector3f corners[4], const Vector2f& point)
{
    if (QuadContainsPoint(corners, point))
        return 0.0f;
    const Vector3f p(point.x, point.y, 0.0f);
    // fmin ignores a NaN operand, so an edge with a NaN distance leaves the nearest value as it
    // is; if all four are NaN the result stays infinite.
    float nearest = INFINITY;
    for (int i = 0; i < 4; ++i)
    {
        Vector3f a, b;
        QuadEdge(corners, i, a, b);
        nearest = std::fmin(nearest, DistancePointToSegment(p, a, b));
    }
    return nearest;
}

bool QuadTouchesPoint(const Vector3f corners[4], const Vector2f& point)
{
    // Plain comparisons: a NaN anywhere turns the bounds test off below.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // The largest magnitude among the point and the corners sets the margin, since float rounding
    // grows with the size of the coordinates.
    float largest = std::fabs(point.x) > std::fabs(point.y) ? std::fabs(point.x) : std::fabs(point.y);
    bool finite = std::isfinite(point.x) && std::isfinite(point.y);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& c = corners[i];
        finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
        minX = c.x < minX ? c.x : minX;
        maxX = c.x > maxX ? c.x : maxX;
        minY = c.y < minY ? c.y : minY;
        maxY = c.y > maxY ? c.y : maxY;
        largest = std::fabs(c.x) > largest ? std::fabs(c.x) : largest;
        largest = std::fabs(c.y) > largest ? std::fabs(c.y) : largest;
    }
    // The corners' bounds, widened by far more than the rounding of the edge
    // crossings and of the nearest points on the edges: a point beyond them
    // is neither inside nor on an edge.
    const float margin = largest * 1e-5f + 1e-30f;
    // Only a shortcut: with coordinates up to 1000 the margin is about 0.01, so a point 0.02
    // beyond the bounds is refused here and one 0.005 beyond goes on to the exact tests. If a
    // coordinate is infinite or NaN, the shortcut is skipped and those tests decide alone.
    if (finite &&
        (point.x < minX - margin || point.x > maxX + margin || point.y < minY - margin || point.y > maxY + margin))
        return false;
    if (QuadContainsPoint(corners, point))
        return true;
    // On an edge: a distance of exactly 0, so a squared distance of 0.
    const Vector3f p(point.x, point.y, 0.0f);
    // Needed after the crossing test, which leaves out points on some of the edges.
    for (int i = 0; i < 4; ++i)
    {
        Vector3f a, b;
        QuadEdge(corners, i, a, b);
        if (SqrMagnitude(p - NearestPointOnSegment(p, a, b)) == 0.0f)
            return true;
    }
    return false;
}

bool GetRectangleTouchBounds(const RectTransform* rect, QuadTouchBounds& bounds)
{
    // Checked before GetRect, which is not const and is reached through a const_cast.
    if (rect == nullptr || !rect->HasComputedRect())
        return false;
    const Rectf r = const_cast<RectTransform*>(rect)->GetRect();
    Vector3f corners[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                           Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    rect->TransformPoints(corners, 4);
    // Starts from the first corner, with largest at 0 and the flag at 1; the loops below can only
    // widen the bounds, raise largest and clear the flag.
    bounds = QuadTouchBounds{corners[0].x, corners[0].x, corners[0].y, corners[0].y, 0.0f, 1};
    for (const Vector3f& c : corners)
    {
        // fmin and fmax would silently drop a NaN, so each corner is checked first. By then bounds
        // has already been written, so its content means nothing when the result is false.
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            return false;
        bounds.minX = std::fmin(bounds.minX, c.x);
        bounds.maxX = std::fmax(bounds.maxX, c.x);
        bounds.minY = std::fmin(bounds.minY, c.y);
        bounds.maxY = std::fmax(bounds.maxY, c.y);
        bounds.largest = std::fmax(bounds.largest, std::fmax(std::fabs(c.x), std::fabs(c.y)));
    }
    // Begins at the rectangle itself; a single plain transform on the way to the root clears the
    // flag for good.
    for (const Transform* node = rect; node != nullptr; node = node->GetParent())
        bounds.underRectTransformsOnly &= node->IsRectTransform() ? 1 : 0;
    return true;
}

Vector3f GetParentPixelSnapOffset(const Transform& transform, const Transform* stop, const float scale)
{
    float x = 0.0f;
    float y = 0.0f;
    // If stop is not among the ancestors, the walk runs up to the root.
    for (const Transform* ancestor = transform.GetParent(); ancestor != nullptr && ancestor != stop;
         ancestor = ancestor->GetParent())
    {
        const Vector3f& local = ancestor->GetLocalPosition();
        // The shift that rounding gives this ancestor, in pixels: a local x of 10.3 at scale 2 is
        // 20.6, rounds to 21 and adds 0.4, which the final division turns into 0.2 canvas units.
        // Only local positions count; the ancestors' rotation and scale are not applied.
        x += std::floor(local.x * scale + kSnapRounding) - local.x * scale;
        y += std::floor(local.y * scale + kSnapRounding) - local.y * scale;
    }
    return Vector3f(x / scale, y / scale, 0.0f);
}

bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2f& screenPoint, const Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = const_cast<RectTransform*>(rect)->GetRect();
    // The corners run around the outline, so neighbours in the array share an edge.
    // QuadTouchesPoint and the triangle split below both rely on this order.
    Vector3f corners[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                           Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    rect->TransformPoints(corners, 4);
    if (camera == nullptr)
        return QuadTouchesPoint(corners, screenPoint);

    const CameraRay ray = camera->ScreenPointToRay(screenPoint.x, screenPoint.y);
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // rectangle.
    return IntersectRayTriangle(ray.origin, ray.direction, corners[0], corners[1], corners[2]) ||
           IntersectRayTriangle(ray.origin, ray.direction, corners[0], corners[2], corners[3]);
}

Vector2f PixelAdjustPoint(const Vector2f& point, const Transform* transform, const Canvas* canvas)
{
    PixelSnapSpace space;
    if (!MakePixelSnapSpace(transform, canvas, space))
        return point;
    const Vector3f snapped = space.Snap(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(const RectTransform* rect, const Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = const_cast<RectTransform*>(rect)->GetRect();
    PixelSnapSpace space;
    if (!MakePixelSnapSpace(rect, canvas, space))
        return r;
    // Each edge is snapped through its midpoint, and only the coordinate across the edge is used.
    // The size follows from the snapped edges: with scale 1, origin 0, no offset and matching
    // axes, x 0.4 and width 10.3 give a left edge of 0, a right edge of 11 and a width of 11.
    const Vector3f left = space.Snap(Vector3f(r.x, r.y + r.height * 0.5f, 0.0f));
    const Vector3f bottom = space.Snap(Vector3f(r.x + r.width * 0.5f, r.y, 0.0f));
    const Vector3f right = space.Snap(Vector3f(r.x + r.width, r.y + r.height * 0.5f, 0.0f));
    const Vector3f top = space.Snap(Vector3f(r.x + r.width * 0.5f, r.y + r.height, 0.0f));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

} // namespace UI

namespace
{
// The class is checked because static_cast does not do it. A wrapper of another class counts as
// null, and the UI functions then use their result for a missing argument.
template <class T>
T* NativeOrNull(const ScriptingObjectArg wrapper)
{
    Object* const object = GetCachedPtrFromScriptingWrapper(wrapper.object);
    return object != nullptr && object->IsDerivedFromClass(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(const ScriptingObjectArg rect,
                                                                     const Vector2f* screenPoint,
                                                                     const ScriptingObjectArg camera)
{
    return UI::RectangleContainsScreenPoint(NativeOrNull<UI::RectTransform>(rect),
                                            *ScriptingArgumentCheckNotNull(screenPoint), NativeOrNull<Camera>(camera));
}

bool RectTransformUtility_INTERNAL_CALL_GetRectangleTouchBounds(const ScriptingObjectArg rect,
                                                                UI::QuadTouchBounds* const bounds)
{
    return UI::GetRectangleTouchBounds(NativeOrNull<UI::RectTransform>(rect), *ScriptingArgumentCheckNotNull(bounds));
}

void RectTransformUtility_INTERNAL_CALL_GetChangeCounts(uint64_t* const rectTransforms, uint64_t* const otherTransforms,
                                                        uint64_t* const releasedWrappers)
{
    // The counts come from static functions and so belong to no single rectangle; the call takes
    // no object.
    const TransformWriteCounts& counts = Transform::GetWriteCounts();
    *ScriptingArgumentCheckNotNull(rectTransforms) = counts.rectTransforms;
    *ScriptingArgumentCheckNotNull(otherTransforms) = counts.otherTransforms;
    *ScriptingArgumentCheckNotNull(releasedWrappers) = Object::GetReleasedWrapperCount();
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, const ScriptingObjectArg transform,
                                                         const ScriptingObjectArg canvas, Vector2f* output)
{
    *ScriptingArgumentCheckNotNull(output) = UI::PixelAdjustPoint(
        *ScriptingArgumentCheckNotNull(point), NativeOrNull<Transform>(transform), NativeOrNull<UI::Canvas>(canvas));
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(const ScriptingObjectArg rect, const ScriptingObjectArg canvas,
                                                        Rectf* output)
{
    *ScriptingArgumentCheckNotNull(output) =
        UI::PixelAdjustRect(NativeOrNull<UI::RectTransform>(rect), NativeOrNull<UI::Canvas>(canvas));
}
// RectTransform: the rectangle and the five stored vectors, by address.
UI::RectTransform& RectTransformOf(const ScriptingObjectArg self)
{
    // Unlike NativeOrNull, this has no null result to fall back on: the accessors need a real rect
    // transform.
    return *self.GetNativeOrThrow<UI::RectTransform>();
}

void RectTransform_INTERNAL_get_rect(const ScriptingObjectArg self, Rectf* const output)
{
    *ScriptingArgumentCheckNotNull(output) = RectTransformOf(self).GetRect();
}

// Each use defines one getter and one setter. The names pasted together here must match those in
// the registration macro below, so a further vector needs a line in both lists.
#define DEROZ_RECT_TRANSFORM_VECTOR(Name, Getter, Setter)                                                              \
    void RectTransform_INTERNAL_get_##Name(const ScriptingObjectArg self, Vector2f* const output)                      \
    {                                                                                                                  \
        *ScriptingArgumentCheckNotNull(output) = RectTransformOf(self).Getter();                                       \
    }                                                                                                                  \
    void RectTransform_INTERNAL_set_##Name(const ScriptingObjectArg self, const Vector2f* const value)                 \
    {                                                                                                                  \
        RectTransformOf(self).Setter(*ScriptingArgumentCheckNotNull(value));                                           \
    }
DEROZ_RECT_TRANSFORM_VECTOR(anchorMin, GetAnchorMin, SetAnchorMin)
DEROZ_RECT_TRANSFORM_VECTOR(anchorMax, GetAnchorMax, SetAnchorMax)
DEROZ_RECT_TRANSFORM_VECTOR(anchoredPosition, GetAnchoredPosition, SetAnchoredPosition)
DEROZ_RECT_TRANSFORM_VECTOR(sizeDelta, GetSizeDelta, SetSizeDelta)
DEROZ_RECT_TRANSFORM_VECTOR(pivot, GetPivot, SetPivot)
#undef DEROZ_RECT_TRANSFORM_VECTOR
} // namespace

void RegisterRectTransformUtilityBindings()
{
    RegisterInternalCall("DerozEngine.RectTransform::INTERNAL_get_rect", &RectTransform_INTERNAL_get_rect);
// #Name puts the vector's name into the managed name, so anchorMin is registered as
// INTERNAL_get_anchorMin and INTERNAL_set_anchorMin.
#define DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(Name)                                                                     \
    RegisterInternalCall("DerozEngine.RectTransform::INTERNAL_get_" #Name, &RectTransform_INTERNAL_get_##Name);        \
    RegisterInternalCall("DerozEngine.RectTransform::INTERNAL_set_" #Name, &RectTransform_INTERNAL_set_##Name);
    DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(anchorMin)
    DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(anchorMax)
    DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(anchoredPosition)
    DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(sizeDelta)
    DEROZ_REGISTER_RECT_TRANSFORM_VECTOR(pivot)
#undef DEROZ_REGISTER_RECT_TRANSFORM_VECTOR
    RegisterInternalCall("DerozEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                         &RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint);
    RegisterInternalCall("DerozEngine.RectTransformUtility::INTERNAL_CALL_GetRectangleTouchBounds",
                         &RectTransformUtility_INTERNAL_CALL_GetRectangleTouchBounds);
    RegisterInternalCall("DerozEngine.RectTransformUtility::INTERNAL_CALL_GetChangeCounts",
                         &RectTransformUtility_INTERNAL_CALL_GetChangeCounts);
    RegisterInternalCall("DerozEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                         &RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint);
    RegisterInternalCall("DerozEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
                         &RectTransformUtility_INTERNAL_CALL_PixelAdjustRect);
}
