#pragma once

#include "Game/Shared/Actor.h"

namespace DerozEngine
{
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
    void set_HoverAtTargetHeight(bool value) { hoverAtTargetHeight = value; }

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
