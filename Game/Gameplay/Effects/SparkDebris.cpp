/*
 * Runs one life of a pooled spark, from a random push and colour to its return to the pool. Setup
 * finds the particle system once and starts the first life through OnSpawned, which draws new
 * values and stamps the start time for each life. Tick measures the age from that stamp.
 */
#include "Game/Gameplay/Effects/SparkDebris.h"

#include "Game/Gameplay/Effects/EffectRandom.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using DerozEngine::Vector2;
using framework::PoolManager;

void SparkDebris::Setup()
{
    system = GetComponent<DerozEngine::ParticleSystem>();
    OnSpawned();
}

void SparkDebris::OnSpawned()
{
    // Clears particles left from an earlier life, children included, before the new colour is set.
    NullCheck(system)->Clear(true);
    body = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    direction = Vector2(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    body->AddForce(direction * Random::Range(100.0f, 500.0f));
    system->set_startColor(NullCheck(colors)->Evaluate(RandomPoint()));
    // Restamped on each spawn; with an old stamp, a reused spark would be despawned on its next
    // Tick.
    spawnTime = DerozEngine::Time::get_time();
}

void SparkDebris::Tick()
{
    // The test is strict: a spark spawned at 10 s is still kept at 11.5 s and goes on the first
    // Tick after that.
    if (DerozEngine::Time::get_time() - spawnTime > kLifetime)
        PoolManager::Despawn(get_gameObject(), 0.0f);
}

void SparkDebris::RegisterMembers()
{
    ManagedClassBuilder members(SparkDebris::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, SparkDebris, kGameRunTime, body, direction, spawnTime);
    members.Field(DEROZ_FIELD(SparkDebris, colors));
    members.Field(DEROZ_FIELD(SparkDebris, system), kGameRunTime);
    members.Method<&SparkDebris::Setup>("Awake");
    members.Method<&SparkDebris::OnSpawned>("OnSpawned", kGameOverride);
    members.Method<&SparkDebris::Tick>("Update");
}
} // namespace game::gameplay
