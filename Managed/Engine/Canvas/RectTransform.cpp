/*
 * Reads and writes a UI rectangle's stored vectors through engine calls and does the edge, corner
 * and sizing arithmetic on top of them. The vector getters share one helper that supplies the
 * result buffer, while the setters pass the address of their own by-value parameter. The edge and
 * size methods hold no state: they read the vectors, work out new ones and store them through the
 * same setters. The only data kept here is the static delegate that SendReapplyDrivenProperties
 * calls.
 */
#include "Managed/Engine/Canvas/RectTransform.h"

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
namespace
{
constexpr const char* kLocalCornersArrayText =
    "Calling GetLocalCorners with an array that is null or has less than 4 elements.";
constexpr const char* kWorldCornersArrayText =
    "Calling GetWorldCorners with an array that is null or has less than 4 elements.";

using RectVectorCall = void (*)(RectTransform*, Vector2*);

// The engine getters return nothing and write through a pointer, so this gives them a zeroed local
// and hands it back by value. The function type and the name given to DEROZ_EXTERN have to agree,
// since the compiler cannot check one against the other.
Vector2 ReadRectVector(const RectVectorCall call, RectTransform* self)
{
    Vector2 value{};
    call(self, &value);
    return value;
}
} // namespace

void ReapplyDrivenProperties::Invoke(RectTransform* driven)
{
    // The delegate takes its arguments as an array of pointers; a reference argument is stored as
    // the object pointer itself, not as the address of a variable holding it.
    void* arguments[] = {driven};
    DynamicInvoke(arguments);
}

Rect RectTransform::get_rect()
{
    Rect value{};
    DEROZ_EXTERN(void (*)(RectTransform*, Rect*), "DerozEngine.RectTransform::INTERNAL_get_rect(DerozEngine.Rect&)")
    (this, &value);
    return value;
}

Vector2 RectTransform::get_anchorMin()
{
    return ReadRectVector(
        DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_get_anchorMin(DerozEngine.Vector2&)"), this);
}

void RectTransform::set_anchorMin(Vector2 value)
{
    DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_set_anchorMin(DerozEngine.Vector2&)")
    (this, &value);
}

Vector2 RectTransform::get_anchorMax()
{
    return ReadRectVector(
        DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_get_anchorMax(DerozEngine.Vector2&)"), this);
}

void RectTransform::set_anchorMax(Vector2 value)
{
    DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_set_anchorMax(DerozEngine.Vector2&)")
    (this, &value);
}

Vector2 RectTransform::get_anchoredPosition()
{
    return ReadRectVector(
        DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_get_anchoredPosition(DerozEngine.Vector2&)"),
        this);
}

void RectTransform::set_anchoredPosition(Vector2 value)
{
    DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_set_anchoredPosition(DerozEngine.Vector2&)")
    (this, &value);
}

Vector2 RectTransform::get_sizeDelta()
{
    return ReadRectVector(
        DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_get_sizeDelta(DerozEngine.Vector2&)"), this);
}

void RectTransform::set_sizeDelta(Vector2 value)
{
    DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_set_sizeDelta(DerozEngine.Vector2&)")
    (this, &value);
}

Vector2 RectTransform::get_pivot()
{
    return ReadRectVector(
        DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_get_pivot(DerozEngine.Vector2&)"), this);
}

void RectTransform::set_pivot(Vector2 value)
{
    DEROZ_EXTERN(RectVectorCall, "DerozEngine.RectTransform::INTERNAL_set_pivot(DerozEngine.Vector2&)")
    (this, &value);
}

// The current lower-left offset is anchored position minus size times pivot, and the difference to
// the requested value is taken off the size. With position 0, size 100 and pivot 0.5 the edges are
// -50 and 50; a value of -30 gives a difference of 20, size 80 and position 10, so the edges
// become -30 and 50.
void RectTransform::set_offsetMin(const Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 offset = value - (anchored - Vector2::Scale(size, pivot));
    set_sizeDelta(get_sizeDelta() - offset);
    const Vector2 position = get_anchoredPosition();
    // Shrinking acts around the pivot, so the position moves by the share of the change lying
    // beyond the pivot; without this step the upper-right edge would move too.
    set_anchoredPosition(position + Vector2::Scale(offset, Vector2::get_one() - get_pivot()));
}

// Mirror of set_offsetMin: the difference is added to the size, and the position moves by the
// pivot's share of it. With position 0, size 100 and pivot 0.25 the edges are -25 and 75; a value
// of 95 gives size 120 and position 5, so the edges become -25 and 95.
void RectTransform::set_offsetMax(const Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 offset = value - (anchored + Vector2::Scale(size, Vector2::get_one() - pivot));
    set_sizeDelta(get_sizeDelta() + offset);
    const Vector2 position = get_anchoredPosition();
    set_anchoredPosition(position + Vector2::Scale(offset, get_pivot()));
}

void RectTransform::GetLocalCorners(System::ArrayOf<Vector3>* corners)
{
    // The null test has to come first because Length is read from the array. Longer arrays are
    // accepted, and only their first four elements are written.
    if (corners == nullptr || corners->Length() < 4)
    {
        Debug::LogError(System::String::NewUtf8(kLocalCornersArrayText));
        return;
    }
    // A rectangle at (-50, -20) of 100 by 40 gives (-50, -20), (-50, 20), (50, 20) and (50, -20).
    const Rect rect = get_rect();
    const float xMin = rect.get_x();
    const float yMin = rect.get_y();
    const float xMax = xMin + rect.get_width();
    const float yMax = yMin + rect.get_height();
    (*corners)[0] = Vector3(xMin, yMin, 0.0f);
    (*corners)[1] = Vector3(xMin, yMax, 0.0f);
    (*corners)[2] = Vector3(xMax, yMax, 0.0f);
    (*corners)[3] = Vector3(xMax, yMin, 0.0f);
}

void RectTransform::GetWorldCorners(System::ArrayOf<Vector3>* corners)
{
    // Checked here as well as in GetLocalCorners, because that method merely returns on a bad
    // array and the loop below would still index it.
    if (corners == nullptr || corners->Length() < 4)
    {
        Debug::LogError(System::String::NewUtf8(kWorldCornersArrayText));
        return;
    }
    // The caller's array doubles as working space: it receives the local corners first, then each
    // is replaced by its world position, so the corner order carries over.
    GetLocalCorners(corners);
    Transform* const transform = get_transform();
    for (int32_t index = 0; index < 4; ++index)
        (*corners)[index] = transform->TransformPoint((*corners)[index]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(const Edge edge, const float inset, const float size)
{
    // Index 1 selects y for the vertical edges and 0 selects x; the other component of every
    // vector is written back as it was read.
    const int32_t axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    // The far side of the axis (right or top).
    const bool farEnd = edge == Edge::Right || edge == Edge::Top;
    const float end = farEnd ? 1.0f : 0.0f;

    Vector2 anchor = get_anchorMin();
    anchor.set_Item(axis, end);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.set_Item(axis, end);
    set_anchorMax(anchor);

    // With both anchors on the same edge the parent's extent adds nothing, so the size delta along
    // this axis is the size itself.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const Vector2 pivot = get_pivot();
    // The anchored position locates the pivot relative to the edge, and insets point inwards,
    // hence negative from the far edge. With inset 10, size 100 and pivot 0.5, the right edge
    // gives -60 (spanning -110 to -10) and the left edge gives 60 (spanning 10 to 110).
    if (farEnd)
        position.set_Item(axis, -inset - (1.0f - pivot.get_Item(axis)) * size);
    else
        position.set_Item(axis, pivot.get_Item(axis) * size + inset);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(const Axis axis, const float size)
{
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    const float parentExtent = parentSize.get_Item(index);
    const float anchorMax = get_anchorMax().get_Item(index);
    const float anchorMin = get_anchorMin().get_Item(index);
    // The size is the parent's extent between the anchors plus the size delta, solved here for the
    // delta. For a parent of 400, anchors 0.25 and 0.75 and a size of 300, the delta is 300 - 200
    // = 100. Where GetParentSize yields zero, the delta equals the size.
    sizeDelta.set_Item(index, size - parentExtent * (anchorMax - anchorMin));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Transform* const parent = get_parent();
    // The class test must precede the static_cast, as a parent may be a plain transform; the later
    // op_Implicit test turns away a wrapper that is no longer live.
    if (parent == nullptr || !ManagedIsAssignableTo(parent->GetManagedClass(), RectTransform::s_Class))
        return Vector2::get_zero();
    RectTransform* const rectParent = static_cast<RectTransform*>(parent);
    if (!Object::op_Implicit(rectParent))
        return Vector2::get_zero();
    const Rect rect = rectParent->get_rect();
    return Vector2(rect.get_width(), rect.get_height());
}

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* handler)
{
    // Combine returns the joined delegate instead of changing the old one, so its result has to be
    // stored back.
    reapplyDrivenProperties =
        ManagedCastChecked<ReapplyDrivenProperties*>(System::Delegate::Combine(reapplyDrivenProperties, handler));
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* handler)
{
    reapplyDrivenProperties =
        ManagedCastChecked<ReapplyDrivenProperties*>(System::Delegate::Remove(reapplyDrivenProperties, handler));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // The field is null before the first handler is added and again once the last one is removed.
    if (reapplyDrivenProperties != nullptr)
        reapplyDrivenProperties->Invoke(driven);
}
} // namespace DerozEngine
