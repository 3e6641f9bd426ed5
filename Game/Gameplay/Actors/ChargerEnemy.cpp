/*
 * Moves an enemy in eased charges between random points in view, with a pause after each arrival.
 * PickChargeTarget sets the point and the length of the charge, Move measures its progress against
 * that length, and arriving picks the next point and starts the pause. The pause works by zeroing
 * the speed and turn rate that Move uses, and a delayed EndPause puts them back. While a unique
 * actor is alive and followed, Move drifts toward it instead.
 */
#include "Game/Gameplay/Actors/ChargerEnemy.h"

#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Vector2;

constexpr float kPi = 3.14159265f;
constexpr float kUniquePull = 0.4f;
constexpr char kPauseTrigger[] = "Fire";
} // namespace

void ChargerEnemy::Begin()
{
    ArmedActor::Begin();
    // The first charge starts without a pause.
    PickChargeTarget(false);
}

void ChargerEnemy::PickChargeTarget(const bool pause)
{
    if (pause)
        Pause();
    const Vector2 extents = RequireAlive(GameSceneController::Instance)->get_ViewExtents();
    Vector2 point;
    // Draws again until the point lies more than kMinimumHop from the previous target, so the view
    // has to be large enough to hold such a point. With extents of (8, 5), x falls between -4 and
    // 8 and y between -5 and 3.5.
    do
    {
        point = Vector2(DerozEngine::Random::Range(-0.5f * extents.x, extents.x),
                        DerozEngine::Random::Range(-extents.y, 0.7f * extents.y));
    } while (Vector2::Distance(point, target) <= kMinimumHop);
    target = point;
    // Move divides by this length, so it has to be taken after the new target is set.
    chargeDistance = Vector2::Distance(target, RequireAlive(body)->get_position());
}

void ChargerEnemy::Pause()
{
    // Must not run again before EndPause: a second call would save the zeros set below, and the
    // enemy would never move again.
    pausedSpeed = speed;
    pausedTurnRate = turnRate;
    speed = 0.0f;
    turnRate = 0.0f;
    paused = true;
    // A charger without an animator still pauses.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kPauseTrigger));
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EndPause"), get_gameObject(), kPauseSeconds);
}

void ChargerEnemy::EndPause()
{
    // Brings back the values saved at the start of the pause, replacing anything written to them
    // in the meantime.
    speed = pausedSpeed;
    turnRate = pausedTurnRate;
    paused = false;
}

bool ChargerEnemy::Move()
{
    DerozEngine::Rigidbody2D* const rigidbody = RequireAlive(body);
    const Vector2 position = rigidbody->get_position();
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    framework::PoolManager* const pools = framework::PoolManager::Instance;
    DerozEngine::Object* const unique = pools != nullptr ? pools->get_UniqueActor() : nullptr;
    if (DerozEngine::Object::op_Implicit(unique) && followUniqueActor)
    {
        const DerozEngine::Vector3 at =
            NullCheck(DerozEngine::SoftCast<DerozEngine::Component>(unique))->get_transform()->get_position();
        // The vector points from the unique actor to the body, so subtracting it below moves the
        // body closer. At speed 5 and a frame of 0.02 s the step is 0.04 units.
        const Vector2 away = (position - Vector2(at.x, at.y)).get_normalized();
        rigidbody->MovePosition(position - away * (deltaTime * speed * kUniquePull));
        return false;
    }

    const float distance = Vector2::Distance(target, position);
    // The lower bound gets the charge going: at the start the distance equals chargeDistance, and
    // a progress of 0 would give a sine of 0 and no movement at all. Abs covers a body that is
    // farther from the target than when the charge began.
    const float progress = DerozEngine::Mathf::Clamp(
        DerozEngine::Mathf::Abs((chargeDistance - distance) / chargeDistance), 0.001f, 0.999f);
    const float ease = DerozEngine::Mathf::Clamp(DerozEngine::Mathf::Sin(kPi * progress), 0.0f, 1.0f);
    if (distance < kArrival)
    {
        PickChargeTarget(true);
        return true;
    }
    // Blends the heading toward the target instead of snapping to it, so the path curves; during a
    // pause the zero turn rate freezes it.
    direction = Vector2::Lerp(direction, (target - position).get_normalized(), deltaTime * turnRate);
    // The cap cuts the sine off at a quarter of the speed, so the pace is level from about 8 to 92
    // percent of the way. At speed 4 and progress 0.1, the eased 1.24 is held to 1.
    rigidbody->MovePosition(Vector2::Lerp(position, position + direction,
                                          deltaTime * DerozEngine::Mathf::Clamp(ease * speed, 0.0f, 0.25f * speed)));
    return true;
}

bool ChargerEnemy::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    // Damage is doubled during a pause, before the base sees it: a hit of 10 counts as 20.
    return ArmedActor::TakeDamage(attackerTeam, source, paused ? damage * 2.0f : damage);
}

void ChargerEnemy::OnArmedTick()
{
    const DerozEngine::Vector3 player = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
    RequireAlive(weapon)->TryFire(player.x, player.y, 0.0f);
}

void ChargerEnemy::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!NullCheck(other)->CompareTag(System::String::NewUtf8(literals::PlayerTag)))
        return;
    // The player takes the hit before the enemy dies from the contact; colliders with other tags
    // were turned away above.
    RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerCharacter())->OnHit(hitTier, 0);
    Die(0);
}

void ChargerEnemy::PlaySound(const int32_t index)
{
    if (!DerozEngine::Object::op_Implicit(sound))
        return;
    const int32_t slot = SoundBank::SlotOf(index);
    // A negative slot means the index has no clip, and the call stays silent.
    if (slot < 0)
        return;
    sound->PlayOneShot(RequireAlive(SoundBank::Instance)->clips[slot]);
}

void ChargerEnemy::RegisterMembers()
{
    ManagedClassBuilder members(ChargerEnemy::s_Class);
    members.Parent(ArmedActor::s_Class);
    DEROZ_FIELDS_FLAGGED(members, ChargerEnemy, kGameRunTime, paused, chargeDistance, pausedSpeed, pausedTurnRate);
    members.Method<&ChargerEnemy::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, ChargerEnemy, kGameOverride, Begin, Move, TakeDamage, OnArmedTick, OnTriggerEnter2D);
    // Pause schedules EndPause by name, so it has to be registered under exactly that name.
    DEROZ_METHODS(members, ChargerEnemy, PickChargeTarget, Pause, EndPause, PlaySound);
}
} // namespace game::gameplay
