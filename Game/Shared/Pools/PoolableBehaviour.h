#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace game
{
class PoolHandBack;

// The base of every pooled object: the spawn and despawn contract with the
// pool manager. The pending-despawn mark is the component's entry in the
// tween runner's busy list.
class PoolableBehaviour : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Slots in order after the behaviour's.
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    // Schedules the hand-back to the pool after the delay (scaled game time);
    // nothing when one is already pending.
    virtual void Despawn(float delay);
    // Clears the mark, activates the object detached from any parent (world
    // pose kept), then OnSpawned.
    virtual void Spawned();

    // Reached only through the delayed call that Despawn schedules.
    void DespawnNow();

    // Lives begun by Spawned: a hand-back acts only in the life that
    // scheduled it, so a stale one never ends a later life early.
    int32_t spawnCount;
    // The last hand-back made, used again once it has run.
    PoolHandBack* keptHandBack;
};

// The delayed hand-back of one life of a pooled component.
class PoolHandBack final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    PoolableBehaviour* behaviour;
    int32_t life;
    // Scheduled and not run yet.
    bool pending;
    // Runs this hand-back.
    System::Action<>* action;
};

namespace gameplay
{
// Hands its own object back to the pool a fixed time after it starts.
class DespawnAfterDelay final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: one second.
    void Construct() { despawnDelay = 1.0f; }
    // Engine start: once, when the behaviour first starts.
    void ScheduleDespawn();

    float despawnDelay;
};
} // namespace gameplay
} // namespace game
