#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class Actor;
class Projectile;

namespace gameplay
{
// The boss's two-barrelled turret: a shot from the first muzzle at the
// player, and a second from the other muzzle a second later while the boss
// still lives, the first shot aimed again with it.
class TwinMuzzleTurret final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kSecondShotDelay = 1.0f;
    static constexpr int32_t kHostileTeam = 1;

    // Engine start: the animator.
    void Setup();
    void Fire(Actor* target);
    // The shot's trigger, when the turret has an animator.
    void Trigger();

    DerozEngine::Transform* muzzleA;
    DerozEngine::Transform* muzzleB;
    DerozEngine::GameObject* shotPrefabA;
    DerozEngine::GameObject* shotPrefabB;
    DerozEngine::Animator* animator;
};

// The turret's second shot.
class TwinSecondShot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    TwinMuzzleTurret* turret;
    Actor* target;
    Projectile* first;
};
} // namespace gameplay
} // namespace game
