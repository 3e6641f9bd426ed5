/*
 * Steers a pooled missile toward the player for a limited time and ends its flight on a hit or a
 * timeout. OnSpawned resets the motion and schedules two delayed steps; Tick then turns and
 * thrusts until homing is cleared, after which it only thrusts. Pooling means the same object
 * flies many times, so each delayed step remembers the spawn count it was made for and does
 * nothing in a later flight. The live flag covers the gap between an explosion and the next spawn.
 */
#include "Game/Gameplay/HomingMissile.h"

#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include <cmath>

namespace game::gameplay
{
namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

constexpr float kMissileDegreesPerRadian = 57.29578f;

MissileLifeStep* NewMissileLifeStep(HomingMissile* const missile)
{
    MissileLifeStep* const step = ManagedNew<MissileLifeStep>();
    step->missile = missile;
    // The count is copied now, so it must already stand for the new flight when OnSpawned makes
    // its steps.
    step->life = missile->spawnCount;
    return step;
}
} // namespace

void HomingMissile::Construct()
{
    // maxTurnRate gets no value here and has to be set before homing begins: at 0, the first
    // homing frame would clamp turnRate to 0 and the missile would not turn.
    thrust = 700.0f;
    maxSpeed = 6.0f;
    turnRate = 10.0f;
    homing = true;
    live = true;
}

void HomingMissile::Setup()
{
    body = GetComponent<DerozEngine::Rigidbody2D>();
    trail = GetComponent<DerozEngine::ParticleSystem>();
    RequireAlive(framework::PoolManager::Instance)->Register(get_gameObject());
}

void HomingMissile::OnSpawned()
{
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    homing = true;
    runner->DelayedCall(MethodAction(NewMissileLifeStep(this), "EndHoming"), get_gameObject(), kHomingSeconds);
    // A pooled copy is spawned before its first start: it fetches its body then.
    if (!DerozEngine::Object::op_Implicit(body))
        body = GetComponent<DerozEngine::Rigidbody2D>();
    DerozEngine::Rigidbody2D* const own = RequireAlive(body);
    // A reused body can still carry the motion of its last flight, which would otherwise add to
    // the launch push.
    own->set_velocity(Vector2(0.0f, 0.0f));
    own->set_angularVelocity(0.0f);
    own->AddRelativeForce(Vector2(1.0f, 0.0f) * (thrust * DerozEngine::Time::get_deltaTime()));
    live = true;
    runner->DelayedCall(MethodAction(NewMissileLifeStep(this), "Expire"), get_gameObject(), kLifeSeconds);
}

void HomingMissile::Tick()
{
    const float dt = DerozEngine::Time::get_deltaTime();
    DerozEngine::Rigidbody2D* const own = RequireAlive(body);
    DerozEngine::Transform* const transform = get_transform();
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    // Without a manager there is no target position, so the missile flies on just as it does once
    // homing has ended.
    if (!DerozEngine::Object::op_Implicit(managers) || !homing)
    {
        const Vector3 right = transform->get_right();
        own->AddForce(Vector2(right.x, right.y) * (thrust * dt));
        return;
    }

    // The turn rate grows in proportion to itself, so homing tightens with time: from 10, a frame
    // of 0.02 s gives 10.4, unless maxTurnRate is lower.
    turnRate = DerozEngine::Mathf::Min(turnRate + dt * turnRate * 2.0f, maxTurnRate);
    const Vector3 player = managers->get_transform()->get_position();
    const Vector3 at = transform->get_position();
    // The angle is measured from the x axis, which matches the thrust along the transform's right:
    // a player 3 to the right and 3 above gives 45 degrees.
    const float heading = DerozEngine::Mathf::Atan2(player.y - at.y, player.x - at.x) * kMissileDegreesPerRadian;
    // The product is the share of the remaining turn made in this frame: 0.02 s at a rate of 10.4
    // covers 0.208 of it, about 19 of 90 degrees.
    transform->set_rotation(DerozEngine::Quaternion::Slerp(
        transform->get_rotation(), DerozEngine::Quaternion::Euler(0.0f, 0.0f, heading), dt * turnRate));
    const Vector3 right = transform->get_right();
    own->AddForce(Vector2(right.x, right.y) * (thrust * dt));
    const Vector2 velocity = own->get_velocity();
    // Only the length changes, not the direction: with a maxSpeed of 6, a velocity of (6, 8) has
    // length 10 and becomes (3.6, 4.8).
    if (velocity.get_magnitude() > maxSpeed)
        own->set_velocity(velocity.get_normalized() * maxSpeed);
}

void HomingMissile::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    // Only the object that carries the manager counts as a hit; contact with other colliders
    // leaves the missile flying.
    if (!DerozEngine::Object::op_Implicit(managers) || NullCheck(other)->get_gameObject() != managers->get_gameObject())
        return;
    RequireAlive(managers->get_PlayerCharacter())->TakeDamageIf(true, kPlayerDamage);
    Explode();
}

void HomingMissile::Explode()
{
    // Cleared before the despawn because the spawn count alone still matches until the next spawn;
    // a pending Expire would otherwise despawn the missile a second time.
    live = false;
    if (DerozEngine::Object::op_Implicit(explosionPrefab))
        framework::PoolManager::SpawnAt(explosionPrefab, get_transform()->get_position(),
                                        DerozEngine::Quaternion::get_identity());
    framework::PoolManager::Despawn(get_gameObject(), 0.0f);
}

void HomingMissile::StopTrail()
{
    if (DerozEngine::Object::op_Implicit(trail))
        trail->get_emission().set_enabled(false);
}

void MissileLifeStep::EndHoming()
{
    // A step made for life 3 that arrives when the count is 4 belongs to an earlier flight and
    // changes nothing.
    if (NullCheck(missile)->spawnCount == life)
        missile->homing = false;
}

void MissileLifeStep::Expire()
{
    if (NullCheck(missile)->spawnCount == life && missile->live)
        framework::PoolManager::Despawn(missile->get_gameObject(), 0.0f);
}

void MissileLifeStep::RegisterMembers()
{
    ManagedClassBuilder members(MissileLifeStep::s_Class);
    members.Parent(System::Object::s_Class);
    // OnSpawned names EndHoming and Expire as strings when it schedules them, so a renamed method
    // must be changed there too.
    DEROZ_FIELDS(members, MissileLifeStep, missile, life);
    DEROZ_METHODS(members, MissileLifeStep, EndHoming, Expire);
}

void HomingMissile::RegisterMembers()
{
    ManagedClassBuilder members(HomingMissile::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, HomingMissile, body, thrust, maxSpeed, maxTurnRate, turnRate, explosionPrefab, trail, homing,
                 live);
    members.Method<&HomingMissile::Construct>(".ctor");
    members.Method<&HomingMissile::Setup>("Start");
    members.Method<&HomingMissile::OnSpawned>("OnSpawned", kGameOverride);
    members.Method<&HomingMissile::Tick>("Update");
    DEROZ_METHODS(members, HomingMissile, OnTriggerEnter2D, Explode, StopTrail);
}
} // namespace game::gameplay
