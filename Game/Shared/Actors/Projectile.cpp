/*
 * Runs the life of a pooled shot: it is spawned, launched for a team, checked against a play zone
 * shared by all projectiles, and handed back to the pool on a hit or after leaving the zone. Two
 * flags steer this: active says the shot is in flight, inPlay that it has not left the zone, and a
 * hit counts only while both hold. Setup must have stored the configured values before OnSpawned
 * restores them. Bullet adds the movement through its rigidbody.
 */
#include "Game/Shared/Actors/Projectile.h"

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::PoolManager;

namespace
{
Vector3 PositionOfUnique(DerozEngine::Object* const unique)
{
    if (DerozEngine::GameObject* const gameObject = DerozEngine::SoftCast<DerozEngine::GameObject>(unique))
        return gameObject->get_transform()->get_position();
    return NullCheck(DerozEngine::SoftCast<DerozEngine::Component>(unique))->get_transform()->get_position();
}
} // namespace

void Projectile::Construct()
{
    speed = 5.0f;
    damage = 1.0f;
    damageVariance = 1.0f;
    inPlay = true;
}

void Projectile::Setup()
{
    audioSource = GetComponent<DerozEngine::AudioSource>();
    body = GetComponent<DerozEngine::Rigidbody2D>();
    animator = GetComponentInChildren<DerozEngine::Animator>();
    // Copied before a weapon bonus changes the fields; without these copies a reused shot would
    // start from its last life's scaled values and the bonuses would pile up.
    configuredSpeed = speed;
    configuredDamage = damage;
    configuredVariance = damageVariance;
}

void Projectile::Begin()
{
    const Vector2 extents = NullCheck(GameSceneController::Instance)->get_ViewExtents();
    // Left is set before right and top before bottom, since the second of each pair derives from
    // the first. View extents of (8, 5) give left -8, right 1 - (-8) = 9, top 5 + 2 = 7 and bottom
    // -7. The bounds are static, so the first projectile to start sets them for the rest.
    if (s_ZoneLeft == 0.0f)
        s_ZoneLeft = -extents.x;
    if (s_ZoneRight == 0.0f)
        s_ZoneRight = 1.0f - s_ZoneLeft;
    if (s_ZoneTop == 0.0f)
        s_ZoneTop = extents.y + 2.0f;
    if (s_ZoneBottom == 0.0f)
        s_ZoneBottom = -s_ZoneTop;
    RollDamage();
}

void Projectile::OnSpawned()
{
    speed = configuredSpeed;
    damage = configuredDamage;
    damageVariance = configuredVariance;
    active = true;
    inPlay = true;
    // The object is reused, so the last life's weapon must not be credited with this shot; a
    // launcher sets the field again after spawning.
    shooter = nullptr;
    NullCheck(PoolManager::Instance)->Register(get_gameObject());
}

void Projectile::Tick()
{
    if (!inPlay || !active)
        return;
    const Vector3 position = get_transform()->get_position();
    if (position.x < s_ZoneLeft || position.x > s_ZoneRight || position.y > s_ZoneTop || position.y < s_ZoneBottom)
    {
        // Clearing inPlay makes this pool request happen once and stops further hits, while active
        // stays true, so a bullet keeps flying during the 1.5 seconds.
        inPlay = false;
        PoolManager::Despawn(get_gameObject(), 1.5f);
    }
}

void Projectile::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!inPlay || !active)
        return;
    DerozEngine::GameObject* const hit = NullCheck(other)->get_gameObject();
    if (DerozEngine::Object::op_Implicit(hit->GetComponent<gameplay::DamageExempt>()))
        return;
    IDamageable* const damageable = hit->GetComponentInChildren<IDamageable>();
    // When nothing damageable is found or the damage is refused, the shot stays in flight and can
    // still hit something else.
    if (damageable == nullptr || !damageable->TakeDamage(team, get_gameObject(), rolledDamage))
        return;
    OnHit(hit);
    PoolManager::Despawn(get_gameObject(), 0.0f);
    active = false;
}

void Projectile::Launch(const int32_t shotTeam, const float x, const float y)
{
    (void)x;
    (void)y;
    Launch(shotTeam);
}

void Projectile::Launch(const int32_t shotTeam)
{
    if (DerozEngine::Object::op_Implicit(launchClip) && DerozEngine::Object::op_Implicit(audioSource))
        audioSource->PlayOneShot(launchClip, 1.0f);
    active = true;
    team = shotTeam;
}

void Projectile::OnHit(DerozEngine::GameObject* const target)
{
    (void)target;
    if (!DerozEngine::Object::op_Implicit(impactPrefab))
        return;
    DerozEngine::GameObject* const impact =
        PoolManager::SpawnAt(impactPrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    PoolManager::Despawn(impact, 1.0f);
}

void Projectile::RollDamage()
{
    // With damage 1 and variance 1 the range is 0 to 2, and the clamp narrows it to 1 to 2; damage
    // 10 gives 9 to 11. The result is stored, and a hit uses it without rolling again.
    rolledDamage = DerozEngine::Mathf::Clamp(
        DerozEngine::Random::Range(damage - damageVariance, damage + damageVariance), 1.0f, 5000.0f);
}

void Projectile::set_Damage(const float value)
{
    damage = value;
    RollDamage();
}

void Projectile::HitAndDespawn(DerozEngine::GameObject* const target)
{
    OnHit(target);
    DespawnNow();
}

void Projectile::DespawnNow()
{
    PoolManager::Despawn(get_gameObject(), 0.0f);
    active = false;
}

void Bullet::Launch(const int32_t shotTeam, const float x, const float y)
{
    // A body at (0, 0) aimed at (3, 4) gets direction (0.6, 0.8): unit length, so the distance to
    // the point does not affect the pace.
    direction = (Vector2(x, y) - NullCheck(body)->get_position()).get_normalized();
    // The class name is needed because Bullet's own three-argument Launch hides the one-argument
    // overload.
    Projectile::Launch(shotTeam);
}

void Bullet::Fly()
{
    // Fly is registered as Update, the name Tick has in the base, so the zone check has to be
    // called from here.
    Tick();
    DerozEngine::Rigidbody2D* const rigidbody = NullCheck(body);
    if (!active)
    {
        rigidbody->set_isKinematic(true);
        return;
    }
    const Vector2 position = rigidbody->get_position();
    PoolManager* const pools = PoolManager::Instance;
    DerozEngine::Object* const unique = pools != nullptr ? pools->get_UniqueActor() : nullptr;
    // Shots of team 0 keep their launch direction. For other teams it is worked out again from the
    // current positions on every update, and without a unique actor they too fly straight.
    if (team != 0 && DerozEngine::Object::op_Implicit(unique))
    {
        const Vector3 toward = PositionOfUnique(unique);
        direction = (Vector2(toward.x, toward.y) - position).get_normalized();
    }
    // Speed 5 over a 0.02 second frame moves the bullet 0.02 * 5 * 2 = 0.2 units.
    rigidbody->MovePosition(position + direction * (DerozEngine::Time::get_deltaTime() * speed * 2.0f));
}

void Projectile::RegisterMembers()
{
    ManagedClassBuilder members(Projectile::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, Projectile, speed, damage, damageVariance, impactPrefab, launchClip, audioSource, active,
                 body, animator, rolledDamage, team, configuredSpeed, configuredDamage, configuredVariance, inPlay);
    members.Field(DEROZ_FIELD(Projectile, shooter), kGameRunTime);
    members.StaticField("left", &Projectile::s_ZoneLeft, TypeOf<float>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    members.StaticField("right", &Projectile::s_ZoneRight, TypeOf<float>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    members.StaticField("top", &Projectile::s_ZoneTop, TypeOf<float>(), kFieldAttributePrivate | kFieldAttributeStatic);
    members.StaticField("bottom", &Projectile::s_ZoneBottom, TypeOf<float>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    members.Method<&Projectile::Construct>(".ctor");
    members.Method<&Projectile::Setup>("Awake");
    members.Method<&Projectile::Begin>("Start");
    members.Method<&Projectile::Tick>("Update");
    members.Method<&Projectile::OnTriggerEnter2D>("OnTriggerEnter2D", kGameSlot);
    members.Method<&Projectile::OnSpawned>("OnSpawned", kGameOverride);
    // The cast picks the three-argument overload, the virtual one that Bullet overrides; the bare
    // name would be ambiguous.
    members.Method<static_cast<void (Projectile::*)(int32_t, float, float)>(&Projectile::Launch)>("Launch", kGameSlot);
    members.Method<&Projectile::OnHit>("OnHit", kGameSlot);
    DEROZ_METHODS(members, Projectile, RollDamage, HitAndDespawn, DespawnNow, get_Damage, set_Damage, get_Speed,
                  set_Speed, get_Team, set_Team, get_Active);
}

void Bullet::RegisterMembers()
{
    ManagedClassBuilder(Bullet::s_Class)
        .Parent(Projectile::s_Class)
        .Field(DEROZ_FIELD(Bullet, direction))
        .Method<&Bullet::Construct>(".ctor")
        .Method<&Bullet::Launch>("Launch", kGameOverride)
        .Method<&Bullet::Fly>("Update");
}
} // namespace game

namespace game::gameplay
{
void DamageExempt::RegisterMembers()
{
    // Only the parent is registered: the component's presence on an object is what
    // OnTriggerEnter2D tests.
    ManagedClassBuilder(DamageExempt::s_Class).Parent(MonoBehaviour::s_Class);
}
} // namespace game::gameplay

namespace game::framework
{
void HomingMoverVariant::RegisterMembers()
{
    ManagedClassBuilder(HomingMoverVariant::s_Class).Parent(Bullet::s_Class);
}
} // namespace game::framework
