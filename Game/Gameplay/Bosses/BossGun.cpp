/*
 * Aims and fires a boss-mounted turret, and breaks its normal bursts with a timed stream.
 * AimAndFire chooses the aim point and calls TryBurst, which counts successful bursts and
 * eventually calls StartPause. From there delayed calls lead through EndTweensForGlide,
 * GlideToCentre and StartStream, and the end of the barrel's turn calls EndStream. The flags
 * gunPaused and gunBurst live on the StageBoss, and both firing methods read them to know which
 * phase is running.
 */
#include "Game/Gameplay/Bosses/BossGun.h"

#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Quaternion;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

constexpr float kGunDegreesPerRadian = 57.29578f;
constexpr float kGunGlideStartDelay = 0.5f;
constexpr float kGunGlideSeconds = 3.5f;
// Shorter than the 3.5 s glide, so the stream opens while the boss still has about a second left
// to travel.
constexpr float kGunStreamDelay = 2.5f;
constexpr float kGunStreamTurnDegrees = 3.0f;
constexpr int32_t kGunWanderMode = 3;

TweenRunner* GunRunner()
{
    return RequireAlive(TweenRunner::Instance);
}
} // namespace

void BossGun::Setup()
{
    AutoTurret::Setup();
    // The boss is looked up exactly two parents above the gun; adding or removing a level in the
    // hierarchy breaks this.
    DerozEngine::Transform* const parent = RequireAlive(get_transform()->get_parent());
    boss = RequireAlive(parent->get_parent())->GetComponent<StageBoss>();
}

void BossGun::FindTarget()
{
    target = RequireAlive(ManagerBehaviour::Instance)->get_gameObject();
    hasTarget = true;
    targetingEnabled = true;
}

bool BossGun::TryBurst(const float interval, const Vector3 point)
{
    StageBoss* const owner = RequireAlive(boss);
    if (owner->holdFire)
        return false;
    // Tested before the counter so that stream shots never count towards the next pause.
    if (owner->gunBurst)
        return AutoTurret::TryBurst(interval, point);
    // The count is checked before firing: eight bursts go out, and the following call starts the
    // pause and returns false. The counter is reset even when StartPause declines.
    if (burstsFired >= kBurstsBeforeStream)
    {
        StartPause();
        burstsFired = 0;
        return false;
    }
    // A burst the base turret refuses is not counted, so burstsFired holds real bursts only.
    if (owner->gunPaused || !AutoTurret::TryBurst(interval, point))
        return false;
    ++burstsFired;
    return true;
}

void BossGun::AimAndFire()
{
    StageBoss* const owner = RequireAlive(boss);
    if (!owner->get_IsAlive() || owner->holdFire)
        return;
    DerozEngine::Transform* const barrelTransform = RequireAlive(barrel)->get_transform();
    if (owner->gunBurst)
    {
        const Vector3 right = barrelTransform->get_right();
        // The sign flips only the x part of the aim point. With a positive scale, a barrel at x =
        // 2 and right = (1, 0), the point lies at x = 2 - 10 = -8.
        const float facing = owner->get_transform()->get_localScale().x > 0.0f ? -1.0f : 1.0f;
        const Vector3 from = barrelTransform->get_position();
        TryBurst(fireInterval,
                 Vector3(from.x + right.x * facing * 10.0f, from.y + right.y * 10.0f, from.z + right.z * 10.0f));
        return;
    }
    // A paused gun skips this branch even with a live target, and its barrel turns to the rest
    // angle below.
    if (DerozEngine::Object::op_Implicit(target) && !owner->gunPaused)
    {
        const bool facesRight = owner->IsFacingRight();
        const Vector3 own = get_transform()->get_position();
        const Vector3 aimed = target->get_transform()->get_position();
        const float side = facesRight ? -1.0f : 1.0f;
        const Vector2 toward = Vector2(aimed.x - own.x, (aimed.y - own.y) * side).get_normalized();
        // Atan2 takes x first, so it measures from the vertical. Facing left with the target
        // straight left gives 90 - (-90) = 180; facing right with it straight right gives -90 - 90
        // = -180, the same rotation.
        const float angle =
            (facesRight ? -90.0f : 90.0f) - DerozEngine::Mathf::Atan2(toward.x, toward.y) * kGunDegreesPerRadian;
        // Each call covers the share turnRate of the remaining turn, so the barrel eases towards
        // the target instead of snapping.
        barrelTransform->set_rotation(
            Quaternion::Lerp(barrelTransform->get_rotation(), Quaternion::Euler(0.0f, 0.0f, angle), turnRate));
        // The jitter moves only the point passed to TryBurst, not the barrel. With aimJitter 2 and
        // jitterScale 0.5, each axis shifts by at most 1 unit.
        const float jitterX = DerozEngine::Random::Range(-aimJitter, aimJitter) * jitterScale;
        const float jitterY = DerozEngine::Random::Range(-aimJitter, aimJitter) * jitterScale;
        TryBurst(fireInterval, Vector3(aimed.x - jitterX, aimed.y - jitterY, aimed.z));
        DrawAimLine();
        return;
    }
    HideAimLine();
    barrelTransform->set_rotation(
        Quaternion::Lerp(barrelTransform->get_rotation(), Quaternion::Euler(0.0f, 0.0f, -90.0f), turnRate));
}

void BossGun::StartPause()
{
    StageBoss* const owner = RequireAlive(boss);
    if (owner->gunBurst || owner->finishing)
        return;
    // Facing, movement mode and the spare flag stay changed until EndStream sets them again;
    // gunPaused is cleared earlier, by StartStream.
    owner->set_FacesPlayer(false);
    owner->movementMode = Actor::kStoppedMode;
    owner->gunPaused = true;
    owner->set_SpareFlag(false);
    GunRunner()->DelayedCall(MethodAction(this, "EndTweensForGlide"), get_gameObject(), kGunGlideStartDelay);
}

void BossGun::EndTweensForGlide()
{
    StageBoss* const owner = RequireAlive(boss);
    if (owner->finishing)
        return;
    TweenRunner* const runner = GunRunner();
    // The old tweens have to end before the glide begins, since both act on the boss's transform
    // and ending them later would stop the glide too.
    runner->EndTween(owner->get_transform(), nullptr);
    runner->DelayedCall(MethodAction(this, "GlideToCentre"), nullptr, 0.01f);
}

void BossGun::GlideToCentre()
{
    StageBoss* const owner = RequireAlive(boss);
    if (owner->finishing)
        return;
    TweenRunner* const runner = GunRunner();
    // The glide has no completion callback; the separate timer below starts the stream.
    runner->MoveTo(owner->get_transform(), false, TweenRunner::EaseOutCurve(), nullptr, kGunGlideSeconds, 0.0f, 0.0f,
                   0.0f);
    runner->DelayedCall(MethodAction(this, "StartStream"), get_gameObject(), kGunStreamDelay);
}

void BossGun::StartStream()
{
    StageBoss* const owner = RequireAlive(boss);
    // Saved before the stream values overwrite them, because EndStream restores the burst settings
    // from these two fields.
    savedBurstCount = burstCount;
    savedFireInterval = fireInterval;
    burstCount = 1;
    fireInterval = kStreamInterval;
    owner->gunPaused = false;
    owner->gunBurst = true;
    if (owner->finishing)
        return;
    // The turn's completion callback ends the stream, so kStreamSeconds sets the length of both
    // the turn and the firing.
    GunRunner()->RotateBy(RequireAlive(barrel)->get_transform(), TweenRunner::EaseOutCurve(),
                          MethodAction(this, "EndStream"), kStreamSeconds, kGunStreamTurnDegrees, 0.0f, 0.0f, 1.0f);
}

void BossGun::EndStream()
{
    StageBoss* const owner = RequireAlive(boss);
    owner->movementMode = kGunWanderMode;
    owner->gunBurst = false;
    owner->set_SpareFlag(true);
    owner->set_FacesPlayer(true);
    burstCount = savedBurstCount;
    fireInterval = savedFireInterval;
}

void BossGun::RegisterMembers()
{
    ManagedClassBuilder members(BossGun::s_Class);
    members.Parent(AutoTurret::s_Class);
    DEROZ_FIELDS_FLAGGED(members, BossGun, kGameRunTime, boss, burstsFired, savedBurstCount, savedFireInterval);
    members.Method<&BossGun::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, BossGun, kGameOverride, Setup, FindTarget, TryBurst, AimAndFire, SetupAimLine,
                          DrawAimLine, HideAimLine);
    DEROZ_METHODS(members, BossGun, StartPause, EndTweensForGlide, GlideToCentre, StartStream, EndStream);
}
} // namespace game::gameplay
