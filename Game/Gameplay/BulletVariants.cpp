/*
 * Implements three bullets that change what a hit does, plus the burn that one of them leaves
 * behind. The heavy bullet deals its own doubled roll to actors, the incendiary one attaches a
 * BurnEffect to what it hit, and the splitting one replaces itself with a ring of children.
 * BurnEffect drives itself through delayed calls, ScheduleTick and RunTick calling each other
 * until the ticks run out or the target is gone. Instances come from pools, so the OnSpawned
 * overrides must restore per-use state that a constructor sets only once.
 */
#include "Game/Gameplay/BulletVariants.h"

#include <cmath>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector3;
using framework::PoolManager;

namespace
{
IDamageable* DamageableOf(DerozEngine::MonoBehaviour* const component)
{
    // Gives null both for a missing component and for one that does not implement the interface.
    return component == nullptr ? nullptr : dynamic_cast<IDamageable*>(component);
}

// The object's component behind the damage interface, or null. The lookup
// goes by type and the interface is reached through the component, as the
// engine's fast lookup answers the object's own address.
DerozEngine::MonoBehaviour* DamageableComponentOf(DerozEngine::GameObject* const object)
{
    DerozEngine::Component* const component = NullCheck(object)->GetComponent(DerozEngine::SystemTypeOf<IDamageable>());
    return DerozEngine::SoftCast<DerozEngine::MonoBehaviour>(component);
}

// The prefab whose pool holds the instance; the instance itself when no pool does.
DerozEngine::GameObject* PrefabOf(DerozEngine::GameObject* const instance)
{
    if (PoolManager::Pools == nullptr)
        return instance;
    for (int32_t index = 0; index < PoolManager::Pools->get_Count(); ++index)
    {
        framework::GameObjectPool* const pool = PoolManager::Pools->ValueAt(index);
        // Pools without an instance list cannot hold the bullet and are passed over.
        if (pool == nullptr || pool->instances == nullptr)
            continue;
        for (int32_t at = 0; at < pool->instances->get_Count(); ++at)
        {
            // This is a linear search over the pooled instances, so callers should look the prefab
            // up once and keep it, as Split does before its loop.
            if (pool->instances->get_Item(at) == instance)
                return pool->prefab;
        }
    }
    return instance;
}
} // namespace

void BurnEffect::Construct()
{
    damagePerTick = 2.0f;
    tickInterval = 0.75f;
}

void BurnEffect::OnSpawned()
{
    target = nullptr;
    damagePerTick = 2.0f;
    // Without this reset a reused burn would still hold its old count and despawn on its first
    // ScheduleTick.
    ticks = 0;
}

BurnEffect* BurnEffect::Attach(DerozEngine::GameObject* const burnt, const float totalDamage)
{
    DerozEngine::MonoBehaviour* const damageable = DamageableComponentOf(burnt);
    // Refusing here leaves the target unset and schedules nothing.
    if (DamageableOf(damageable) == nullptr)
        return nullptr;
    targetDamageable = damageable;
    target = burnt;
    // The total is spread over four ticks: 20 damage becomes 5 per tick.
    damagePerTick = totalDamage * 0.25f;
    ScheduleTick();
    return this;
}

void BurnEffect::ScheduleTick()
{
    const int32_t before = ticks;
    ++ticks;
    // The count before the increment decides. Attach makes the first call with 0, and the calls
    // after ticks one to four see 1, 2, 3 and 4, so the last one despawns the burn. At the
    // constructor's 0.75 s interval the ticks land at 0.75, 1.5, 2.25 and 3 s.
    if (before > 3)
    {
        PoolManager::Despawn(get_gameObject(), 0.0f);
        return;
    }
    NullCheck(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, BurnEffect::s_Class, "RunTick"), get_gameObject(), tickInterval);
}

void BurnEffect::RunTick()
{
    // The target can disappear between two ticks. Returning without ScheduleTick ends the chain.
    if (!DerozEngine::Object::op_Implicit(target) || !DerozEngine::Object::op_Implicit(targetDamageable))
    {
        PoolManager::Despawn(get_gameObject(), 0.0f);
        return;
    }
    // The damage is dealt as team 0 with the manager's object as its source, not the bullet or the
    // burn.
    DamageableOf(targetDamageable)
        ->TakeDamage(0, NullCheck(ManagerBehaviour::Instance)->get_gameObject(), damagePerTick);
    ScheduleTick();
}

void BurnEffect::Follow()
{
    // The position is copied rather than the burn being parented to the target, so the burn is not
    // tied to the target's hierarchy and can return to its pool on its own.
    if (DerozEngine::Object::op_Implicit(target))
        get_transform()->set_position(target->get_transform()->get_position());
}

void HeavyBullet::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!active)
        return;
    DerozEngine::GameObject* const hit = NullCheck(other)->get_gameObject();
    Actor* const actor = hit->GetComponentInChildren<Actor>();
    // Exempt objects and those without an Actor in their hierarchy get the ordinary bullet
    // handling instead of the doubled roll.
    if (DerozEngine::Object::op_Implicit(hit->GetComponent<DamageExempt>()) || !DerozEngine::Object::op_Implicit(actor))
    {
        Bullet::OnTriggerEnter2D(other);
        return;
    }
    // The roll's upper bound is 2 x variance + 1, as the heavy shots were tuned.
    const float rolled = DerozEngine::Mathf::Clamp(
        DerozEngine::Random::Range(damage - damageVariance, 2.0f * damageVariance + 1.0f), 1.0f, 5000.0f);
    // The doubling comes after the clamp, so the damage passed on lies between 2 and 10000. A
    // refused hit returns early and leaves the bullet active for its next contact.
    if (!actor->TakeDamage(team, nullptr, rolled * 2.0f))
        return;
    // The two-second delay leaves the bullet in the scene while its hit animation plays.
    PoolManager::Despawn(get_gameObject(), 2.0f);
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(literals::HeavyHitTrigger));
    // Clearing this stops the lingering bullet from hitting anything else before it despawns.
    active = false;
}

void IncendiaryBullet::OnHit(DerozEngine::GameObject* const hit)
{
    Bullet::OnHit(hit);
    // This is tested after the base hit, so a target that is gone by then gets no burn. It also
    // matches the check in Attach, so no burn is spawned only to be refused.
    if (!DerozEngine::Object::op_Implicit(hit) || DamageableOf(DamageableComponentOf(hit)) == nullptr)
        return;
    DerozEngine::GameObject* const burn =
        PoolManager::SpawnAt(burnPrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    burn->get_transform()->set_position(get_transform()->get_position());
    // The rolled damage is the burn's total, not its tick: a roll of 12 burns for 3 four times.
    NullCheck(burn->GetComponent<BurnEffect>())->Attach(hit, rolledDamage);
}

void SplittingBullet::Construct()
{
    // The base constructor runs first so that the values below are the ones that remain.
    Bullet::Construct();
    generation = 1;
    maxGeneration = 2;
    splitCount = 4;
}

void SplittingBullet::OnSpawned()
{
    collides = true;
    // A reused child would otherwise keep generation 2 and never split when fired as a fresh
    // bullet.
    generation = 1;
    Bullet::OnSpawned();
}

void SplittingBullet::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    // Children start at the point of impact, so they must pass through the object that caused the
    // split.
    if (!collides || NullCheck(other)->get_gameObject() == ignoredObject)
        return;
    Bullet::OnTriggerEnter2D(other);
}

void SplittingBullet::OnHit(DerozEngine::GameObject* const hit)
{
    // With the default limit of 2, a fired bullet (1 < 2) splits and its children (2 < 2 fails) do
    // not. The split comes before the despawn because it needs this bullet's position and its pool
    // entry.
    if (generation < maxGeneration && hit != ignoredObject)
        Split(hit);
    PoolManager::Despawn(get_gameObject(), 0.0f);
    Bullet::OnHit(hit);
}

void SplittingBullet::Split(DerozEngine::GameObject* const hit)
{
    // One random offset turns the whole ring, so the spacing between children stays even.
    const float offset = DerozEngine::Random::Range(1.0f, 360.0f);
    const Vector3 position = get_transform()->get_position();
    // Children come from the pool of the fired bullet's prefab, so splits add
    // no pool of their own.
    DerozEngine::GameObject* const prefab = PrefabOf(get_gameObject());
    for (int32_t index = 1; index <= splitCount; ++index)
    {
        DerozEngine::GameObject* const copy =
            PoolManager::SpawnAt(prefab, position, DerozEngine::Quaternion::get_identity());
        SplittingBullet* const child = NullCheck(copy->GetComponent<SplittingBullet>());
        // The last factor converts degrees to radians. With four children and an offset of 30, the
        // angles are 120, 210, 300 and 390 degrees, a quarter turn apart.
        const float angle =
            (static_cast<float>(index) / static_cast<float>(splitCount) * 360.0f + offset) * 0.017453292f;
        child->shooter = shooter;
        // Children share one start position; the aim point 2 units away on the circle is what
        // separates them.
        child->Launch(team, position.x + 2.0f * std::cos(angle), position.y + 2.0f * std::sin(angle));
        // Set after spawning because OnSpawned puts the generation back to 1, which would let
        // children split again.
        child->generation = 2;
        child->ignoredObject = hit;
    }
}

void BurnEffect::RegisterMembers()
{
    ManagedClassBuilder members(BurnEffect::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, BurnEffect, target, targetDamageable, damagePerTick, tickInterval, ticks);
    members.Method<&BurnEffect::Construct>(".ctor");
    members.Method<&BurnEffect::OnSpawned>("OnSpawned", kGameOverride);
    // RunTick must stay registered under this name, since ScheduleTick looks it up by that string.
    DEROZ_METHODS(members, BurnEffect, Attach, ScheduleTick, RunTick);
    // Follow runs as the engine's per-frame Update message, which keeps the burn on a moving
    // target between ticks.
    members.Method<&BurnEffect::Follow>("Update");
}

void HeavyBullet::RegisterMembers()
{
    ManagedClassBuilder(HeavyBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Method<&HeavyBullet::OnTriggerEnter2D>("OnTriggerEnter2D", kGameOverride);
}

void IncendiaryBullet::RegisterMembers()
{
    ManagedClassBuilder(IncendiaryBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(IncendiaryBullet, burnPrefab))
        .Method<&IncendiaryBullet::OnHit>("OnHit", kGameOverride);
}

void SplittingBullet::RegisterMembers()
{
    ManagedClassBuilder members(SplittingBullet::s_Class);
    members.Parent(Bullet::s_Class);
    DEROZ_FIELDS(members, SplittingBullet, generation, maxGeneration, splitCount, ignoredObject, collides);
    members.Method<&SplittingBullet::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, SplittingBullet, kGameOverride, OnSpawned, OnTriggerEnter2D, OnHit);
    members.Method<&SplittingBullet::Split>("Split");
}
} // namespace game::gameplay
