#pragma once

#include "Game/Shared/Actors/Actor.h"

namespace DerozEngine
{
class Transform;
} // namespace DerozEngine

namespace game::framework
{
// A spinning obstacle announced before it strikes; while it warns its team is
// held at 0, so it neither hurts the player nor takes the player's shots.
class SpinningHazard final : public Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the actor's values, one second of warning.
    void Construct();
    // Engine start: a spin rate of 60 to 120 degrees a second, the actor's
    // start, a random turn, the warning stretched by 0.9 to 1.1, the team
    // held at 0 while the game UI's marker shows, Arm after the warning.
    void Begin() override;
    // Engine update: the spin.
    void Tick() override;
    // The team back.
    void Arm();

    static constexpr int32_t kMarkerKind = 0;

    float WarnTime;
    float SpinRate;
    // The team kept while the announcement runs.
    int32_t SavedActorValue;
    DerozEngine::Transform* CachedTransform;
};
} // namespace game::framework
