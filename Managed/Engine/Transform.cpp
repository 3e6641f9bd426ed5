/*
 * Forwards each transform operation to the engine by a textual method signature. Nothing is stored
 * on this side, so each read is a fresh engine call and a write is visible to the next read
 * without any refresh. Vectors, quaternions and matrices cross by address, while numbers, flags
 * and object pointers cross directly. Each signature text has to agree with the function type
 * beside it, since the compiler cannot check one against the other.
 */
#include "Managed/Engine/Transform.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace
{
// The INTERNAL_ getters write to an out-parameter; the setters take the
// value by address.
template <class Value>
Value GetThroughOut(void (*extern_)(Transform*, Value*), Transform* self)
{
    // Value-initialised, so the result has defined contents even before the engine writes to it.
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

// The parameter is a local copy, not const, because the engine function takes a plain pointer.
// That address is good only for the duration of the call.
void Transform::set_position(Vector3 value)
{
    DEROZ_EXTERN(void (*)(Transform*, Vector3*), "DerozEngine.Transform::INTERNAL_set_position(DerozEngine.Vector3&)")
    (this, &value);
}

// Relative to the parent, so the result can differ from get_position as soon as there is a parent.
Vector3 Transform::get_localPosition()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                                      "DerozEngine.Transform::INTERNAL_get_localPosition(DerozEngine.Vector3&)"),
                         this);
}

void Transform::set_localPosition(Vector3 value)
{
    DEROZ_EXTERN(void (*)(Transform*, Vector3*),
                 "DerozEngine.Transform::INTERNAL_set_localPosition(DerozEngine.Vector3&)")
    (this, &value);
}

Quaternion Transform::get_rotation()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Quaternion*),
                                      "DerozEngine.Transform::INTERNAL_get_rotation(DerozEngine.Quaternion&)"),
                         this);
}

// Differs from set_localRotation only in the engine function it names, as both take the same type;
// mixing up the two texts would compile and turn the object in the wrong space.
void Transform::set_rotation(Quaternion value)
{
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

Transform* Transform::get_parentInternal()
{
    return DEROZ_EXTERN(Transform * (*)(Transform*), "DerozEngine.Transform::get_parentInternal()")(this);
}

// A separate engine entry from SetParent, without the worldPositionStays choice; the set_parent
// property comes through here.
void Transform::set_parentInternal(Transform* value)
{
    DEROZ_EXTERN(void (*)(Transform*, Transform*), "DerozEngine.Transform::set_parentInternal(DerozEngine.Transform)")
    (this, value);
}

// With worldPositionStays true, the object keeps its place in the world and its local values are
// adapted to the new parent; with false, the local values are kept and the object may move.
void Transform::SetParent(Transform* parent, const bool worldPositionStays)
{
    DEROZ_EXTERN(void (*)(Transform*, Transform*, bool),
                 "DerozEngine.Transform::SetParent(DerozEngine.Transform,System.Boolean)")
    (this, parent, worldPositionStays);
}

// Read by the same out-parameter route as the vectors, only with a larger value. The matrix is a
// copy and does not follow later movement.
Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return GetThroughOut(DEROZ_EXTERN(void (*)(Transform*, Matrix4x4*),
                                      "DerozEngine.Transform::INTERNAL_get_worldToLocalMatrix(DerozEngine.Matrix4x4&)"),
                         this);
}

// The axis goes by address but the angle by value, so this signature mixes both forms.
void Transform::RotateAroundInternal(Vector3 axis, const float angle)
{
    DEROZ_EXTERN(void (*)(Transform*, Vector3*, float),
                 "DerozEngine.Transform::INTERNAL_CALL_RotateAroundInternal(DerozEngine.Transform,DerozEngine.Vector3&,"
                 "System.Single)")
    (this, &axis, angle);
}

// Input and output are both vector addresses, with the input first. Swapping them would compile,
// yet return the untouched zero vector.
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

// Undoes TransformPoint: it takes a world position and returns it in this transform's local space.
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

// The index is handed over as given, so any range handling is the engine's. It counts direct
// children, from 0 to get_childCount() - 1.
Transform* Transform::GetChild(const int32_t index)
{
    return DEROZ_EXTERN(Transform * (*)(Transform*, int32_t), "DerozEngine.Transform::GetChild(System.Int32)")(this,
                                                                                                               index);
}

void Transform::SetAsFirstSibling()
{
    DEROZ_EXTERN(void (*)(Transform*), "DerozEngine.Transform::SetAsFirstSibling()")(this);
}

// Changes the order among the children of one parent, so an index kept for GetChild on that parent
// can name another child afterwards. SetAsFirstSibling has the same effect.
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
} // namespace DerozEngine
