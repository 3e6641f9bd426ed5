#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Gradient;
class ParticleSystem;
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// A pooled spark pushed in a random direction; back to the pool after 1.5 s.
class SparkDebris final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLifetime = 1.5f;

    // Wake: the particle system, then the spawn hook.
    void Setup();
    void OnSpawned() override;
    void Tick();

    DerozEngine::Rigidbody2D* body;
    DerozEngine::Vector2 direction;
    float spawnTime;
    DerozEngine::Gradient* colors;
    DerozEngine::ParticleSystem* system;
};
} // namespace game::gameplay
