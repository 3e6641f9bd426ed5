#pragma once

#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"

namespace DerozEngine
{
class Rigidbody2D;
} // namespace DerozEngine

namespace System
{
template <class... T>
class Action;
namespace Collections
{
class IEnumerator;
} // namespace Collections
} // namespace System

namespace game
{
// Moves the player's body toward the input target each physics step.
class PlayerMovement final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();

    // Managed constructor: follow rate 18, movement enabled.
    void Construct();

    // Start-up: the start position from the view, the body placed there with
    // following off.
    void Start();
    void ComputeStartPosition();
    void PlaceAtStart();
    // Each frame: follow the input target (when enabled) a speed x frame time
    // fraction of the way, then measure the step.
    void Update();
    void Step();

    bool get_MovementEnabled() const { return movementEnabled; }
    void set_MovementEnabled(bool enabled) { movementEnabled = enabled; }
    // Eases the transform to the point (z 0) unless it is already tweened.
    void TweenTo(DerozEngine::Vector2 target, System::Action<>* onComplete, float duration);
    // The distance moved between the last two steps, negative downward.
    float get_StepDistance() const { return signedStep; }
    // To the start over 0 s (immediately) or 2 s eased; sets the character's
    // passive flag at completion.
    void MoveToStart(bool immediately, bool passiveAfterwards);
    void ResetToStart();
    // The level end and the enemy introduction: glide back to the start.
    void GlideToStart(bool stayStopped);
    // Moves the body a speed x step time fraction of the way each fixed step
    // until it is within 0.25 of the target, then calls back.
    System::Collections::IEnumerator* MoveToRoutine(DerozEngine::Vector2 target, System::Action<>* onArrive,
                                                    float speed);

    DerozEngine::Rigidbody2D* body;
    int32_t speed;
    DerozEngine::Vector3 startPosition;
    DerozEngine::Vector2 lastPosition;
    float signedStep;
    bool movementEnabled;
};

// The delayed end of a glide back to the start: following on again unless
// the glide asked to stay stopped.
class PlayerFollowResume final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    PlayerMovement* movement;
    bool stayStopped;
};
} // namespace game
