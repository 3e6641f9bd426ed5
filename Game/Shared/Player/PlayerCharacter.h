#pragma once

#include "Game/Shared/RunFlow/ManagerBehaviour.h"

#include "Managed/Engine/Math/Vector2.h"

namespace DerozEngine
{
class Component;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class InventoryItem;
} // namespace game

namespace game::framework
{
// The player's damage, healing and equipment members.
class PlayerCharacter final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterRunFlowMembers();

    // Managed constructor: immune to damage, active, passive.
    void Construct();

    // Engine wake: the model root child.
    void FindModelRoot();
    // Engine update: while playing (or while the tutorial runs) and not
    // passive, the body item aims at the input's aim point unless that is
    // (0, 0).
    void AimEachFrame();
    void AimBody(DerozEngine::Vector2 point);

    // While passive the character does not aim and enemies do not target it.
    bool get_Passive() const { return Passive; }
    void set_Passive(bool value) { Passive = value; }
    // Hits and damage are ignored while inactive.
    bool get_Active() const { return Active; }
    void set_Active(bool value) { Active = value; }
    float get_Armour() const { return Armour; }
    // Clamped to 0..1.
    void SetArmour(float armour);
    DerozEngine::Transform* get_ModelRoot() const { return ModelRoot; }
    DerozEngine::GameObject* get_Kind1Model() const { return Kind1Model; }
    DerozEngine::GameObject* get_Kind2Model() const { return Kind2Model; }
    // Active, passive, no run flag, no armour.
    void ResetFlags();

    // The base damage plus 15, 20 or 30 for hit kinds 1, 2 and 3 (a second
    // damage, swallowed by the 0.05 s window the first opened).
    void OnHit(int32_t kind, int32_t baseDamage);
    // Less the armour's share; health stays at 25 or more in the tutorial;
    // health 0 fails the run. Opens a 0.05 s window ignoring further damage.
    void TakeDamage(int32_t damage);
    // False without the flag, inactive or while the weapon takes no hits;
    // else the damage (truncated) and true.
    bool TakeDamageIf(bool flag, float amount);
    // Whether health less the amount stays above 0; true unchecked.
    bool WouldSurvive(bool check, float amount);
    static bool ReturnFlag(bool flag) { return flag; }
    // The scene controller ends the run as lost.
    static void FailRun();
    // One point at once and one each 0.25 s, steps points in all; false
    // while healing is blocked.
    bool HealOverTime(int32_t steps);
    void HealStep();
    void EndInvulnerability() { Invulnerable = false; }

    // Wear the item of kind 0, 1 or 2 on the weapon's anchor for it, with
    // its bought upgrades; the previous model of the kind goes. A null item
    // of kind 1 or 2 only removes the previous model.
    void EquipBody(InventoryItem* item);
    void EquipKind1(InventoryItem* item);
    void EquipKind2(InventoryItem* item);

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
