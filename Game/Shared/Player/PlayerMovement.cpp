/*
 * Moves the player's rigid body toward the point PlayerInput reports, and takes over from input
 * for scripted moves. Step runs from Update: with movementEnabled set it pulls the body part of
 * the way to the target, and in either case it records the signed distance covered. GlideToStart
 * and MoveToStart hand the transform to TweenRunner and finish through small callback objects that
 * carry the flag to apply later, while MoveToRoutine moves the body itself as an iterator. Start
 * has to come first, since it finds the body Step requires.
 */
#include "Game/Shared/Player/PlayerMovement.h"

#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
using DerozEngine::Mathf;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
template <class T>
T* RequiredForMovement(T* const instance)
{
    if (instance == nullptr)
        ThrowNullReferenceException();
    return instance;
}

Vector2 MovementViewExtents()
{
    return RequiredForMovement(GameSceneController::Instance)->get_ViewExtents();
}

// Uses the engine's own object test rather than a pointer comparison, and raises when it fails.
DerozEngine::Rigidbody2D* Body(DerozEngine::Rigidbody2D* const body)
{
    if (!DerozEngine::Object::op_Implicit(body))
        ThrowNullReferenceException();
    return body;
}

// Finds the callback by its registered name and caches it. PlayerFollowResume::RegisterMembers
// must have run before the first successful lookup; a miss is not cached and is searched again
// next time.
const ManagedMethod* ResumeMethod()
{
    static const ManagedMethod* s_Run = nullptr;
    if (s_Run == nullptr)
    {
        for (const ManagedMethod* const candidate : PlayerFollowResume::s_Class->methods)
        {
            if (candidate->name == "Run")
                s_Run = candidate;
        }
    }
    return s_Run;
}
} // namespace

void PlayerMovement::Construct()
{
    speed = 18;
    // Holds only until Start, where PlaceAtStart turns movement off.
    movementEnabled = true;
}

void PlayerMovement::Start()
{
    ComputeStartPosition();
    PlaceAtStart();
}

// Without a scene controller the old start position stays, whereas PlaceAtStart raises in that
// case. A horizontal extent of 10 gives x = -7.5, that is 2.5 units inside the left edge.
void PlayerMovement::ComputeStartPosition()
{
    if (GameSceneController::Instance != nullptr)
        startPosition = Vector3(2.5f - MovementViewExtents().x, 0.0f, 0.0f);
}

void PlayerMovement::PlaceAtStart()
{
    startPosition = Vector3(2.5f - MovementViewExtents().x, 0.0f, 0.0f);
    DerozEngine::Transform* const transform = get_transform();
    transform->set_position(startPosition);
    // Reads the position back so that the first Step measures from where the player was really
    // placed.
    const Vector3 placed = transform->get_position();
    lastPosition = Vector2(placed.x, placed.y);
    body = GetComponent<DerozEngine::Rigidbody2D>();
    movementEnabled = false;
}

void PlayerMovement::Update()
{
    Step();
}

void PlayerMovement::Step()
{
    if (movementEnabled)
    {
        Vector2 target = RequiredForMovement(get_PlayerInput())->GetTargetPosition();
        // Direct touch and mouse targets arrive unclamped, so the limits are applied here for all
        // input modes.
        target.x = Mathf::Clamp(target.x, -MovementViewExtents().x, MovementViewExtents().x);
        target.y = Mathf::Clamp(target.y, -0.9f * MovementViewExtents().y, 0.9f * MovementViewExtents().y);
        const Vector2 position = Body(body)->get_position();
        // The fraction applies to the remaining distance, so the body slows as it nears the
        // target. With speed 18 and a 0.02 s frame it covers 0.36 of the gap.
        const float fraction = DerozEngine::Time::get_deltaTime() * static_cast<float>(speed);
        body->MovePosition(Vector2::Lerp(position, target, fraction));
    }

    // Runs with movement off too, so tweened moves are measured as well and the body is required
    // in both cases. MovePosition takes effect in the physics step, so this sees the movement
    // completed since the last call.
    const Vector2 now = Body(body)->get_position();
    const float distance = (now - lastPosition).get_magnitude();
    // Only the vertical direction sets the sign: a move of (3, -4) gives -5, while a purely
    // horizontal move is positive either way.
    signedStep = now.y < lastPosition.y ? -distance : distance;
    lastPosition = now;
}

void PlayerMovement::TweenTo(const Vector2 target, System::Action<>* const onComplete, const float duration)
{
    RequiredForMovement(TweenRunner::Instance)
        ->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), onComplete, duration, target.x, target.y, 0.0f);
}

void PlayerMovement::GlideToStart(const bool stayStopped)
{
    TweenRunner* const runner = RequiredForMovement(TweenRunner::Instance);
    lastPosition = Vector2(startPosition.x, startPosition.y);
    runner->MoveTo(get_transform(), false, TweenRunner::LinearCurve(), nullptr, 1.0f, startPosition.x, startPosition.y,
                   startPosition.z);
    // Stops Step from pulling the body toward the input target while the tween is moving the
    // transform.
    movementEnabled = false;
    signedStep = 0.0f;

    // The flag travels in its own object because it is needed after this method has returned.
    PlayerFollowResume* const resume = ManagedNew<PlayerFollowResume>();
    resume->movement = this;
    resume->stayStopped = stayStopped;
    System::Action<>* const action =
        static_cast<System::Action<>*>(System::Delegate::Create(System::Action<>::s_Class, resume, ResumeMethod()));
    // The glide takes 1 s, so control comes back about 0.3 s after it ends. With stayStopped the
    // call still happens but changes nothing.
    runner->DelayedCall(action, this, 1.3f);
}

namespace
{
// Leaves movementEnabled alone, so the caller should have it off; otherwise Step and this loop
// both issue MovePosition on the same body.
ManagedIterator MoveToBody(PlayerMovement* const movement, const Vector2 target, System::Action<>* const onArrive,
                           const float speed)
{
    for (;;)
    {
        DerozEngine::Rigidbody2D* const body = Body(movement->body);
        const Vector2 position = body->get_position();
        // Each move covers a fraction of the remaining gap, so arrival is a distance under 0.25
        // rather than an exact match. The body is not snapped to the target, and a start already
        // within range calls onArrive without moving.
        if ((position - target).get_magnitude() < 0.25f)
        {
            if (onArrive != nullptr)
                onArrive->Invoke();
            co_return;
        }
        body->MovePosition(Vector2::Lerp(position, target, DerozEngine::Time::get_deltaTime() * speed));
        // Waits for the next physics step, so the following pass reads a position that includes
        // this move.
        co_yield ManagedNew<DerozEngine::WaitForFixedUpdate>();
    }
}
} // namespace

System::Collections::IEnumerator* PlayerMovement::MoveToRoutine(const Vector2 target, System::Action<>* const onArrive,
                                                                const float speed)
{
    return MoveToBody(this, target, onArrive, speed);
}

void PlayerFollowResume::Run()
{
    // Only ever turns movement on; it does not undo an enable made by other code during the delay.
    if (!stayStopped)
        movement->movementEnabled = true;
}

using DerozEngine::Vector2;

// The immediate case also goes through the tween, with duration 0, so the passive flag is set by
// the same completion callback. movementEnabled is not changed here.
void PlayerMovement::MoveToStart(const bool immediately, const bool passiveAfterwards)
{
    PassiveOnArrival* const arrival = ManagedNew<PassiveOnArrival>();
    arrival->movement = this;
    arrival->passive = passiveAfterwards;
    RequireAlive(framework::TweenRunner::Instance)
        ->MoveTo(get_transform(), false, framework::TweenRunner::EaseOutCurve(), MethodAction(arrival, "Run"),
                 immediately ? 0.0f : 2.0f, startPosition.x, startPosition.y, startPosition.z);
}

void PlayerMovement::ResetToStart()
{
    get_transform()->set_position(startPosition);
    // Set together with the transform, so the next Step measures from the start and not from where
    // the player was before.
    lastPosition = Vector2(startPosition.x, startPosition.y);
    movementEnabled = false;
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->get_gameObject()->SetActive(false);
}

// The character is looked up on arrival, not when the move began. The flag is assigned as given,
// so false ends a passive state.
void PassiveOnArrival::Run()
{
    RequireAlive(movement->get_PlayerCharacter())->set_Passive(passive);
}

void PlayerMovement::RegisterMembers()
{
    ManagedClassBuilder members(PlayerMovement::s_Class);
    members.Parent(ManagerBehaviour::s_Class);
    DEROZ_FIELDS(members, PlayerMovement, body, speed, startPosition, lastPosition, signedStep, movementEnabled);
    members.Method<&PlayerMovement::Construct>(".ctor");
    DEROZ_METHODS(members, PlayerMovement, Start, ComputeStartPosition, PlaceAtStart, Update, Step, get_MovementEnabled,
                  set_MovementEnabled, get_StepDistance, TweenTo, GlideToStart, MoveToRoutine);
}

void PlayerFollowResume::RegisterMembers()
{
    ManagedClassBuilder members(PlayerFollowResume::s_Class);
    DEROZ_FIELDS(members, PlayerFollowResume, movement, stayStopped);
    // ResumeMethod searches for this exact name, so the two must change together.
    members.Method<&PlayerFollowResume::Run>("Run");
}

void PassiveOnArrival::RegisterMembers()
{
    ManagedClassBuilder members(PassiveOnArrival::s_Class);
    DEROZ_FIELDS(members, PassiveOnArrival, movement, passive);
    // MoveToStart binds its callback by this name.
    members.Method<&PassiveOnArrival::Run>("Run");
}

void PlayerMovement::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(PlayerMovement::s_Class);
    DEROZ_METHODS(members, PlayerMovement, MoveToStart, ResetToStart);
}
} // namespace game
