#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class ConstantForce2D;
class GameObject;
class Gradient;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// Debris that floats without gravity, spun and pushed by its constant force.
class FloatingDebris final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Start: a torque in about -9..9 and a small vertical push.
    void Launch();

    DerozEngine::ConstantForce2D* spinForce;
    DerozEngine::Rigidbody2D* body;
};

// Three child effects, each started in a random colour of its gradient.
class TriColourParticles final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Start: children 0-2; the third only when it carries particles.
    void Colourise();
    void Noop1() {}
    void Noop2() {}

    DerozEngine::GameObject* part0;
    DerozEngine::GameObject* part1;
    DerozEngine::GameObject* part2;
    DerozEngine::Gradient* gradient0;
    DerozEngine::Gradient* gradient1;
    DerozEngine::Gradient* gradient2;
};

// A pooled spark pushed in a random direction; back to the pool after 1.5 s.
class SparkDebris final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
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

// Spawns a few pooled copies of a prefab at start.
class BurstSpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: at most 3.
    void Construct();
    void Begin();
    // Ceil(Random.Range(2, maxCount)) copies; the last one, null for none.
    DerozEngine::GameObject* SpawnBurst();

    DerozEngine::GameObject* prefab;
    int32_t maxCount;
};

// An explosion that tints its sprites and particles at random and leaves
// once its longest particle system (plus the extra time) is over.
class ExplosionEffect final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: both tints on, a 1 s lifetime.
    void Construct();
    void Setup();
    void ComputeLifetime();
    void TintSprite(int32_t index);
    void TintSystem(int32_t index);
    void Tick();

    float elapsed;
    float extraTime;
    bool tintSprites;
    bool tintParticles;
    float lifetime;
    DerozEngine::Gradient* spriteGradient;
    System::ArrayOf<DerozEngine::Gradient*>* particleGradients;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    System::ArrayOf<DerozEngine::ParticleSystem*>* systems;
};
} // namespace game::gameplay
