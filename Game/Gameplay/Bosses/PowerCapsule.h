#pragma once

#include "Game/Shared/Actors/Actor.h"

namespace game::gameplay
{
// A spinning actor the player collects by touching it: the touch is a hit of
// the capsule's tier, the capsule dies and the weapon attacks for 5 s.
class PowerCapsule final : public Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kAttackSeconds = 5.0f;

    void Construct() { Actor::Construct(); }

    // A spin speed drawn between two random bounds, then the actor's start.
    void Begin() override;
    // The actor's step, then the spin.
    void Tick() override;
    // Turns about its own z axis by the frame's share of the spin speed.
    void Spin();
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;

    float spinSpeed;
};
} // namespace game::gameplay
