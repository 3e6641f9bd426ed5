#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class Renderer;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
} // namespace game

namespace game::framework
{
// A pickup drifting left across the view; the player's touch heals 5 four
// times, a second apart.
class HealthPickup final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kHealSteps = 4;
    static constexpr float kHealPerStep = 5.0f;
    static constexpr float kStepSeconds = 1.0f;
    static constexpr float kDespawnDelay = 0.5f;

    // Managed constructor: 3 units a second, collectable.
    void Construct();
    // Engine wake: its renderer and sound effect.
    void Awake();
    // Engine update: gone once left of the view, else a step to the left.
    void Update();
    // Only the player's first touch counts: the heal steps (which outlive
    // the pickup), the pickup hidden with its sound, gone 0.5 s later.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    float speed;
    bool collectable;
    DerozEngine::Renderer* pickupRenderer;
    SoundEffect* pickupSound;
};

// One heal step of a collected pickup: 5 more health, the heal effect, the
// health display.
class HealthPickupStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Heal();
};
} // namespace game::framework
