#pragma once

#include "Game/Shared/Actors/Actor.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// An actor that releases a few pooled objects, one a second, when the player
// touches it, then dies.
class SpawningActor final : public Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kSpawnTrigger = "Spawn";
    static constexpr const char* kHitTrigger = "Hit";

    // Managed constructor: three objects, then the actor's values.
    void Construct();

    // The player's first touch starts the releases and stops the actor.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
    // One object from the pool at the actor, active.
    void SpawnOne();
    void KillNow() { Die(0); }
    // The actor's damage; a hit sets the hit trigger.
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;

    DerozEngine::GameObject* spawnPrefab;
    int32_t spawnCount;
    bool triggered;
};
} // namespace game::gameplay
