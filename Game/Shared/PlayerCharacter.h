#pragma once

#include "Game/Shared/ManagerBehaviour.h"

namespace DerozEngine
{
class Component;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game::framework
{
// The player's damage, healing and equipment members.
class PlayerCharacter final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: immune to damage, active, passive.
    void Construct();

    // While passive the character does not aim and enemies do not target it.
    bool get_Passive() const { return Passive; }
    void set_Passive(bool value) { Passive = value; }
    // Hits and damage are ignored while inactive.
    void set_Active(bool value) { Active = value; }
    // The base damage plus 15, 20 or 30 for hit kinds 1, 2 and 3 (a second
    // damage, swallowed by the 0.05 s window the first opened).
    void OnHit(int32_t kind, int32_t baseDamage);
    bool TakeDamageIf(bool flag, float amount);
    // Clamped to 0..1.
    void SetArmour(float armour);

    bool DamageImmune;
    DerozEngine::Transform* ModelRoot;
    DerozEngine::Component* BodyController;
    DerozEngine::GameObject* Kind2Model;
    DerozEngine::GameObject* Kind1Model;
    float Armour;
    bool Active;
    bool Passive;
    bool RunFlag;
    bool HealBlocked;
    bool Invulnerable;
};
} // namespace game::framework
