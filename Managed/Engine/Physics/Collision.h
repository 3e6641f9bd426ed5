#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace DerozEngine
{
class Collider;
class Component;
class GameObject;
class Rigidbody;
class Transform;

// One contact of a 3D collision as its receiver sees it: the normal points
// from the other collider towards the receiver. Colliders are named by
// instance ID (0 for none), so the record holds no references.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
};

// The record a script's 3D collision message receives, made and filled by
// the engine for one message call; scripts may keep it.
class Collision final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor does nothing: the engine fills the fields.
    void Construct() {}

    Vector3 get_impulse() const { return m_Impulse; }
    // The receiver's velocity relative to the other's; the impact velocity is
    // the same value.
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Vector3 get_impactVelocity() const { return m_RelativeVelocity; }
    // The other object's body (null when it has none) and collider.
    Rigidbody* get_rigidbody() const { return m_Rigidbody; }
    Collider* get_collider() const { return m_Collider; }
    System::ArrayOf<ContactPoint>* get_contacts() const { return m_Contacts; }
    // Boxed contacts in array order; no contacts array raises
    // NullReferenceException.
    System::Collections::IEnumerator* GetEnumerator() const;
    // Of the other body while it lives, else of the collider; neither raises
    // NullReferenceException.
    Transform* get_transform() const;
    GameObject* get_gameObject() const;
    // The other body while it lives, else the collider (possibly null).
    Component* get_other() const;
    // Always zero: the engine reports no force sums.
    Vector3 get_impactForceSum() const { return Vector3(0.0f, 0.0f, 0.0f); }

    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Rigidbody* m_Rigidbody;
    Collider* m_Collider;
    System::ArrayOf<ContactPoint>* m_Contacts;
};
} // namespace DerozEngine
