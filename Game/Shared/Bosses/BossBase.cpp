/*
 * Runs a boss from its intro to its death: contact damage, health thresholds, a telegraphed charge
 * and the closing chain of explosions. Begin suspends the level and shows the intro, and the level
 * stays suspended until ResumeLevel, the last step after Defeat. Timed steps go through
 * TweenRunner as delayed calls; where a step needs its own data, a BossStep object carries it.
 * Charge and dash share state in the boss's fields: chargeStart, chargeTarget, charging and
 * chargeReturning. The UI, level, pool and player singletons must be alive when these methods use
 * them.
 */
#include "Game/Shared/Bosses/BossBase.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

constexpr float kIntroSeconds = 3.0f;
constexpr float kContactCooldownSeconds = 1.5f;
constexpr float kChargeShakeMagnitude = 0.1f;
// Multiplies the boss's own speed, so a speed of 2 dashes at 50 units per second.
constexpr float kDashSpeedFactor = 25.0f;
constexpr float kDashArrival = 1.0f;
constexpr int32_t kWanderMode = 3;
// Both the spread of the explosions and the delay before the boss dies use this value, which keeps
// the death from coming before the last explosion is due.
constexpr float kExplosionSeconds = 3.0f;
constexpr float kResumeDelay = 1.5f;
constexpr int32_t kBossMusicTrack = 5;
constexpr float kMarkerSpinDegrees = 15.0f;
constexpr char kDeathTrigger[] = "Die";
constexpr char kMarkerSuffix[] = "_ChargeMarker";
constexpr char kMarkerLayer[] = "Default";

System::String* BossText(const char* const text)
{
    return System::String::NewUtf8(text);
}

void InvokeBossAction(System::Action<>* const action)
{
    if (action != nullptr)
        action->Invoke();
}

// Each delayed sequence gets its own step object, so sequences that overlap do not overwrite each
// other's marker, duration or callback.
BossStep* NewStep(BossBase* const boss)
{
    BossStep* const step = ManagedNew<BossStep>();
    step->boss = boss;
    return step;
}

// The player's position is read from the transform of the ManagerBehaviour instance, not from the
// PlayerCharacter.
Vector3 BossPlayerPosition()
{
    return RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
}

// Moves the boss to chargeTarget and then back to chargeStart, one step per fixed update. Both
// legs use the same loop, and chargeReturning selects which point is the aim. The routine ends
// only on arriving back at the start.
ManagedIterator DashBody(BossBase* const boss, System::Action<>* const onDone)
{
    for (;;)
    {
        DerozEngine::Rigidbody2D* const body = RequireAlive(boss->body);
        const Vector3 aim = boss->chargeReturning ? boss->chargeStart : boss->chargeTarget;
        const Vector3 own = boss->get_transform()->get_position();
        // The direction points from the aim to the boss, which is why the step is subtracted
        // below. With the boss at x 10 and the aim at x 4 it is +1, and subtracting moves the boss
        // left.
        const Vector2 direction = Vector2(own.x - aim.x, own.y - aim.y).get_normalized();
        const Vector2 from = body->get_position();
        // A step longer than the way left would pass the aim point and swing
        // about it without ever arriving: it stops there instead.
        const float left = Vector2::Distance(from, Vector2(aim.x, aim.y));
        // With a delta time of 0.02 and a speed of 2 the full step is 1 unit; if only 0.4 is left,
        // the step is 0.4.
        const float step =
            DerozEngine::Mathf::Min(DerozEngine::Time::get_deltaTime() * boss->speed * kDashSpeedFactor, left);
        boss->target = Vector2(from.x - direction.x * step, from.y - direction.y * step);
        body->MovePosition(boss->target);

        const Vector2 at = body->get_position();
        // Arrival means being within 1 unit in x and y, so the turn back can begin slightly short
        // of the target. The aim changes on the next pass of the loop.
        if (!boss->chargeReturning &&
            Vector2::Distance(at, Vector2(boss->chargeTarget.x, boss->chargeTarget.y)) < kDashArrival)
        {
            boss->chargeReturning = true;
        }
        else if (boss->chargeReturning &&
                 Vector2::Distance(at, Vector2(boss->chargeStart.x, boss->chargeStart.y)) < kDashArrival)
        {
            boss->chargeReturning = false;
            boss->charging = false;
            // The intro flag is reused as a recovery period: it is set again here and EndIntro is
            // scheduled after chargeRecover seconds, 3 by default.
            boss->introRunning = true;
            RequireAlive(TweenRunner::Instance)
                ->DelayedCall(MethodAction(boss, "EndIntro"), nullptr, boss->chargeRecover);
            // The callback runs before the movement mode and hovering are set, so values it gives
            // to those two fields are overwritten by the lines below.
            InvokeBossAction(onDone);
            boss->movementMode = kWanderMode;
            boss->hovering = false;
            co_return;
        }
        co_yield ManagedNew<DerozEngine::WaitForFixedUpdate>();
    }
}

// Shakes the boss around the place where it stood when the routine began. Each offset is added to
// that fixed base and not to the current position, so the shake cannot drift; movement along x and
// y made by other code in the meantime is overwritten.
ManagedIterator ShakeBody(BossBase* const boss, System::Action<>* const onDone, const float duration,
                          const float magnitude)
{
    float elapsed = 0.0f;
    const Vector3 base = boss->get_transform()->get_position();
    for (;;)
    {
        // Tested before the division below, so a duration of 0 ends at once with the callback and
        // never divides by zero.
        if (elapsed >= duration)
        {
            InvokeBossAction(onDone);
            co_return;
        }
        elapsed += DerozEngine::Time::get_deltaTime();
        const float progress = elapsed / duration;
        // Full strength for the first three quarters, then a linear fade: progress 0.75 gives 1,
        // 0.875 gives 0.5 and 1 gives 0. The time is advanced before this, so the last position
        // written has a damping of 0 and puts the boss exactly back on its base.
        const float damp = 1.0f - DerozEngine::Mathf::Clamp(progress * 4.0f - 3.0f, 0.0f, 1.0f);
        const float scale = DerozEngine::Time::get_timeScale();
        // The random value is spread from 0..1 to -1..1. Multiplying by the time scale makes the
        // offset zero while the game is paused at scale 0.
        const float offsetX = scale * (DerozEngine::Random::get_value() * 2.0f - 1.0f) * magnitude * damp;
        const float offsetY = magnitude * damp * scale * (DerozEngine::Random::get_value() * 2.0f - 1.0f);
        boss->get_transform()->set_position(Vector3(base.x + offsetX, base.y + offsetY, base.z));
        co_yield nullptr;
    }
}
} // namespace

void BossBase::Construct()
{
    healthThresholds = DerozGame::NewEmptyList<Threshold*>();
    introRunning = true;
    chargeRecover = 3.0f;
    chargeDuration = 1.5f;
    facesPlayer = true;
    spareFlag = true;
    ArmedActor::Construct();
}

void BossBase::Setup()
{
    ArmedActor::Setup();
    attackState = 0;
}

void BossBase::Begin()
{
    ArmedActor::Begin();
    // Set after the armed actor's Begin, so this value wins over one assigned there.
    reactsToGroupSignal = false;
    RequireAlive(framework::GameUI::Instance)->ShowEnemyIntro(definition, panelFlag ? 1 : 0);
    // The level is held from here until BossStep::ResumeLevel activates it again. Removing either
    // call breaks the pair.
    RequireAlive(LevelManager::Instance)->set_Active(false);
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "EndIntro"), nullptr, kIntroSeconds);
    PlayBossMusic();
}

// A boss on a team other than 0 hurts the player on touch, at most once per cooldown. A boss on
// team 0 ignores the player and damages other actors instead, without a cooldown.
void BossBase::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    NullCheck(other);
    const bool touchesPlayer = other->CompareTag(BossText(literals::PlayerTag));
    if (team != 0)
    {
        if (contactCooldown)
            return;
        // Contact counts only while the player's weapon has combat enabled. The cooldown starts
        // after a hit has been passed on, so a touch rejected here does not use it up.
        PlayerWeapon* const weapon = RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerWeapon());
        if (!weapon->get_CombatEnabled() || !touchesPlayer || !dealsContactDamage)
            return;
        RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->OnHit(hitTier, contactDamage);
        contactCooldown = true;
        RequireAlive(TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, "EndContactCooldown"), nullptr, kContactCooldownSeconds);
        return;
    }
    if (touchesPlayer || !dealsContactDamage)
        return;
    Actor* const touched = other->get_gameObject()->GetComponent<Actor>();
    // The collider may belong to an object without an Actor, in which case nothing is hurt.
    if (DerozEngine::Object::op_Implicit(touched))
        touched->TakeDamage(team, get_gameObject(),
                            static_cast<float>(framework::PoolManager::TierValue(hitTier, contactDamage)));
}

bool BossBase::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    const bool taken = ArmedActor::TakeDamage(attackerTeam, source, damage);
    if (taken)
    {
        // The returned threshold is not used here. The call is virtual, so an override in a
        // derived boss runs at this point, before the bar is updated.
        CheckThresholds();
        // The bar receives a fraction, not a percentage: 30 health of 120 is passed as 0.25.
        RequireAlive(framework::GameUI::Instance)->SetBossHealthDelayed(health / maxHealth);
    }
    return taken;
}

void BossBase::PlayBossMusic()
{
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kBossMusicTrack);
}

void BossBase::TickBoss()
{
    if (alive)
        FacePlayer();
}

void BossBase::FacePlayer()
{
    // The facing is frozen during a charge, so the boss does not turn around on its way back.
    if (charging || !facesPlayer)
        return;
    const float x = get_transform()->get_position().x;
    const float player = BossPlayerPosition().x;
    const float scale = get_transform()->get_localScale().x;
    // A positive x scale means facing left. A boss at x 2 with scale 1 and the player at x 5 is
    // flipped; with scale -1 it already faces right and stays. Equal x counts as the player being
    // on the right.
    if ((x <= player && scale > 0.0f) || (x > player && scale < 0.0f))
        Flip();
}

// Returns one newly reached threshold per call, and list order decides which: with 25 listed
// before 75 and health at 20 percent, 25 comes first. Reaching the value exactly is enough, so 60
// health of 120 passes a threshold of 50.
int32_t BossBase::CheckThresholds()
{
    const float percent = health / maxHealth * 100.0f;
    for (int32_t index = 0; index < healthThresholds->get_Count(); ++index)
    {
        Threshold* const threshold = healthThresholds->get_Item(index);
        if (threshold->get_Second() || percent > static_cast<float>(threshold->get_First()))
            continue;
        threshold->set_Second(true);
        return threshold->get_First();
    }
    return -1;
}

// Stops the boss, holds its fire and warns the player with a flash and a shake. With a dash, the
// boss launches halfway through the duration and onDone waits for its return; without one, onDone
// simply runs after the full duration.
void BossBase::Charge(System::Action<>* const onDone, const bool withDash, float duration)
{
    if (duration == -1.0f)
        duration = chargeDuration;
    holdFire = true;
    movementMode = kStoppedMode;
    charging = true;
    // Both ends are fixed now, before the shake moves the boss. The dash therefore goes to where
    // the player stood when the warning began, which gives the player time to step aside.
    chargeStart = get_transform()->get_position();
    chargeTarget = BossPlayerPosition();
    Flash(nullptr, duration);
    StartShake(nullptr, duration, kChargeShakeMagnitude);

    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    if (withDash)
    {
        BossStep* const step = NewStep(this);
        step->onDone = onDone;
        // With the default of 1.5 seconds the dash starts after 0.75, the same time the marker
        // takes to fade in.
        runner->DelayedCall(MethodAction(step, "StartDash"), nullptr, duration * 0.5f);
        ShowChargeMarker(chargeTarget.x, chargeTarget.y, duration * 0.5f);
    }
    else if (onDone != nullptr)
    {
        runner->DelayedCall(onDone, nullptr, duration);
    }
}

void BossBase::StartShake(System::Action<>* const onDone, const float duration, const float magnitude)
{
    // The magnitude is limited to 0..1, so the shake moves the boss by no more than 1 unit per
    // axis at normal time scale.
    StartCoroutineWithoutHandle(ShakeRoutine(onDone, duration, DerozEngine::Mathf::Clamp(magnitude, 0.0f, 1.0f)));
}

System::Collections::IEnumerator* BossBase::DashRoutine(System::Action<>* const onDone)
{
    return DashBody(this, onDone);
}

System::Collections::IEnumerator* BossBase::ShakeRoutine(System::Action<>* const onDone, const float duration,
                                                         const float magnitude)
{
    return ShakeBody(this, onDone, duration, magnitude);
}

void BossBase::ShowChargeMarker(const float x, const float y, const float duration)
{
    System::String* const name = System::String::Concat(get_name(), BossText(kMarkerSuffix));
    DerozEngine::GameObject* const markerObject = DerozEngine::GameObject::New(name);
    markerObject->set_layer(DerozEngine::LayerMask::NameToLayer(BossText(kMarkerLayer)));
    markerObject->get_transform()->set_position(Vector3(x, y, 0.0f));
    DerozEngine::SpriteRenderer* const marker = markerObject->AddComponent<DerozEngine::SpriteRenderer>();
    marker->set_sprite(markerSprite);
    marker->set_color(DerozEngine::Color{1.0f, 0.1f, 0.1f, 1.0f});

    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    BossStep* const step = NewStep(this);
    step->marker = marker;
    step->duration = duration;
    // A fade of zero length to alpha 0 hides the marker first, so that MarkerShown can fade it in
    // from nothing.
    runner->FadeSprite(marker, true, MethodAction(step, "MarkerShown"), 0.0f, 0.0f);
    // Twice the duration covers the fade in and the hold, so the spin ends about when the fade out
    // begins.
    runner->RotateBy(markerObject->get_transform(), markerSpinCurve, nullptr, duration * 2.0f, kMarkerSpinDegrees, 0.0f,
                     0.0f, 1.0f);
}

// Schedules the explosions and reports whether there will be any. Without a prefab or an area it
// returns false after ending the boss's tween, and then neither the death trigger nor the killing
// of the registered actors takes place.
bool BossBase::Explode(const int32_t count)
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    runner->EndTween(get_transform(), nullptr);
    if (!DerozEngine::Object::op_Implicit(explosionPrefab) || !DerozEngine::Object::op_Implicit(explosionArea))
        return false;
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(BossText(kDeathTrigger));
    // The size is read once, and each step gets a copy to scatter its explosion in.
    const Vector3 extents = explosionArea->get_bounds().get_extents();
    for (int32_t index = 0; index < count; ++index)
    {
        BossStep* const step = NewStep(this);
        step->extents = extents;
        // Spreads the explosions evenly with the last one at 3 seconds: a count of 8 gives 0.375,
        // 0.75 and so on up to 3. A count of 0 skips the loop, so the division is never reached.
        runner->DelayedCall(MethodAction(step, "ExplodeOnce"), get_gameObject(),
                            static_cast<float>(index + 1) * kExplosionSeconds / static_cast<float>(count));
    }
    RequireAlive(framework::PoolManager::Instance)->KillRegisteredActors();
    return true;
}

void BossBase::Defeat()
{
    // Further calls are ignored, since a second pass would schedule the explosions, the death and
    // the level's resumption again.
    if (defeated)
        return;
    defeated = true;
    // Cleared at once, although Die follows later, so TickBoss stops turning the boss during the
    // explosions.
    alive = false;
    RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerCharacter())->set_Active(false);
    const bool exploding = Explode(DerozEngine::Random::Range(8, 12));
    // Without explosions there is nothing to wait for, and the delay is 0.
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "DieDefeated"), get_gameObject(), exploding ? kExplosionSeconds : 0.0f);
}

void BossBase::DieDefeated()
{
    Die(1);
    // Not bound to the boss: its death may take its object, and the level
    // must still resume.
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(NewStep(this), "ResumeLevel"), nullptr, kResumeDelay);
}

void BossStep::StartDash()
{
    NullCheck(boss)->StartCoroutineWithoutHandle(boss->DashRoutine(onDone));
}

void BossStep::ExplodeOnce()
{
    // The position is read when the explosion is due, so the chain follows a boss that is still
    // moving, while the extents date from the start of the chain.
    const Vector3 at = NullCheck(boss)->get_transform()->get_position();
    const float offsetX = DerozEngine::Random::Range(-extents.x, extents.x);
    const float offsetY = DerozEngine::Random::Range(-extents.y, extents.y);
    // The offsets are drawn from a range symmetric about 0, so subtracting scatters them just as
    // adding would. The z coordinate comes out as 0, whatever the boss's own depth.
    DerozEngine::Object::Instantiate(boss->explosionPrefab, Vector3(at.x - offsetX, at.y - offsetY, at.z - at.z),
                                     DerozEngine::Quaternion::get_identity());
}

// Does not use the boss field, so it works even when the boss's object is gone by now. Leftover
// pooled actors are cleared before the level becomes active again.
void BossStep::ResumeLevel()
{
    RequireAlive(framework::PoolManager::Instance)->DespawnDestroyedAndRest();
    RequireAlive(framework::GameUI::Instance)->ShowSecondBar(false);
    RequireAlive(LevelManager::Instance)->set_Active(true);
}

void BossStep::MarkerShown()
{
    RequireAlive(TweenRunner::Instance)->FadeSprite(marker, true, MethodAction(this, "MarkerHeld"), duration, 1.0f);
}

void BossStep::MarkerHeld()
{
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "MarkerFading"), nullptr, duration);
}

// The callback removes the marker, so this fade must be the last link of the chain.
void BossStep::MarkerFading()
{
    RequireAlive(TweenRunner::Instance)
        ->FadeSprite(marker, true, MethodAction(this, "MarkerGone"), duration * 0.5f, 0.0f);
}

void BossStep::MarkerGone()
{
    // The marker may have been destroyed before its fade finished; the check avoids reaching
    // through a dead renderer. The whole object is destroyed, not just the renderer.
    if (DerozEngine::Object::op_Implicit(marker))
        DerozEngine::Object::Destroy(marker->get_gameObject());
}

// The delayed calls name their methods as text, so EndIntro, EndContactCooldown and DieDefeated
// must stay registered under exactly these names. A rename has to change both places.
void BossBase::RegisterMembers()
{
    ManagedClassBuilder members(BossBase::s_Class);
    members.Parent(ArmedActor::s_Class);
    DEROZ_FIELDS(members, BossBase, attackState, healthThresholds, explosionPrefab, explosionArea, markerSprite,
                 charging, introRunning, chargeRecover, chargeDuration, chargeReturning, chargeStart, chargeTarget,
                 panelFlag, facesPlayer, spareFlag, contactCooldown, defeated, markerSpinCurve);
    members.Method<&BossBase::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, BossBase, kGameOverride, Setup, Begin, OnTriggerEnter2D, TakeDamage);
    DEROZ_METHODS_FLAGGED(members, BossBase, kGameSlot, PlayBossMusic, TickBoss, FacePlayer, CheckThresholds,
                          ShowChargeMarker);
    DEROZ_METHODS(members, BossBase, get_SpareFlag, set_SpareFlag, get_FacesPlayer, set_FacesPlayer, Charge, StartShake,
                  DashRoutine, ShakeRoutine, Explode, Defeat, EndIntro, EndContactCooldown, DieDefeated);
}

// The steps of the dash, explosion, resume and marker sequences are also called by name and need
// their entries here.
void BossStep::RegisterMembers()
{
    ManagedClassBuilder members(BossStep::s_Class);
    DEROZ_FIELDS(members, BossStep, boss, onDone, extents, marker, duration);
    DEROZ_METHODS(members, BossStep, StartDash, ExplodeOnce, ResumeLevel, MarkerShown, MarkerHeld, MarkerFading,
                  MarkerGone);
}
} // namespace game
