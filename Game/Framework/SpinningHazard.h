#pragma once

#include "Game/Shared/Actor.h"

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
    // Managed constructor: the actor's values, one second of warning.
    void Construct();

    float WarnTime;
    float SpinRate;
    // The team kept while the announcement runs.
    int32_t SavedActorValue;
    DerozEngine::Transform* CachedTransform;
};
} // namespace game::framework
