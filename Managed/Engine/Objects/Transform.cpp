/*
 * Moves, turns, parents and enumerates transforms by forwarding to the engine, which holds the
 * actual state; nothing is cached here, so each read is a fresh call. Structs cross that border by
 * address: getters receive a local to fill and setters pass their own copy. Axes and Euler angles
 * are computed on this side from the world rotation, as are the turned rotations and positions of
 * the rotate calls before they are written back. Children are walked by index through a small
 * heap-allocated enumerator.
 */
#include "Managed/Engine/Objects/Transform.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
namespace
{
constexpr const char* kParentRectTransformWarningText =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with "
    "the worldPositionStays argument set to false. This will retain local orientation and scale rather than world "
    "orientation and scale, which can prevent common UI scaling issues.";

// The INTERNAL_ getters write to an out-parameter; the setters take the
// value by address.
template <class Value>
Value GetThroughOut(void (*extern_)(Transform*, Value*), Transform* self)
{
    // The local lives only until this returns, so the extern must finish writing before it hands
    // back control and may not keep the address.
    Value value{};
    extern_(self, &value);
    return value;
}
} // namespace

Vector3 Transform::get_position()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                                      "DerozEngine.Transform::INTERNAL_get_position(DerozEngine.Vector3&)"),
                         this);
}

Vector3 Transform::get_localPosition()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                                      "DerozEngine.Transform::INTERNAL_get_localPosition(DerozEngine.Vector3&)"),
                         this);
}

Quaternion Transform::get_rotation()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Quaternion*),
                                      "DerozEngine.Transform::INTERNAL_get_rotation(DerozEngine.Quaternion&)"),
                         this);
}

void Transform::set_rotation(Quaternion value)
{
    // The address is that of the by-value parameter, so the caller's quaternion cannot change
    // through it. The parameter is left non-const because the engine's signature takes a plain
    // pointer.
    DEROZ_EXTERN(void (*)(Transform*, Quaternion*),
                 "DerozEngine.Transform::INTERNAL_set_rotation(DerozEngine.Quaternion&)")
    (this, &value);
}

Quaternion Transform::get_localRotation()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Quaternion*),
                                      "DerozEngine.Transform::INTERNAL_get_localRotation(DerozEngine.Quaternion&)"),
                         this);
}

void Transform::set_localRotation(Quaternion value)
{
    DEROZ_EXTERN(void (*)(Transform*, Quaternion*),
                 "DerozEngine.Transform::INTERNAL_set_localRotation(DerozEngine.Quaternion&)")
    (this, &value);
}

Vector3 Transform::get_localScale()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                                      "DerozEngine.Transform::INTERNAL_get_localScale(DerozEngine.Vector3&)"),
                         this);
}

void Transform::set_localScale(Vector3 value)
{
    DEROZ_EXTERN(void (*)(Transform*, Vector3*), "DerozEngine.Transform::INTERNAL_set_localScale(DerozEngine.Vector3&)")
    (this, &value);
}

Vector3 Transform::get_eulerAngles()
{
    // The angles are worked out from the quaternion, not remembered. Setting y to 370 stores the
    // same orientation as 10, so a read need not return the numbers last set.
    return get_rotation().get_eulerAngles();
}

void Transform::set_eulerAngles(const Vector3 value)
{
    set_rotation(Quaternion::Euler(value));
}

Vector3 Transform::get_right()
{
    return get_rotation() * Vector3::get_right();
}

Vector3 Transform::get_forward()
{
    return get_rotation() * Vector3::get_forward();
}

void Transform::set_parent(Transform* value)
{
    // The test uses the object's runtime class, so it also catches classes derived from
    // RectTransform when called through a plain Transform pointer. It only warns: the parent is
    // set below in either case.
    if (ManagedIsAssignableTo(GetManagedClass(), RectTransform::s_Class))
        Debug::LogWarning(System::String::NewUtf8(kParentRectTransformWarningText), this);
    set_parentInternal(value);
}

void Transform::Rotate(const Vector3 eulerAngles, const Space relativeTo)
{
    // The same quaternion serves both frames; the side it is multiplied on decides which axes it
    // turns about. After a 90 degree turn about y, the object's own x axis lies along the world z
    // axis, so a further x turn gives different results for Self and World.
    const Quaternion rotation = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        // On the right of the local rotation, the turn is applied first and so acts about the
        // object's own axes.
        set_localRotation(get_localRotation() * rotation);
        return;
    }
    // r * (r^-1 * q * r), reading the world rotation once per use.
    const Quaternion inverse = Quaternion::Inverse(get_rotation());
    const Quaternion turned = inverse * rotation;
    const Quaternion local = turned * get_rotation();
    // The world rotation and its inverse cancel, leaving rotation * get_rotation(): the new turn
    // comes after the present one, about world axes. All reads precede this single write, so every
    // factor sees the same orientation.
    set_rotation(get_rotation() * local);
}

void Transform::Rotate(const Vector3 axis, const float angle, const Space relativeTo)
{
    // RotateAroundInternal gets a world axis, so an axis given in the object's own frame is
    // converted first. A value other than Self leaves the axis as it is.
    const Vector3 worldAxis = relativeTo == Space::Self ? get_transform()->TransformDirection(axis) : axis;
    // Callers give degrees and the internal call takes radians: 180 becomes about 3.1416.
    RotateAroundInternal(worldAxis, angle * Quaternion::kDegreesToRadians);
}

void Transform::RotateAround(const Vector3 point, const Vector3 axis, const float angle)
{
    const Vector3 position = get_position();
    const Quaternion rotation = Quaternion::AngleAxis(angle, axis);
    // The offset from the pivot is turned and added back to it. With point (1,0,0), position
    // (3,0,0) and 180 degrees about y, the offset (2,0,0) becomes (-2,0,0) and the new position is
    // (-1,0,0).
    set_position(point + rotation * (position - point));
    // Moving alone would leave the orientation unchanged; the same turn applied here keeps the
    // object's same side towards the pivot. AngleAxis above took degrees, this call needs radians.
    RotateAroundInternal(axis, angle * Quaternion::kDegreesToRadians);
}

Transform* Transform::get_parentInternal()
{
    return DEROZ_EXTERN(Transform * (*)(Transform*), "DerozEngine.Transform::get_parentInternal()")(this);
}

void Transform::set_parentInternal(Transform* value)
{
    DEROZ_EXTERN(void (*)(Transform*, Transform*), "DerozEngine.Transform::set_parentInternal(DerozEngine.Transform)")
    (this, value);
}

void Transform::SetParent(Transform* parent, const bool worldPositionStays)
{
    DEROZ_EXTERN(void (*)(Transform*, Transform*, bool),
                 "DerozEngine.Transform::SetParent(DerozEngine.Transform,System.Boolean)")
    (this, parent, worldPositionStays);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Matrix4x4*),
                                      "DerozEngine.Transform::INTERNAL_get_worldToLocalMatrix(DerozEngine.Matrix4x4&)"),
                         this);
}

void Transform::RotateAroundInternal(Vector3 axis, const float angle)
{
    DEROZ_EXTERN(void (*)(Transform*, Vector3*, float),
                 "DerozEngine.Transform::INTERNAL_CALL_RotateAroundInternal(DerozEngine.Transform,DerozEngine.Vector3&,"
                 "System.Single)")
    (this, &axis, angle);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    Vector3 result{};
    DEROZ_EXTERN(void (*)(Transform*, Vector3*, Vector3*),
                 "DerozEngine.Transform::INTERNAL_CALL_TransformDirection(DerozEngine.Transform,DerozEngine.Vector3&,"
                 "DerozEngine.Vector3&)")
    (this, &direction, &result);
    return result;
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    Vector3 result{};
    DEROZ_EXTERN(void (*)(Transform*, Vector3*, Vector3*),
                 "DerozEngine.Transform::INTERNAL_CALL_TransformPoint(DerozEngine.Transform,DerozEngine.Vector3&,"
                 "DerozEngine.Vector3&)")
    (this, &position, &result);
    return result;
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    Vector3 result{};
    DEROZ_EXTERN(void (*)(Transform*, Vector3*, Vector3*),
                 "DerozEngine.Transform::INTERNAL_CALL_InverseTransformPoint(DerozEngine.Transform,"
                 "DerozEngine.Vector3&,DerozEngine.Vector3&)")
    (this, &position, &result);
    return result;
}

int32_t Transform::get_childCount()
{
    return DEROZ_EXTERN(int32_t(*)(Transform*), "DerozEngine.Transform::get_childCount()")(this);
}

Transform* Transform::GetChild(const int32_t index)
{
    return DEROZ_EXTERN(Transform * (*)(Transform*, int32_t), "DerozEngine.Transform::GetChild(System.Int32)")(this,
                                                                                                               index);
}

void Transform::SetAsFirstSibling()
{
    DEROZ_EXTERN(void (*)(Transform*), "DerozEngine.Transform::SetAsFirstSibling()")(this);
}

void Transform::SetSiblingIndex(const int32_t index)
{
    DEROZ_EXTERN(void (*)(Transform*, int32_t), "DerozEngine.Transform::SetSiblingIndex(System.Int32)")(this, index);
}

Transform* Transform::Find(System::String* name)
{
    return DEROZ_EXTERN(Transform * (*)(Transform*, System::String*),
                        "DerozEngine.Transform::Find(System.String)")(this, name);
}

bool Transform::IsChildOf(Transform* parent)
{
    return DEROZ_EXTERN(bool (*)(Transform*, Transform*),
                        "DerozEngine.Transform::IsChildOf(DerozEngine.Transform)")(this, parent);
}

System::Collections::IEnumerator* Transform::GetEnumerator()
{
    return Enumerator::New(this);
}

Transform::Enumerator* Transform::Enumerator::New(Transform* outer)
{
    Enumerator* const enumerator = ManagedNew<Enumerator>();
    enumerator->m_Outer = outer;
    // One before the first child, because MoveNext steps before it tests.
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

bool Transform::Enumerator::MoveNext()
{
    // With two children the index runs 0, 1, then 2, where the result turns false. Detaching the
    // current child in mid-loop moves later siblings down one place, so the next step passes over
    // one of them; loops that detach children should go by index from the end.
    const int32_t childCount = m_Outer->get_childCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < childCount;
}

System::Object* Transform::Enumerator::get_Current()
{
    // Valid only after MoveNext returned true: before the first step the index is -1, and after
    // the last it equals the child count.
    return m_Outer->GetChild(m_CurrentIndex);
}
} // namespace DerozEngine
