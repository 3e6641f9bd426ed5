#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One contact of a 2D collision as its receiver sees it: the normal points
// from the other collider towards the receiver.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    // The other collider, then the receiver's own.
    Collider2D* m_Collider;
    Collider2D* m_OtherCollider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    Collider2D* get_collider() const { return m_Collider; }
    Collider2D* get_otherCollider() const { return m_OtherCollider; }
};

// The record a script's 2D collision message receives, made and filled by
// the engine for one message call; scripts may keep it.
class Collision2D final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor does nothing: the engine fills the fields.
    void Construct() {}

    bool get_enabled() const { return m_Enabled; }
    // The other object's body (null when it has none) and collider.
    Rigidbody2D* get_rigidbody() const { return m_Rigidbody; }
    Collider2D* get_collider() const { return m_Collider; }
    System::ArrayOf<ContactPoint2D>* get_contacts() const { return m_Contacts; }
    // The receiver's velocity relative to the other's.
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    // Of the other body while it lives, else of the collider; neither raises
    // NullReferenceException.
    Transform* get_transform();
    GameObject* get_gameObject();

    Rigidbody2D* m_Rigidbody;
    Collider2D* m_Collider;
    System::ArrayOf<ContactPoint2D>* m_Contacts;
    Vector2 m_RelativeVelocity;
    bool m_Enabled;
};
} // namespace DerozEngine
