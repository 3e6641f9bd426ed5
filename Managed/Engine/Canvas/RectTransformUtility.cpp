/*
 * Answers geometric questions about UI rectangles and mirrors or transposes their layout. Hit
 * testing and pixel snapping are passed to the engine, while rays, plane intersection and flipping
 * are computed here. A screen point becomes a ray, then a world point on the rectangle's plane,
 * then a local point, each step built on the one before. The flips walk down the children and
 * change the rectangles through RectTransform's properties. Every public operation first makes
 * sure the static constructor has run.
 */
#include "Managed/Engine/Canvas/RectTransformUtility.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
void RunRectTransformUtilityStaticConstructor()
{
    // Allocates a managed array of four vectors, the number a rectangle has corners.
    RectTransformUtility::s_Corners = System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), 4));
}

ManagedClassConstructor s_RectTransformUtilityStatics(&RunRectTransformUtilityStaticConstructor);

// The child at the index when it is a live rectangle transform, else null
// (a plain transform is skipped together with everything below it).
RectTransform* RectChildAt(RectTransform* rect, const int32_t index)
{
    Transform* const child = rect->GetChild(index);
    if (child == nullptr || !ManagedIsAssignableTo(child->GetManagedClass(), RectTransform::s_Class))
        return nullptr;
    // Valid only after the class test above; the liveness test that follows then lets callers
    // treat a null result as the one case to skip.
    RectTransform* const rectChild = static_cast<RectTransform*>(child);
    return DerozEngine::Object::op_Implicit(rectChild) ? rectChild : nullptr;
}
} // namespace

void RectTransformUtility::StaticConstruct()
{
    s_RectTransformUtilityStatics.EnsureRun();
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
{
    // The point was passed by value, so the engine receives the address of this call's own copy.
    s_RectTransformUtilityStatics.EnsureRun();
    return DEROZ_EXTERN(bool (*)(RectTransform*, Vector2*, Camera*),
                        "DerozEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                        "DerozEngine.RectTransform,DerozEngine.Vector2&,DerozEngine.Camera)")(rect, &screenPoint, cam);
}

// Does not trigger the static constructor itself; PixelAdjustPoint does so before calling it.
void RectTransformUtility::Internal_PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas,
                                                     Vector2* output)
{
    DEROZ_EXTERN(void (*)(Vector2*, Transform*, Canvas*, Vector2*),
                 "DerozEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(DerozEngine.Vector2&,"
                 "DerozEngine.Transform,DerozEngine.Canvas,DerozEngine.Vector2&)")
    (&point, elementTransform, canvas, output);
}

Vector2 RectTransformUtility::PixelAdjustPoint(const Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    s_RectTransformUtilityStatics.EnsureRun();
    Vector2 adjusted{};
    Internal_PixelAdjustPoint(point, elementTransform, canvas, &adjusted);
    return adjusted;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    s_RectTransformUtilityStatics.EnsureRun();
    Rect adjusted{};
    DEROZ_EXTERN(void (*)(RectTransform*, Canvas*, Rect*),
                 "DerozEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(DerozEngine.RectTransform,"
                 "DerozEngine.Canvas,DerozEngine.Rect&)")
    (rectTransform, canvas, &adjusted);
    return adjusted;
}

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, const Vector2 screenPos)
{
    s_RectTransformUtilityStatics.EnsureRun();
    // A camera that is null or no longer live takes the overlay path below.
    if (DerozEngine::Object::op_Implicit(cam))
        return cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    Vector3 origin(screenPos.x, screenPos.y, 0.0f);
    // Starts the ray 100 units behind the z = 0 plane, looking forward, so that a rectangle on
    // that plane lies ahead of it. Pixel (200, 150) gives the origin (200, 150, -100). A rectangle
    // at z = -100 or lower is not ahead of the ray and is not hit.
    origin.z -= 100.0f;
    return Ray(origin, Vector3::get_forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, const Vector2 screenPoint,
                                                              Camera* cam, Vector3* worldPoint)
{
    s_RectTransformUtilityStatics.EnsureRun();
    *worldPoint = Vector3::get_zero();
    // For an unrotated rectangle at z = 0 and overlay pixel (200, 150), the normal is (0, 0, -1),
    // the plane distance 0 and the denominator -1. The ray's origin has a dot product of 100 with
    // the normal, so enter is -100 / -1 = 100 and the hit is (200, 150, 0).
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    const Vector3 normal = rect->get_rotation() * Vector3::get_back();
    const Vector3 origin = rect->get_position();
    // The plane through the rectangle: unit normal, distance from the origin.
    const Vector3 planeNormal = Vector3::Normalize(normal);
    const float planeDistance = -Vector3::Dot(normal, origin);
    const float denominator = Vector3::Dot(ray.get_direction(), planeNormal);
    // A ray parallel to the plane gives a denominator near zero; leaving here avoids dividing by
    // it.
    if (Mathf::Approximately(denominator, 0.0f))
        return false;
    const float enter = (-Vector3::Dot(ray.get_origin(), planeNormal) - planeDistance) / denominator;
    // Rejects a plane behind the ray or exactly at its start. Written as a negated comparison, it
    // also rejects a NaN distance.
    if (!(enter > 0.0f))
        return false;
    *worldPoint = ray.GetPoint(enter);
    // The test is against the unbounded plane, so a point outside the rectangle's borders also
    // succeeds; RectangleContainsScreenPoint is the containment test.
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, const Vector2 screenPoint,
                                                              Camera* cam, Vector2* localPoint)
{
    s_RectTransformUtilityStatics.EnsureRun();
    *localPoint = Vector2::get_zero();
    Vector3 worldPoint{};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, &worldPoint))
        return false;
    // The hit lies on the rectangle's own plane, where local z is zero apart from rounding, so
    // dropping z loses nothing.
    const Vector3 local = rect->InverseTransformPoint(worldPoint);
    *localPoint = Vector2(local.x, local.y);
    return true;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, const int32_t axis, const bool keepPositioning,
                                            const bool recursive)
{
    s_RectTransformUtilityStatics.EnsureRun();
    if (!DerozEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
    {
        for (int32_t index = 0; index < rect->get_childCount(); ++index)
        {
            if (RectTransform* const child = RectChildAt(rect, index))
                FlipLayoutOnAxis(child, axis, false, true);
        }
    }

    Vector2 pivot = rect->get_pivot();
    // Mirrors the fraction within the rectangle, so 0.2 becomes 0.8. The axis is a vector index, 0
    // for x and 1 for y.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 anchoredPosition = rect->get_anchoredPosition();
    anchoredPosition.set_Item(axis, -anchoredPosition.get_Item(axis));
    rect->set_anchoredPosition(anchoredPosition);

    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Each new anchor comes from the opposite old one, so the old minimum is saved before it is
    // overwritten. Anchors 0.1 and 0.4 become 0.6 and 0.9; mirroring each in place would give 0.9
    // and 0.6, with the minimum above the maximum.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Follows the same walk as FlipLayoutOnAxis, but exchanges the axes instead of mirroring one, so a
// second identical call restores the layout.
void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, const bool keepPositioning, const bool recursive)
{
    s_RectTransformUtilityStatics.EnsureRun();
    if (!DerozEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
    {
        for (int32_t index = 0; index < rect->get_childCount(); ++index)
        {
            if (RectTransform* const child = RectChildAt(rect, index))
                FlipLayoutAxes(child, false, true);
        }
    }

    // A pivot of (0.2, 0.7) becomes (0.7, 0.2), and a size delta of (300, 100) becomes (100, 300).
    // Both change even with keepPositioning, which holds back only the three writes after the
    // return.
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}
} // namespace DerozEngine
