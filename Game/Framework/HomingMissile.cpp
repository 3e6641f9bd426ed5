/*
 * Flies a pooled missile that steers by physics forces towards a target. OnSpawned resets the
 * motion and starts a timer, SetTarget then picks the target and an optional boost, and Steer runs
 * each frame. A life ends through Explode after an accepted hit, or through MissileExpiry calling
 * Expire. The armed flag and the spawn count keep a late timer from ending a life that is already
 * over or a newer one.
 */
#include "Game/Framework/HomingMissile.h"

#include <cmath>

#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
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

namespace game::framework
{
namespace
{
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

constexpr float kDegreesPerRadian = 57.29578f;

// The missile's nose is its local x axis, so right is the flight direction; Steer's rotation angle
// relies on the same convention.
Vector2 Forward(DerozEngine::Transform* const transform, const float amount)
{
    const Vector3 right = transform->get_right();
    return Vector2(right.x, right.y) * amount;
}
} // namespace

void HomingMissile::Construct()
{
    thrust = 700.0f;
    maxSpeed = 6.0f;
    turnRate = 10.0f;
    armed = true;
}

void HomingMissile::Awake()
{
    body = GetComponent<DerozEngine::Rigidbody2D>();
    trail = GetComponent<DerozEngine::ParticleSystem>();
    RequireAlive(PoolManager::Instance)->Register(get_gameObject());
    // The current values are working copies that a boost may change; thrust and maxSpeed stay as
    // the base that OnSpawned returns to.
    currentThrust = thrust;
    currentMaxSpeed = maxSpeed;
}

void HomingMissile::OnSpawned()
{
    DerozEngine::Rigidbody2D* const rigidbody = RequireAlive(body);
    // A reused body still has the motion of its last flight, so both velocities are cleared before
    // the push.
    rigidbody->set_velocity(Vector2(0.0f, 0.0f));
    rigidbody->set_angularVelocity(0.0f);
    // Relative force, so x is the nose direction. At a frame time of 0.02 s the push is 700 * 0.02
    // = 14.
    rigidbody->AddRelativeForce(Vector2(thrust * DerozEngine::Time::get_deltaTime(), 0.0f));
    armed = true;
    currentThrust = thrust;
    currentMaxSpeed = maxSpeed;
    // The expiry belongs to this life: a missile reused before its previous
    // life's 5 s ran out keeps its own full time.
    MissileExpiry* const expiry = ManagedNew<MissileExpiry>();
    expiry->missile = this;
    expiry->life = spawnCount;
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(expiry, "Run"), nullptr, kLifetime);
}

void HomingMissile::Steer()
{
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    DerozEngine::Transform* const transform = get_transform();
    DerozEngine::Rigidbody2D* const rigidbody = RequireAlive(body);
    // The target itself is tested first, so a leftover targetActor or targetSecondary has no
    // effect once target is cleared. An Actor must also be alive, whereas a TetherNode needs just
    // to exist.
    const bool homing =
        Object::op_Implicit(target) &&
        ((Object::op_Implicit(targetActor) && targetActor->get_IsAlive()) || Object::op_Implicit(targetSecondary));
    if (!homing)
    {
        rigidbody->AddForce(Forward(transform, currentThrust * deltaTime));
        return;
    }

    // The turn rate grows by twice itself per second, so the missile curves harder the longer it
    // homes: 10 becomes 10.4 after a 0.02 s frame. The cap stops this growth.
    turnRate += deltaTime * turnRate * 2.0f;
    if (turnRate > maxTurnRate)
        turnRate = maxTurnRate;
    const Vector3 to = target->get_position() - transform->get_position();
    // Angle of the target from the x axis in degrees: a target straight above, at offset (0, 3),
    // gives 90.
    const float angle = std::atan2(to.y, to.x) * kDegreesPerRadian;
    // Turns by a share of the remaining angle: 0.02 * 10.4 = 0.208, about a fifth in that frame.
    transform->set_rotation(DerozEngine::Quaternion::Slerp(
        transform->get_rotation(), DerozEngine::Quaternion::AngleAxis(angle, Vector3::get_forward()),
        deltaTime * turnRate));
    rigidbody->AddForce(Forward(transform, currentThrust * deltaTime));
    const Vector2 velocity = rigidbody->get_velocity();
    // Scales the speed down and keeps the direction. The straight flight above returns earlier and
    // has no such limit.
    if (velocity.get_magnitude() > currentMaxSpeed)
        rigidbody->set_velocity(velocity.get_normalized() * currentMaxSpeed);
}

void HomingMissile::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    // Other shots are ignored, so the missile does not blow up on them.
    if (Object::op_Implicit(touched->GetComponent<Projectile>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    if (damageable == nullptr)
        return;
    // While it has a target, the missile passes through everything else.
    if (Object::op_Implicit(target) && touched != target->get_gameObject())
        return;
    // Being damageable is not enough: the touched object must itself carry an Actor or a
    // TetherNode, while the IDamageable may sit on a child.
    if (!Object::op_Implicit(touched->GetComponent<Actor>()) &&
        !Object::op_Implicit(touched->GetComponent<gameplay::TetherNode>()))
        return;
    // A boss takes 5 instead of 25.
    const float damage = Object::op_Implicit(touched->GetComponent<BossBase>()) ? kArmouredDamage : kDamage;
    // After a refused hit the target is dropped, so Steer flies straight on and the target test
    // above no longer filters: the next enemy touched can be hit.
    if (damageable->TakeDamage(0, get_gameObject(), damage))
        Explode();
    else
        target = nullptr;
}

void HomingMissile::StopTrail()
{
    if (Object::op_Implicit(trail))
        trail->get_emission().set_enabled(false);
}

void HomingMissile::SetTarget(DerozEngine::Transform* const newTarget, const bool boosted)
{
    target = newTarget;
    if (Object::op_Implicit(newTarget))
    {
        targetActor = newTarget->GetComponent<Actor>();
        targetSecondary = newTarget->GetComponent<gameplay::TetherNode>();
    }
    if (boosted)
    {
        // Multiplies the current values: 700 becomes 1120 and 6 becomes 9. A second boosted call
        // in the same life would multiply again, and OnSpawned resets both, so the boost has to
        // come after the spawn.
        currentThrust *= kBoostedThrust;
        currentMaxSpeed *= kBoostedSpeed;
    }
}

void HomingMissile::Explode()
{
    // Disarmed first, so the timer still pending for this life finds nothing to do.
    armed = false;
    if (Object::op_Implicit(explosionPrefab))
        PoolManager::SpawnAt(explosionPrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    Despawn(0.0f);
}

void HomingMissile::Expire(const int32_t life)
{
    // A timer that stored life 3 does nothing once spawnCount reads 4. The active test skips a
    // missile that is already back in the pool.
    if (armed && life == spawnCount && get_gameObject()->get_activeSelf())
        Despawn(0.0f);
}

void MissileExpiry::Run()
{
    // The timer can outlast the missile object, so that is checked before the call.
    if (DerozEngine::Object::op_Implicit(missile))
        missile->Expire(life);
}

void HomingMissile::RegisterMembers()
{
    ManagedClassBuilder members(HomingMissile::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, HomingMissile, kGameRunTime, target, body);
    members.Field(DEROZ_FIELD(HomingMissile, thrust));
    members.Field(DEROZ_FIELD(HomingMissile, currentThrust), kGameRunTime);
    members.Field(DEROZ_FIELD(HomingMissile, maxSpeed));
    members.Field(DEROZ_FIELD(HomingMissile, currentMaxSpeed), kGameRunTime);
    DEROZ_FIELDS(members, HomingMissile, maxTurnRate, turnRate, explosionPrefab);
    DEROZ_FIELDS_FLAGGED(members, HomingMissile, kGameRunTime, trail, armed, targetActor, targetSecondary);
    members.Method<&HomingMissile::Construct>(".ctor");
    members.Method<&HomingMissile::Awake>("Awake");
    members.Method<&HomingMissile::OnSpawned>("OnSpawned", kGameOverride);
    // Registered as "Update", the name by which the engine runs it every frame; the C++ name
    // differs.
    members.Method<&HomingMissile::Steer>("Update");
    DEROZ_METHODS(members, HomingMissile, OnTriggerEnter2D, StopTrail, SetTarget, Explode);
}

void MissileExpiry::RegisterMembers()
{
    ManagedClassBuilder members(MissileExpiry::s_Class);
    DEROZ_FIELDS(members, MissileExpiry, missile, life);
    // OnSpawned asks for this method by the name "Run".
    members.Method<&MissileExpiry::Run>("Run");
}
} // namespace game::framework
