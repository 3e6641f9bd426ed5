#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
class Transform;
} // namespace DerozEngine

namespace game
{
class Actor;
namespace gameplay
{
class TetherNode;
} // namespace gameplay
} // namespace game

namespace game::framework
{
// The player's missile of the missile launcher: homes on its target while
// that lives, flies straight otherwise, and is back in the pool 5 s after
// its launch at the latest.
class HomingMissile final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLifetime = 5.0f;
    static constexpr float kDamage = 25.0f;
    static constexpr float kArmouredDamage = 5.0f;
    static constexpr float kBoostedThrust = 1.6f;
    static constexpr float kBoostedSpeed = 1.5f;

    // Managed constructor: thrust 700, top speed 6, turn rate 10, armed.
    void Construct();
    // Engine wake: body and trail, registered with the pool manager.
    void Awake();
    // Still, one push forward, armed, the base thrust and speed, and the
    // expiry of this life 5 s later. The turn rate stays as it was.
    void OnSpawned() override;
    // Engine update: turns toward a live target, always thrusts forward,
    // the speed capped while homing.
    void Steer();
    // A hit on its target (or on any targetable enemy without one) that the
    // enemy takes explodes the missile; a refused hit leaves it flying straight.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    void StopTrail();
    // Boosted: 1.6 times the thrust and 1.5 times the top speed.
    void SetTarget(DerozEngine::Transform* newTarget, bool boosted);
    // Disarmed, the explosion at the missile, back to the pool at once.
    void Explode();
    // The expiry of one life: back to the pool when still armed.
    void Expire(int32_t life);

    DerozEngine::Transform* target;
    DerozEngine::Rigidbody2D* body;
    float thrust;
    float currentThrust;
    float maxSpeed;
    float currentMaxSpeed;
    float maxTurnRate;
    float turnRate;
    DerozEngine::GameObject* explosionPrefab;
    DerozEngine::ParticleSystem* trail;
    bool armed;
    Actor* targetActor;
    gameplay::TetherNode* targetSecondary;
};

// The delayed expiry of one life of a missile.
class MissileExpiry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    HomingMissile* missile;
    int32_t life;
};
} // namespace game::framework
