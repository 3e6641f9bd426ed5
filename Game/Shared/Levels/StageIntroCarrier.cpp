/*
 * Plays the player's entrance as a chain of timed steps: Begin, GoHome, FlyIn, OnDropPointReached
 * and Hide, each scheduling the next through the tween runner. Start computes the points the
 * flight uses, so it has to run before Begin. Begin takes input and movement away and
 * OnDropPointReached gives them back, so a broken chain leaves the player without control.
 */
#include "Game/Shared/Levels/StageIntroCarrier.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector3;

namespace
{
// Counted from Begin, the carrier is home at about 0.01 s, sets off at 0.26 s, starts the stage at
// 1.26 s, reaches the drop point at 3.26 s and is hidden at 7.26 s.
constexpr float kHomeDelay = 0.01f;
constexpr float kFlyInDelay = 0.25f;
constexpr float kStageStartDelay = 1.0f;
constexpr float kDropSeconds = 3.0f;
constexpr float kExitSeconds = 4.0f;

ManagerBehaviour* Managers()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return ManagerBehaviour::Instance;
}

// The player's weapon holder, hidden while the carrier holds the player.
void ShowMarker(const bool shown)
{
    DerozEngine::Transform* const marker =
        Managers()->get_transform()->Find(System::String::NewUtf8(literals::WeaponHolderName));
    // A missing holder is skipped, so the entrance also works without one.
    if (DerozEngine::Object::op_Implicit(marker))
        marker->get_gameObject()->SetActive(shown);
}

framework::TweenRunner* Runner()
{
    return RequireAlive(framework::TweenRunner::Instance);
}

// A carrier without an animator flies all the same.
void SetTrigger(DerozEngine::Animator* const animator, const char* const name)
{
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(name));
}
} // namespace

void StageIntroCarrier::Awake()
{
    // FlyIn requires this component, so a SoundEffect has to sit on the carrier's own object.
    sound = GetComponent<SoundEffect>();
    Instance = this;
}

void StageIntroCarrier::Start()
{
    DerozEngine::Transform* const transform = get_transform();
    transform->set_position(Vector3(0.0f, 0.0f, 0.0f));
    const float halfWidth = RequireAlive(GameSceneController::Instance)->get_ViewExtents().x;
    // A half width of 10 puts the drop point at x = -14. The exit at -25 lies further left only
    // while the half width is below about 17.8.
    dropPoint = Vector3(kDropPointFactor * halfWidth, kFlightHeight, 0.0f);
    // Home is read back after the move to the origin above, so where the object was placed in the
    // scene has no effect.
    homePosition = transform->get_position();
    exitPoint = Vector3(kExitX, kFlightHeight, 0.0f);
    transform->set_position(homePosition);
}

void StageIntroCarrier::ResetToHome()
{
    get_gameObject()->SetActive(true);
    get_transform()->set_position(homePosition);
}

void StageIntroCarrier::Begin()
{
    ManagerBehaviour* const managers = Managers();
    managers->get_gameObject()->SetActive(true);
    ShowMarker(false);
    RequireAlive(managers->get_PlayerInput())->SetInputEnabled(false);
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(false);
    get_gameObject()->SetActive(true);
    framework::TweenRunner* const runner = Runner();
    // A flight still moving this transform has to end first, or it would go on changing the
    // position after GoHome has set it.
    runner->EndTween(get_transform(), nullptr);
    runner->DelayedCall(MethodAction(this, "GoHome"), nullptr, kHomeDelay);
}

void StageIntroCarrier::GoHome()
{
    get_transform()->set_position(homePosition);
    Runner()->DelayedCall(MethodAction(this, "FlyIn"), nullptr, kFlyInDelay);
}

void StageIntroCarrier::FlyIn()
{
    RequireAlive(Managers()->get_PlayerMovement())->MoveToStart(true, false);
    RequireAlive(sound)->Play();
    SetTrigger(animator, literals::CarrierIntroTrigger);
    framework::TweenRunner* const runner = Runner();
    // The stage begins two seconds before the drop point is reached, while input and movement are
    // still held.
    runner->DelayedCall(MethodAction(RequireAlive(LevelManager::Instance), "StartCurrentStage"), nullptr,
                        kStageStartDelay);
    ShowMarker(true);
    runner->MoveTo(get_transform(), false, framework::TweenRunner::EaseOutCurve(),
                   MethodAction(this, "OnDropPointReached"), kDropSeconds, dropPoint.x, dropPoint.y, dropPoint.z);
    // The trigger is timed with the end of the flight. It touches only the animator, so it doesn't
    // matter whether it or OnDropPointReached is called first.
    runner->DelayedCall(MethodAction(this, "SetDropTrigger"), nullptr, kDropSeconds);
}

void StageIntroCarrier::SetDropTrigger()
{
    SetTrigger(animator, literals::CarrierDropTrigger);
}

void StageIntroCarrier::OnDropPointReached()
{
    ManagerBehaviour* const managers = Managers();
    // Control returns before the exit flight begins, so the player can already move while the
    // carrier leaves.
    RequireAlive(managers->get_PlayerInput())->SetInputEnabled(true);
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(true);
    Runner()->MoveTo(get_transform(), false, framework::TweenRunner::EaseOutCurve(), MethodAction(this, "Hide"),
                     kExitSeconds, exitPoint.x, exitPoint.y, exitPoint.z);
}

void StageIntroCarrier::Hide()
{
    // Begin and ResetToHome make the object active again for the next entrance.
    get_gameObject()->SetActive(false);
}

void StageIntroCarrier::RegisterMembers()
{

    ManagedClassBuilder members(StageIntroCarrier::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, StageIntroCarrier, homePosition, dropPoint, exitPoint, sound, animator);
    members.StaticField("Instance", &StageIntroCarrier::Instance, TypeOf<StageIntroCarrier*>());
}

void StageIntroCarrier::RegisterStageFlowMembers()
{

    ManagedClassBuilder members(StageIntroCarrier::s_Class);
    // GoHome, FlyIn, SetDropTrigger, OnDropPointReached and Hide are called back by name, so
    // renaming one means changing its MethodAction string too.
    DEROZ_METHODS(members, StageIntroCarrier, Awake, Start, ResetToHome, Begin, GoHome, FlyIn, SetDropTrigger,
                  OnDropPointReached, Hide);
}
} // namespace game::gameplay
