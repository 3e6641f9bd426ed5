#pragma once

#include "Game/Shared/ManagerBehaviour.h"
#include "Managed/Engine/Vector2.h"
#include "Managed/Engine/Vector3.h"

namespace DerozEngine
{
class Rigidbody2D;
} // namespace DerozEngine

namespace game
{
// Moves the player's body toward the input target each physics step.
class PlayerMovement final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: follow rate 18, movement enabled.
    void Construct();

    void set_MovementEnabled(bool enabled) { movementEnabled = enabled; }
    // The distance moved between the last two steps, negative downward.
    float get_StepDistance() const { return signedStep; }
    // To the start over 0 s (immediately) or 2 s eased; sets the character's
    // passive flag at completion.
    void MoveToStart(bool immediately, bool passiveAfterwards);
    void ResetToStart();
    // The level end and the enemy introduction: glide back to the start.
    void GlideToStart(bool stayStopped);

    DerozEngine::Rigidbody2D* body;
    int32_t speed;
    DerozEngine::Vector3 startPosition;
    DerozEngine::Vector2 lastPosition;
    float signedStep;
    bool movementEnabled;
};
} // namespace game
