#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Damage over time: the total in four equal parts, a tick interval apart,
// following its target.
class BurnEffect final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 2 a tick, 0.75 s apart.
    void Construct();

    // Taken from the pool: no target, 2 a tick, no ticks yet.
    void OnSpawned() override;
    // Burns the target's damageable for the total; null (nothing changed)
    // when the target has none.
    BurnEffect* Attach(DerozEngine::GameObject* burnt, float totalDamage);
    // After four ticks back to the pool, else the next tick a tick interval on.
    void ScheduleTick();
    // Damage for the player's side, then the next; a gone target ends it.
    void RunTick();
    // Engine per-frame update: on the target.
    void Follow();

    DerozEngine::GameObject* target;
    // The component behind the target's damage interface.
    DerozEngine::MonoBehaviour* targetDamageable;
    float damagePerTick;
    float tickInterval;
    int32_t ticks;
};

// Double damage to actors, with a hit animation.
class HeavyBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
};

// Sets what it hits burning.
class IncendiaryBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void OnHit(DerozEngine::GameObject* hit) override;

    DerozEngine::GameObject* burnPrefab;
};

// Breaks into a ring of child bullets on its first hit; children pass
// through what their parent hit and never split again.
class SplittingBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: a fired bullet of generation 1 of 2, four children.
    void Construct();

    void OnSpawned() override;
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
    void OnHit(DerozEngine::GameObject* hit) override;
    // The ring: children from the pool of this bullet's prefab.
    void Split(DerozEngine::GameObject* hit);

    int32_t generation;
    int32_t maxGeneration;
    int32_t splitCount;
    DerozEngine::GameObject* ignoredObject;
    bool collides;
};
} // namespace game::gameplay
