#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// A trigger area that hurts what enters it, at most once per cooldown; with
// the player's team it never hurts player-side actors.
class DamageZone final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 1 damage, 0.25 s cooldown, off.
    void Construct();

    bool get_Enabled() const { return zoneEnabled; }
    void set_Enabled(bool value) { zoneEnabled = value; }
    float get_Damage() const { return zoneDamage; }
    void set_Damage(float value) { zoneDamage = value; }
    // Engine trigger message: Hurt the other collider's object.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    // Unless off or cooling down: the first damageable of the object or its
    // children takes the zone's damage; a hit starts the cooldown. Objects
    // exempt from damage are passed over.
    void Hurt(DerozEngine::GameObject* touched);
    void EndCooldown() { coolingDown = false; }

    bool zoneEnabled;
    float zoneDamage;
    bool coolingDown;
    float cooldown;
};
} // namespace game::gameplay
