#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace game
{
// The base of every pooled object: the spawn and despawn contract with the
// pool manager. No fields of its own.
class PoolableBehaviour : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Slots in order after the behaviour's.
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    // Schedules the hand-back to the pool after the delay (scaled game time).
    virtual void Despawn(float delay);
    // Activates the object, detached from any parent, then OnSpawned.
    virtual void Spawned();

    // Reached only through the delayed call that Despawn schedules.
    void DespawnNow();
};

namespace gameplay
{
// Hands its own object back to the pool a fixed time after it starts.
class DespawnAfterDelay final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: one second.
    void Construct() { despawnDelay = 1.0f; }

    float despawnDelay;
};
} // namespace gameplay
} // namespace game
