#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a character controller's move hit, made and filled by the engine for
// one message call.
class ControllerColliderHit final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor does nothing: the engine fills the fields.
    void Construct() {}

    CharacterController* get_controller() const { return m_Controller; }
    Collider* get_collider() const { return m_Collider; }
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
    // Through the collider; a record without one raises
    // NullReferenceException.
    Rigidbody* get_rigidbody() const;
    GameObject* get_gameObject() const;
    Transform* get_transform() const;
    bool get_push() const { return m_Push != 0; }
    void set_push(const bool value) { m_Push = value ? 1 : 0; }

    CharacterController* m_Controller;
    Collider* m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;
};
} // namespace DerozEngine
