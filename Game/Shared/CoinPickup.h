#pragma once

#include "Game/Shared/PoolableBehaviour.h"

namespace DerozEngine
{
class Renderer;
} // namespace DerozEngine

namespace game
{
class SoundEffect;

namespace gameplay
{
// A coin of a reward burst: drifts left, flies to the player under the
// magnet (or always, staggered), adds its value when collected.
class CoinPickup final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: value 1, drift 3 units/s, collectable.
    void Construct();

    // A staggered burst's coins are always attracted.
    void SetStaggered(bool staggered) { alwaysAttracted = staggered; }
    // Kept; it changes nothing yet.
    void SetBonus(bool bonus) { this->bonus = bonus; }

    int32_t value;
    float driftSpeed;
    bool collectable;
    DerozEngine::Renderer* coinRenderer;
    SoundEffect* sound;
    bool alwaysAttracted;
    bool bonus;
};
} // namespace gameplay
} // namespace game
