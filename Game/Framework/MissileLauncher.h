#pragma once

#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
} // namespace game

namespace game::framework
{
// The missile-launcher item model: a salvo of homing missiles at the
// priority enemies first, then at the targetable enemies nearest the player.
class MissileLauncher final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kPriorityWaveSpacing = 0.3f;
    static constexpr float kWaveSpacing = 0.2f;
    static constexpr float kShotSpacing = 0.1f;

    // Managed constructor: three missiles.
    void Construct();
    // Engine wake: its sound effect.
    void Awake();
    // Kind 3: boosted missiles; kind 2: four more; kind 1: two more.
    void ApplyUpgrade(gameplay::ShopEntry* upgrade) override;
    // Schedules the salvo; false without any enemy to aim at, or while the
    // tutorial holds fire.
    bool Fire();
    bool Activate(DerozEngine::Vector2 point) override
    {
        (void)point;
        return Fire();
    }
    // One missile from the launch point at the target.
    void Launch(DerozEngine::Transform* target);

    DerozEngine::GameObject* missilePrefab;
    DerozEngine::Transform* launchPoint;
    SoundEffect* launchSound;
    int32_t missileCount;
    bool boosted;
};

// One scheduled missile of a salvo.
class MissileShot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    MissileLauncher* launcher;
    DerozEngine::Transform* target;
};
} // namespace game::framework
