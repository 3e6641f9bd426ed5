#pragma once

#include "Game/Shared/Actors/Actor.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
class Animator;
class Transform;
} // namespace DerozEngine

namespace game
{
class InventoryItem;
class ItemData;
class WeaponLauncher;
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// The actor that carries a weapon and fires it in timed bursts while engaged
// (fireInterval seconds of firing, then burstCooldown seconds of pause); in
// mode 4 it hovers near the right edge of the view.
class ArmedActor : public Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: these fields' values, then the actor's.
    void Construct();

    void Setup() override;
    void Begin() override;
    void Tick() override;
    bool Move() override;
    // Slots appended after the actor's.
    virtual void ApplyModifiers(System::ArrayOf<gameplay::ShopEntry*>* entries);
    // The flag is not read.
    virtual void FireAt(bool flag, DerozEngine::Vector2 point);
    virtual void OnArmedTick() {}

    // The hover point takes the player's height (true) or a random one.
    bool get_HoverAtTargetHeight() const { return hoverAtTargetHeight; }
    void set_HoverAtTargetHeight(bool value) { hoverAtTargetHeight = value; }

    // The item's model on the mount with its launcher firing for the team; a
    // missing item leaves the actor unarmed.
    void EquipWeapon(ItemData* item);
    // Speed -5 keeps the current speed.
    void SetMovement(int32_t mode, float newSpeed);
    // The target object: kept unless reset or on the actor's own team; else
    // the player for hostile actors, the pool's registered target for the
    // player's side.
    DerozEngine::GameObject* FindTarget(bool reset);
    void ForgetTarget() { FindTarget(true); }
    // fireInterval seconds of shots, then burstCooldown seconds of pause,
    // while engaged and inside the view horizontally.
    void UpdateFiring();
    void EndBurst() { bursting = false; }
    // A hostile actor changes to the player's side for 25 s.
    void Defect();
    void DieNow() { Die(0); }
    float GetAccuracy() const;
    static bool HasAnimatorParameter(System::String* name, DerozEngine::Animator* animator);
    // A second after the call, the per-frame hook runs when asked to later.
    void ScheduleTickHook();
    void EnableTickHook();
    void ComputeHoverPoint();
    void EndHover() { hovering = false; }

    ItemData* weaponItem;
    DerozEngine::Transform* weaponMount;
    float accuracy;
    float burstCooldown;
    float fireInterval;
    bool movesWhileEngaged;
    bool aimsAtTarget;
    bool engagesByHeight;
    InventoryItem* weaponInventoryItem;
    DerozEngine::Transform* defectMarker;
    WeaponLauncher* weapon;
    DerozEngine::Vector3 hoverTarget;
    bool engaged;
    float fireTimer;
    bool bursting;
    float engageRange;
    bool hovering;
    DerozEngine::Vector2 fixedHoverPoint;
    bool hoverAtTargetHeight;
    DerozEngine::GameObject* weaponInstance;
    bool tickHookEnabled;
    bool enableTickHookLater;
    bool holdFire;
    bool fireOnlyInAttackState;
};
} // namespace game
