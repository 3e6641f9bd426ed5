#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// The boss's missile of the missile pod: homes on the player for 1.5 s of a
// 10 s flight, then flies straight on.
class HomingMissile final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kHomingSeconds = 1.5f;
    static constexpr float kLifeSeconds = 10.0f;
    static constexpr float kPlayerDamage = 10.0f;

    // Managed constructor: thrust 700, top speed 6, turn rate 10, homing and
    // live.
    void Construct();

    // Engine start: the body and trail, registered with the pool.
    void Setup();
    // Taken from the pool: homing for 1.5 s, still, one push forward; its
    // end after 10 s while still live. Both act only in this life.
    void OnSpawned() override;
    // Engine per-frame update: turns toward the player while homing, always
    // thrusts along its heading, the speed capped while homing.
    void Tick();
    // Engine trigger message: the player takes 10 and the missile explodes.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    void Explode();
    void StopTrail();

    DerozEngine::Rigidbody2D* body;
    float thrust;
    float maxSpeed;
    float maxTurnRate;
    float turnRate;
    DerozEngine::GameObject* explosionPrefab;
    DerozEngine::ParticleSystem* trail;
    bool homing;
    bool live;
};

// A missile's delayed step bound to the life that scheduled it: a missile
// back in the pool and spawned again is not touched by its earlier life.
class MissileLifeStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void EndHoming();
    void Expire();

    HomingMissile* missile;
    int32_t life;
};
} // namespace game::gameplay
