/*
 * Runs a boss through a timed entrance and then switches it between charging and shooting. Begin
 * parks it off screen and schedules Enter, whose glide leads to Arrive; after that OnArmedTick
 * acts on attackState. CheckThresholds and the shield callback change that state, along with
 * holdFire, movementMode and speed, so those shared fields decide what the next tick does.
 */
#include "Game/Gameplay/BossEnemy.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
using framework::TweenRunner;

constexpr int32_t kShootingState = 1;
constexpr int32_t kChargingState = 2;
constexpr int32_t kWanderMode = 3;
constexpr float kEntryDelay = 1.0f;
constexpr float kEntryGlide = 3.0f;
constexpr float kUnhurtSeconds = 2.0f;
constexpr float kRestAfterArrival = 1.0f;
constexpr float kRageChargeSeconds = 4.0f;
constexpr float kRageInterval = 0.3f;
constexpr float kShieldRecoveryWhileCharging = 1.5f;
} // namespace

void BossEnemy::Begin()
{
    BossBase::Begin();
    const DerozEngine::Vector2 extents = RequireAlive(GameSceneController::Instance)->get_ViewExtents();
    get_transform()->set_position(DerozEngine::Vector3(extents.x + 4.0f, 0.0f, 0.0f));
    // These percentages are the case labels in CheckThresholds, so the two lists have to change
    // together.
    for (const int32_t percent : {50, 25, 10})
    {
        Threshold* const threshold = ManagedNew<Threshold>();
        threshold->Construct(percent, false);
        healthThresholds->Add(threshold);
    }
    // With extents.x = 9 the boss hovers at an x between 5 and 6, inside the right edge.
    fixedHoverPoint = DerozEngine::Vector2(extents.x - DerozEngine::Random::Range(3.0f, 4.0f), 0.0f);
    movementMode = kStoppedMode;
    // While this is set, OnArmedTick starts no charge, which keeps the entrance glide from being
    // cut short.
    introRunning = true;
    attackState = kChargingState;
    // MethodAction takes the method name as text, so renaming a callback means changing the string
    // and its registration too.
    onShieldBroken = MethodAction(this, "OnShieldBroken");
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Enter"), get_gameObject(), kEntryDelay);
}

void BossEnemy::Enter()
{
    get_gameObject()->SetActive(true);
    damageable = false;
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    // The 2 s timer starts together with the 3 s glide, so the boss can be hurt during the last
    // second of its entrance.
    runner->DelayedCall(MethodAction(this, "BecomeDamageable"), get_gameObject(), kUnhurtSeconds);
    runner->MoveTo(get_transform(), false, nullptr, MethodAction(this, "Arrive"), kEntryGlide, fixedHoverPoint.x,
                   fixedHoverPoint.y, 0.0f);
}

void BossEnemy::Arrive()
{
    movementMode = kWanderMode;
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EndIntro"), get_gameObject(), kRestAfterArrival);
}

void BossEnemy::OnArmedTick()
{
    if (attackState == kShootingState)
    {
        UpdateFiring();
        return;
    }
    if (charging || introRunning)
        return;
    // A movement tween still running on the transform would compete with the charge, so it is
    // ended first.
    RequireAlive(TweenRunner::Instance)->EndTween(get_transform(), nullptr);
    RequireAlive(sound)->ApplyVolume();
    Charge(nullptr, true, -1.0f);
    PlayClip(get_gameObject(), chargeClip);
}

int32_t BossEnemy::CheckThresholds()
{
    // The base decides which threshold was passed. Other results fall through to the default and
    // are returned unchanged.
    const int32_t passed = BossBase::CheckThresholds();
    switch (passed)
    {
    case 50:
        EquipWeapon(secondWeapon);
        PlayClip(get_gameObject(), rageClip);
        Charge(MethodAction(this, "EndRage"), false, kRageChargeSeconds);
        // Set after EquipWeapon so that the interval is applied once the second weapon has been
        // requested.
        RequireAlive(weapon)->SetInterval(kRageInterval);
        break;
    case 25:
        attackState = kChargingState;
        holdFire = true;
        // Clearing both flags opens the charge branch of OnArmedTick, so the next armed tick can
        // charge at once.
        charging = false;
        introRunning = false;
        break;
    case 10:
        attackState = kShootingState;
        holdFire = false;
        // Scales the current speed, not the starting one: 4 becomes 6 in EndRage and then 3 here.
        speed *= 0.5f;
        break;
    default:
        break;
    }
    return passed;
}

void BossEnemy::EndRage()
{
    holdFire = false;
    speed *= 1.5f;
    attackState = kShootingState;
    movementMode = kWanderMode;
}

void BossEnemy::OnShieldBroken()
{
    // The delay depends on whether a charge runs at the moment the shield breaks; a charge that
    // ends later does not shorten it.
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "RecoverFromShield"), get_gameObject(),
                      charging ? kShieldRecoveryWhileCharging : 0.0f);
}

void BossEnemy::RecoverFromShield()
{
    RequireAlive(TweenRunner::Instance)->EndTween(get_transform(), nullptr);
    holdFire = false;
    movementMode = kWanderMode;
    // The halving builds up if this runs again: a cooldown of 2 becomes 1, then 0.5.
    burstCooldown *= 0.5f;
    attackState = kShootingState;
}

void BossEnemy::PlayClip(DerozEngine::GameObject* const owner, DerozEngine::AudioClip* const clip)
{
    // The owner must carry a SoundEffect, because the lookup result goes through RequireAlive as
    // well.
    RequireAlive(RequireAlive(owner)->GetComponent<SoundEffect>())->PlayOneShot(clip);
}

void BossEnemy::RegisterMembers()
{
    ManagedClassBuilder members(BossEnemy::s_Class);
    members.Parent(BossBase::s_Class);
    DEROZ_FIELDS(members, BossEnemy, secondWeapon, chargeClip, rageClip);
    members.Method<&BossEnemy::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, BossEnemy, kGameOverride, Begin, OnArmedTick, CheckThresholds);
    DEROZ_METHODS(members, BossEnemy, Enter, OnShieldBroken);
    members.Method<&BossEnemy::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic);
    DEROZ_METHODS(members, BossEnemy, BecomeDamageable, Arrive, EndRage, RecoverFromShield);
}
} // namespace game::gameplay
