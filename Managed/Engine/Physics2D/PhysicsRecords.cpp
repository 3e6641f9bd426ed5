/*
 * Implements the accessors of collision records, ray hits, colliders and joints. Two kinds of null
 * test are used on purpose: Object::op_Inequality asks whether an engine object is still alive,
 * while a plain pointer test only finds a reference that was not set. Collision and Collision2D
 * share the helpers that pick the other body or collider, and the ControllerColliderHit getters
 * share a null check on their collider. The remaining members pass straight to the engine, with
 * structs handed over by address.
 */
#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics/CharacterController.h"
#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Collision.h"
#include "Managed/Engine/Physics/ControllerColliderHit.h"
#include "Managed/Engine/Physics/Rigidbody.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Collision2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
Rigidbody* Collider::get_attachedRigidbody()
{
    return DEROZ_EXTERN(Rigidbody * (*)(Collider*), "DerozEngine.Collider::get_attachedRigidbody()")(this);
}

Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    return DEROZ_EXTERN(Rigidbody2D * (*)(Collider2D*), "DerozEngine.Collider2D::get_attachedRigidbody()")(this);
}

Bounds Collider2D::get_bounds()
{
    // The engine writes through the pointer, so the local is zeroed first and then returned by
    // value.
    Bounds bounds{};
    DEROZ_EXTERN(void (*)(Collider2D*, Bounds*), "DerozEngine.Collider2D::INTERNAL_get_bounds(DerozEngine.Bounds&)")
    (this, &bounds);
    return bounds;
}

void EdgeCollider2D::set_points(System::ArrayOf<Vector2>* points)
{
    DEROZ_EXTERN(void (*)(EdgeCollider2D*, System::ArrayOf<Vector2>*),
                 "DerozEngine.EdgeCollider2D::set_points(DerozEngine.Vector2[])")
    (this, points);
}

void ConstantForce2D::set_relativeForce(Vector2 value)
{
    // value is a non-const copy so that its address fits the Vector2* parameter.
    DEROZ_EXTERN(void (*)(ConstantForce2D*, Vector2*),
                 "DerozEngine.ConstantForce2D::INTERNAL_set_relativeForce(DerozEngine.Vector2&)")
    (this, &value);
}

void ConstantForce2D::set_torque(const float value)
{
    DEROZ_EXTERN(void (*)(ConstantForce2D*, float), "DerozEngine.ConstantForce2D::set_torque(System.Single)")
    (this, value);
}

namespace
{
// The other body while it lives, else the collider.
Component* CollisionOther(Component* body, Component* collider)
{
    // A destroyed body counts as null here although its pointer is still set, so the choice then
    // falls to the collider. The collider is returned untested and may be null.
    return Object::op_Inequality(body, nullptr) ? body : collider;
}

// Like CollisionOther, but for callers that go on to dereference the result: a null collider with
// no live body raises the managed exception instead of crashing on a null pointer.
Component* CollisionSubject(Component* body, Component* collider)
{
    Component* const subject = CollisionOther(body, collider);
    // Only an unset reference is caught; a collider that is destroyed but still referenced passes
    // through to the call that follows.
    if (subject == nullptr)
        ThrowNullReferenceException();
    return subject;
}

// A coroutine that hands out the contacts one at a time, boxed for the untyped enumerator. The
// array pointer is a parameter, so it is kept in the coroutine frame between steps; an empty array
// yields nothing.
ManagedIterator EnumerateContacts(System::ArrayOf<ContactPoint>* contacts)
{
    for (int32_t index = 0; index < contacts->Length(); ++index)
        co_yield ManagedValueBox(ManagedClassOf<ContactPoint>(), &(*contacts)[index]);
}

// Gives the three ControllerColliderHit getters one place that raises on a null collider before
// they call through it.
Collider* ColliderOfHit(Collider* collider)
{
    if (collider == nullptr)
        ThrowNullReferenceException();
    return collider;
}
} // namespace

Transform* Collision2D::get_transform()
{
    return CollisionSubject(m_Rigidbody, m_Collider)->get_transform();
}

GameObject* Collision2D::get_gameObject()
{
    return CollisionSubject(m_Rigidbody, m_Collider)->get_gameObject();
}

System::Collections::IEnumerator* Collision::GetEnumerator() const
{
    // The check stands outside the coroutine, so a null array raises from GetEnumerator itself and
    // not at some later step.
    if (m_Contacts == nullptr)
        ThrowNullReferenceException();
    return EnumerateContacts(m_Contacts);
}

Transform* Collision::get_transform() const
{
    return CollisionSubject(m_Rigidbody, m_Collider)->get_transform();
}

GameObject* Collision::get_gameObject() const
{
    return CollisionSubject(m_Rigidbody, m_Collider)->get_gameObject();
}

// Uses CollisionOther directly, so unlike get_transform and get_gameObject it can answer null
// without raising.
Component* Collision::get_other() const
{
    return CollisionOther(m_Rigidbody, m_Collider);
}

Rigidbody* ControllerColliderHit::get_rigidbody() const
{
    return ColliderOfHit(m_Collider)->get_attachedRigidbody();
}

GameObject* ControllerColliderHit::get_gameObject() const
{
    return ColliderOfHit(m_Collider)->get_gameObject();
}

Transform* ControllerColliderHit::get_transform() const
{
    return ColliderOfHit(m_Collider)->get_transform();
}

Vector2 BoxCollider2D::get_size()
{
    Vector2 size{};
    DEROZ_EXTERN(void (*)(BoxCollider2D*, Vector2*),
                 "DerozEngine.BoxCollider2D::INTERNAL_get_size(DerozEngine.Vector2&)")
    (this, &size);
    return size;
}

void Joint2D::set_connectedBody(Rigidbody2D* body)
{
    DEROZ_EXTERN(void (*)(Joint2D*, Rigidbody2D*), "DerozEngine.Joint2D::set_connectedBody(DerozEngine.Rigidbody2D)")
    (this, body);
}

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // The live test comes first because a destroyed collider must not be asked for its body; a
    // miss, with its null collider, ends in the same null.
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_attachedRigidbody();
    return nullptr;
}

Transform* RaycastHit2D::get_transform() const
{
    // The body goes first, so a hit on a child collider answers the transform of the object that
    // moves. The collider is tested again below because a null body may mean either no live
    // collider or a live one without a body.
    Rigidbody2D* const body = get_rigidbody();
    if (Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

System::String* Ray::ToString() const
{
    // The formatter reads two Vector3 values starting at m_Origin, stepping by sizeof(Vector3).
    // Any further field or padding in Ray would change its size and fail this check at compile
    // time.
    static_assert(sizeof(Vector3) * 2 == sizeof(Ray), "origin and direction are adjacent");
    return FormatBoxedValues(kRayFormatText, ManagedClassOf<Vector3>(), &m_Origin, 2, sizeof(Vector3));
}
} // namespace DerozEngine
