/*
 * Aims a barrel at a registered target and fires timed bursts of pooled bullets. Each frame Tick
 * first settles the target, then AimAndFire either returns the barrel to rest or turns it, runs
 * the burst timer and draws the aim line. TryBurst does not fire itself: it hands a TurretShot
 * with a fixed aim point to the tween runner, and each delayed call comes back through Run to
 * FireShot. The target fields are shared between the search and the aiming, so the search has to
 * come first.
 */
#include "Game/Gameplay/Actors/AutoTurret.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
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
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Quaternion;
using DerozEngine::Vector3;

// Atan2 answers in radians while the rotations below take degrees.
constexpr float kRadiansToDegrees = 57.29578f;
constexpr char kFireTrigger[] = "Fire";

DerozEngine::Transform* TransformOfObject(DerozEngine::GameObject* const object)
{
    return RequireAlive(object)->get_transform();
}
} // namespace

void AutoTurret::Construct()
{
    burstCount = 1;
    fireInterval = 1.0f;
    jitterScale = 1.0f;
    aimJitter = 1.0f;
    targetingEnabled = true;
    // FireShot adds the bullet's speed times this bonus, so the default of 1 doubles it: a speed
    // of 10 becomes 20.
    speedBonus = 1.0f;
}

void AutoTurret::Setup()
{
    animator = GetComponent<DerozEngine::Animator>();
    hasTarget = false;
    SetupAimLine();
    burstTimer = 0.0f;
    target = nullptr;
    targetActor = nullptr;
    // Any value but zero forces three shots a burst; zero keeps the burstCount already set.
    if (tripleBurst != 0)
        burstCount = 3;
}

void AutoTurret::Tick()
{
    FindTarget();
    AimAndFire();
}

void AutoTurret::SetupAimLine()
{
    aimLine = GetComponentInChildren<DerozEngine::LineRenderer>();
    // Zero width is how the line is hidden; the renderer itself stays enabled. HideAimLine does
    // the same.
    RequireAlive(aimLine)->SetWidth(0.0f, 0.0f);
    if (!DerozEngine::Object::op_Implicit(lineOrigin))
        return;
    aimLine->SetPosition(0, lineOrigin->get_position());
    aimLine->SetPosition(1, aimLine->get_transform()->get_position());
}

// Keeps the current target for as long as its object lives, and searches again only once it is
// gone. Switching targeting off drops the target at once, which makes AimAndFire idle in the same
// frame.
void AutoTurret::FindTarget()
{
    if (!targetingEnabled)
    {
        hasTarget = false;
        target = nullptr;
        targetActor = nullptr;
        return;
    }
    if (hasTarget && DerozEngine::Object::op_Implicit(target))
        return;
    target = RequireAlive(framework::PoolManager::Instance)->FindRegisteredTarget(get_transform());
    // After a failed search hasTarget may still be true from an earlier target, but the null
    // target makes the next frame search again.
    if (target == nullptr)
        return;
    hasTarget = true;
    // The target may have no Actor; AimAndFire then skips the team test and still shoots at it.
    targetActor = target->GetComponent<Actor>();
}

void AutoTurret::AimAndFire()
{
    DerozEngine::Transform* const barrelTransform = TransformOfObject(barrel);
    // Three cases hold fire: no living target, a target whose actor is on team 0, or a turret of
    // team 0 while the player character is passive. The target is tested first, so a targetActor
    // left from an earlier target is not consulted.
    const bool idle =
        !DerozEngine::Object::op_Implicit(target) ||
        (DerozEngine::Object::op_Implicit(targetActor) && targetActor->get_Team() == 0) ||
        (team == 0 && NullCheck(NullCheck(ManagerBehaviour::Instance)->get_PlayerCharacter())->get_Passive());
    if (idle)
    {
        // The burst timer advances only in TryBurst, so it stands still while idle and goes on
        // from the same value afterwards.
        HideAimLine();
        // turnRate is the share of the remaining turn made in each call and is not multiplied by
        // the frame time. At 0.1, with 50 degrees left, the barrel turns about 5.
        barrelTransform->set_rotation(
            Quaternion::Lerp(barrelTransform->get_rotation(), Quaternion::Euler(0.0f, 0.0f, 0.0f), turnRate));
        return;
    }

    const Vector3 own = get_transform()->get_position();
    const Vector3 aimed = target->get_transform()->get_position();
    // The x difference goes first: the barrel's rest pose points down the y axis.
    const float angle = DerozEngine::Mathf::Atan2(own.x - aimed.x, own.y - aimed.y) * kRadiansToDegrees;
    // A target 5 units to the right gives Atan2(-5, 0), an angle of -90 and a rotation of 0. One 5
    // units above gives 180 and a rotation of -270, the same as 90.
    barrelTransform->set_rotation(
        Quaternion::Lerp(barrelTransform->get_rotation(), Quaternion::Euler(0.0f, 0.0f, -90.0f - angle), turnRate));

    // The jitter shifts only the point the bullets are sent to; the barrel and the aim line follow
    // the real position. With both factors at 1, each axis is off by at most 1 unit.
    const float jitterX = DerozEngine::Random::Range(-aimJitter, aimJitter) * jitterScale;
    const float jitterY = DerozEngine::Random::Range(-aimJitter, aimJitter) * jitterScale;
    TryBurst(fireInterval, Vector3(aimed.x - jitterX, aimed.y - jitterY, aimed.z));
    DrawAimLine();
}

bool AutoTurret::TryBurst(const float interval, const Vector3 point)
{
    // One object serves the whole burst, so all its shots share this aim point even if the target
    // moves between them.
    TurretShot* const shot = ManagedNew<TurretShot>();
    shot->point = point;
    shot->turret = this;
    burstTimer += DerozEngine::Time::get_deltaTime();
    if (burstTimer < interval)
        return false;
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    // Three shots run after 0, 0.1 and 0.2 s. The timer restarts from zero and time past the
    // interval is dropped: 1.02 s against an interval of 1 leaves 0, not 0.02.
    for (int32_t index = 0; index < burstCount; ++index)
    {
        runner->DelayedCall(MethodAction(shot, "Run"), get_gameObject(), static_cast<float>(index) * kShotSpacing);
        burstTimer = 0.0f;
    }
    return true;
}

void AutoTurret::FireShot(const Vector3 point)
{
    // A turret built without an animator still fires.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kFireTrigger));
    // The muzzle is read when the shot goes off, so later shots of a burst leave from where the
    // turret is by then, though their aim point is older.
    const Vector3 muzzlePosition = RequireAlive(muzzle)->get_position();
    RequireAlive(framework::PoolManager::SpawnAt(muzzleFlashPrefab, muzzlePosition, Quaternion::get_identity()))
        ->SetActive(true);

    // With spread the index runs over -1, 0 and 1; without it the loop runs once and the index is
    // not used.
    const int32_t last = spread ? 1 : -1;
    for (int32_t i = -1; i <= last; ++i)
    {
        Vector3 aimed = point;
        if (spread)
        {
            // Both axes shift together, so the aim points lie on a diagonal: (4, 2) becomes (3.8,
            // 1.8), (4, 2) and (4.2, 2.2).
            aimed.x += static_cast<float>(i) * kSpreadOffset;
            aimed.y += static_cast<float>(i) * kSpreadOffset;
        }
        DerozEngine::GameObject* const copy =
            RequireAlive(framework::PoolManager::SpawnAt(projectilePrefab, muzzlePosition, Quaternion::get_identity()));
        DerozEngine::Transform* const placed = copy->get_transform();
        const Vector3 position = placed->get_position();
        // The difference runs from the aim point back to the muzzle, so a shot straight to the
        // right is turned by 180 degrees.
        const float heading = DerozEngine::Mathf::Atan2(position.y - aimed.y, position.x - aimed.x) * kRadiansToDegrees;
        placed->set_rotation(Quaternion::AngleAxis(heading, Vector3::get_forward()));

        Bullet* const bullet = NullCheck(copy->GetComponent<Bullet>());
        bullet->Launch(team, aimed.x, aimed.y);
        // The bonus is a fraction of the bullet's own damage: 10 with a bonus of 0.5 becomes 15.
        bullet->damage += bullet->damage * damageBonus;
        bullet->RollDamage();
        bullet->speed += bullet->speed * speedBonus;
        if (spread)
        {
            // The factor applies after the bonus, so that 15 becomes 4.95 for each of the three
            // bullets. The damage has changed since the last roll, hence the second one.
            bullet->damage *= kSpreadDamageFactor;
            bullet->RollDamage();
        }
    }
}

// Needs a living target and line origin; AimAndFire gets here only after its idle test has passed.
void AutoTurret::DrawAimLine()
{
    DerozEngine::LineRenderer* const line = RequireAlive(aimLine);
    line->SetWidth(DerozEngine::Random::Range(0.01f, 0.1f), DerozEngine::Random::Range(0.01f, 0.1f));
    line->SetPosition(0, RequireAlive(lineOrigin)->get_position());
    line->SetPosition(1, RequireAlive(target)->get_transform()->get_position());
}

void AutoTurret::HideAimLine()
{
    RequireAlive(aimLine)->SetWidth(0.0f, 0.0f);
}

void TurretShot::Run()
{
    // The target may be gone by now; the shot needs only the stored point.
    NullCheck(turret)->FireShot(point);
}

void AutoTurret::RegisterMembers()
{
    // The fields flagged as run-time state are the ones Setup resets or looks up. burstCount is
    // not among them, although Setup may raise it to 3.
    ManagedClassBuilder(AutoTurret::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(AutoTurret, aimLine), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, animator), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, tripleBurst))
        .Field(DEROZ_FIELD(AutoTurret, burstCount))
        .Field(DEROZ_FIELD(AutoTurret, target), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, targetActor), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, hasTarget), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, burstTimer), kGameRunTime)
        .Field(DEROZ_FIELD(AutoTurret, fireInterval))
        .Field(DEROZ_FIELD(AutoTurret, jitterScale))
        .Field(DEROZ_FIELD(AutoTurret, aimJitter))
        .Field(DEROZ_FIELD(AutoTurret, targetingEnabled))
        .Field(DEROZ_FIELD(AutoTurret, projectilePrefab))
        .Field(DEROZ_FIELD(AutoTurret, muzzleFlashPrefab))
        .Field(DEROZ_FIELD(AutoTurret, barrel))
        .Field(DEROZ_FIELD(AutoTurret, muzzle))
        .Field(DEROZ_FIELD(AutoTurret, lineOrigin))
        .Field(DEROZ_FIELD(AutoTurret, turnRate))
        .Field(DEROZ_FIELD(AutoTurret, team))
        .Field(DEROZ_FIELD(AutoTurret, damageBonus))
        .Field(DEROZ_FIELD(AutoTurret, speedBonus))
        .Field(DEROZ_FIELD(AutoTurret, spread))
        .Field(DEROZ_FIELD(AutoTurret, upgradedProjectilePrefab))
        .Method<&AutoTurret::Construct>(".ctor")
        .Method<&AutoTurret::Setup>("Setup", kGameSlot)
        .Method<&AutoTurret::Tick>("Tick", kGameSlot)
        .Method<&AutoTurret::AimAndFire>("AimAndFire", kGameSlot)
        .Method<&AutoTurret::SetupAimLine>("SetupAimLine", kGameSlot)
        .Method<&AutoTurret::FindTarget>("FindTarget", kGameSlot)
        .Method<&AutoTurret::TryBurst>("TryBurst", kGameSlot)
        .Method<&AutoTurret::DrawAimLine>("DrawAimLine", kGameSlot)
        .Method<&AutoTurret::HideAimLine>("HideAimLine", kGameSlot)
        .Method<&AutoTurret::get_Team>("get_Team")
        .Method<&AutoTurret::set_Team>("set_Team")
        .Method<&AutoTurret::FireShot>("FireShot")
        // Engine messages reach the virtual steps.
        .Method<&AutoTurret::Setup>("Start")
        .Method<&AutoTurret::Tick>("Update");
}

void TurretShot::RegisterMembers()
{
    ManagedClassBuilder members(TurretShot::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, TurretShot, point, turret);
    // TryBurst looks this method up by name, so both spellings have to match.
    members.Method<&TurretShot::Run>("Run");
}
} // namespace game::gameplay
