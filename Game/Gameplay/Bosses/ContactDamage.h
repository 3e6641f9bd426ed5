#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// A hostile part of the boss that hurts what it touches, then waits 0.25 s.
class ContactDamage final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kRearmSeconds = 0.25f;

    // Managed constructor: armed, 2 damage.
    void Construct();

    // Engine trigger message: Hurt the other collider's object.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    // While armed: the first damageable of the object or its children takes
    // the damage from team 1; re-armed 0.25 s later.
    void Hurt(DerozEngine::GameObject* touched);
    void Rearm() { armed = true; }

    bool armed;
    float contactDamage;
};
} // namespace game::gameplay
