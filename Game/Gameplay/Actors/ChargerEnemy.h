#pragma once

#include "Game/Shared/Actors/ArmedActor.h"

namespace game::gameplay
{
// A hostile that dashes between random points of the view, pausing a second
// after each dash, when it takes double damage.
class ChargerEnemy final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kMinimumHop = 5.0f;
    static constexpr float kArrival = 2.0f;
    static constexpr float kPauseSeconds = 1.0f;

    // Managed constructor: the armed actor's values.
    void Construct() { ArmedActor::Construct(); }

    // The armed actor's start, then the first dash target.
    void Begin() override;
    // After an optional pause, a point of the view more than 5 from the
    // current target.
    void PickChargeTarget(bool pause);
    // Speed and turning stopped for a second.
    void Pause();
    void EndPause();
    // Away from the unique actor at 0.4 of the speed; else the dash, easing
    // in and out along its length, and a new target within 2 of this one.
    bool Move() override;
    // Doubled while paused.
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    // Fires at the player.
    void OnArmedTick() override;
    // Touching the player hits it and ends the charger.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
    // The sound bank's numbered sound on the actor's own sound effect, when
    // it has one; a number without a clip slot plays nothing.
    void PlaySound(int32_t index);

    bool paused;
    float chargeDistance;
    // The speed and turn rate kept through a pause.
    float pausedSpeed;
    float pausedTurnRate;
};
} // namespace game::gameplay
