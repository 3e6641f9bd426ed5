/*
 * Gives small effects their random variety and ends those that have a lifetime. Colours come from
 * evaluating a gradient at a random point between 0 and 1, while forces and counts come from
 * random ranges. The set-up steps store the components that later steps use, so they must run
 * first. The spark and the explosion compare their age with a limit on each Tick and then hand
 * their object to PoolManager.
 */
#include "Game/Gameplay/Effects/SmallEffects.h"

#include <algorithm>
#include <cmath>

#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
using DerozEngine::Random;
using DerozEngine::Vector2;
using framework::PoolManager;

namespace
{
float RandomPoint()
{
    return Random::Range(0.0f, 1.0f);
}

// Checked element access: a negative index, or one at or past the length, throws before operator[]
// is reached.
template <class T>
T& At(System::ArrayOf<T>* const array, const int32_t index)
{
    if (index < 0 || index >= NullCheck(array)->Length())
        ThrowIndexOutOfRangeException();
    return (*array)[index];
}
} // namespace

void FloatingDebris::Launch()
{
    body = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    body->set_gravityScale(0.0f);
    spinForce = NullCheck(GetComponent<DerozEngine::ConstantForce2D>());
    // The inner draws pick the two ends and the outer draw picks between them: ends of -8 and 7
    // allow a torque anywhere from -8 to 7, values near 0 included.
    spinForce->set_torque(Random::Range(Random::Range(-9.0f, -6.0f), Random::Range(6.0f, 9.0f)));
    spinForce->set_relativeForce(
        Vector2(0.0f, Random::Range(Random::Range(-0.009f, -0.007f), Random::Range(0.007f, 0.009f))));
}

void TriColourParticles::Colourise()
{
    DerozEngine::Transform* const transform = get_transform();
    part0 = NullCheck(transform->GetChild(0))->get_gameObject();
    part1 = NullCheck(transform->GetChild(1))->get_gameObject();
    part2 = NullCheck(transform->GetChild(2))->get_gameObject();
    // All three points are drawn before a colour is set, so the number of draws is the same
    // whether or not the third child has particles.
    const float t0 = RandomPoint();
    const float t1 = RandomPoint();
    const float t2 = RandomPoint();
    NullCheck(part0->GetComponent<DerozEngine::ParticleSystem>())->set_startColor(NullCheck(gradient0)->Evaluate(t0));
    NullCheck(part1->GetComponent<DerozEngine::ParticleSystem>())->set_startColor(NullCheck(gradient1)->Evaluate(t1));
    DerozEngine::ParticleSystem* const third = part2->GetComponent<DerozEngine::ParticleSystem>();
    if (DerozEngine::Object::op_Implicit(third))
        third->set_startColor(NullCheck(gradient2)->Evaluate(t2));
}

void SparkDebris::Setup()
{
    system = GetComponent<DerozEngine::ParticleSystem>();
    // OnSpawned null-checks system, so the lookup has to come first. This call gives the first
    // life its push, colour and start time.
    OnSpawned();
}

void SparkDebris::OnSpawned()
{
    NullCheck(system)->Clear(true);
    body = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    direction = Vector2(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    // The direction is not normalised: (0.6, -0.8) with a factor of 200 gives (120, -160), while a
    // corner such as (1, 1) gets about 1.41 times the factor.
    body->AddForce(direction * Random::Range(100.0f, 500.0f));
    system->set_startColor(NullCheck(colors)->Evaluate(RandomPoint()));
    spawnTime = DerozEngine::Time::get_time();
}

void SparkDebris::Tick()
{
    if (DerozEngine::Time::get_time() - spawnTime > kLifetime)
        PoolManager::Despawn(get_gameObject(), 0.0f);
}

void BurstSpawner::Construct()
{
    maxCount = 3;
}

void BurstSpawner::Begin()
{
    SpawnBurst();
}

DerozEngine::GameObject* BurstSpawner::SpawnBurst()
{
    const float wanted = Random::Range(2.0f, static_cast<float>(maxCount));
    DerozEngine::GameObject* last = nullptr;
    // Comparing a whole count with a fractional target rounds up: 2.4 admits 0, 1 and 2 for three
    // copies, while exactly 2 gives two.
    for (int32_t spawned = 0; static_cast<float>(spawned) < wanted; ++spawned)
        last = PoolManager::SpawnAt(prefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    return last;
}

void ExplosionEffect::Construct()
{
    tintSprites = true;
    tintParticles = true;
    lifetime = 1.0f;
}

void ExplosionEffect::Setup()
{
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    systems = GetComponentsInChildren<DerozEngine::ParticleSystem>();
    // Reads systems, so it has to follow the lookups above.
    ComputeLifetime();
    if (tintSprites)
        for (int32_t i = 0; i < sprites->Length(); ++i)
            TintSprite(i);
    if (tintParticles)
        for (int32_t i = 0; i < systems->Length(); ++i)
            TintSystem(i);
}

void ExplosionEffect::ComputeLifetime()
{
    // With particle tinting off the lifetime keeps its present value, which Construct sets to 1.
    if (!tintParticles)
        return;
    // Starting at 0 leaves extraTime alone when there are no systems. Durations of 0.5 and 2 with
    // an extraTime of 0.3 give 2.3.
    float longest = 0.0f;
    for (int32_t i = 0; i < NullCheck(systems)->Length(); ++i)
        longest = std::max(longest, NullCheck((*systems)[i])->get_duration());
    lifetime = longest + extraTime;
}

void ExplosionEffect::TintSprite(const int32_t index)
{
    NullCheck(At(sprites, index))->set_color(NullCheck(spriteGradient)->Evaluate(RandomPoint()));
}

void ExplosionEffect::TintSystem(const int32_t index)
{
    DerozEngine::ParticleSystem* const system = NullCheck(At(systems, index));
    // Gradients pair with systems by index, so particleGradients needs an entry for each child
    // system; At throws when it is shorter. The sprites, in contrast, share one gradient.
    system->set_startColor(NullCheck(At(particleGradients, index))->Evaluate(RandomPoint()));
}

void ExplosionEffect::Tick()
{
    elapsed += DerozEngine::Time::get_deltaTime();
    if (elapsed > lifetime)
        PoolManager::Despawn(get_gameObject(), 0.0f);
}
} // namespace game::gameplay
