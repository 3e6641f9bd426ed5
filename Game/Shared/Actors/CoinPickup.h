#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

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
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kCollectDistance = 0.8f;
    static constexpr float kAlwaysAttractedStrength = 2.0f;

    // Managed constructor: value 1, drift 3 units/s, collectable.
    void Construct();
    // Engine wake: the renderer and the sound.
    void Setup();
    // Taken from the pool: shown and collectable again.
    void OnSpawned() override;
    // Engine per-frame update: handed back once left of the view (the step
    // still runs this frame), pulled toward the player by the magnet,
    // drifting left, collected within 0.8 of the player.
    void Tick();
    int32_t get_Value() const { return value; }
    void set_Value(int32_t coins) { value = coins; }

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
