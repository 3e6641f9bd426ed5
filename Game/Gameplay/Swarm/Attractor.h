#pragma once

#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class Collider2D;
class GameObject;
class ParticleSystem;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
} // namespace game

namespace game::gameplay
{
// A player-side field that, while on, hurts every damageable it touches
// except projectiles.
class DamageAura final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kOnTrigger = "On";
    static constexpr const char* kOffTrigger = "Off";

    // Managed constructor: 5 damage a touch.
    void Construct();
    // Engine start: animator and particles, emission off; the run's pickup
    // counter 0 and magnet time 1.5 s.
    void Begin();
    // Type 3: magnet time 8 s; 2 and 1: that many more pickups.
    void ApplyUpgrade(ShopEntry* upgrade) override;
    void TurnOn();
    void TurnOff();
    // The ability: on (the point is not used); always taken.
    bool Activate(DerozEngine::Vector2 point) override;
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    bool active;
    float damage;
    DerozEngine::Animator* animator;
    DerozEngine::ParticleSystem* particles;
};

// Releases one attractor at the player's height unless one lives.
class AttractorLauncher final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kBaseLifetime = 8.0f;

    // Engine start: the game state's cooldown bonus 0.
    void Begin();
    // Type 3: bonus and duration up by the value; 2: the duration; 1: the bonus.
    void ApplyUpgrade(ShopEntry* upgrade) override;
    // False while the pool manager has a unique actor.
    bool Launch();
    bool Activate(DerozEngine::Vector2 point) override;

    DerozEngine::GameObject* attractorPrefab;
    float bonusDuration;
};

// The unique actor while it lives: actors following it close in, what
// touches it is destroyed (bosses take a fixed amount), the UI shakes harder
// at each pulse; it leaves after its lifetime.
class Attractor final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kStopTrigger = "Stop";
    static constexpr float kBossDamage = 50.0f;
    static constexpr float kLethalDamage = 100000.0f;

    // Managed constructor: shakes from 0.025, a pulse every 0.5 s.
    void Construct();
    // Engine start: the pool manager's unique actor; the sound.
    void Setup();
    // The pulses, the fade a second before the end, back to the pool at it.
    void Begin(float lifetime);
    void Pulse();
    void ShakeAndPulse();
    // The stop trigger, the trigger collider off, slower stronger shakes.
    void Stop();
    void FadeOut();
    // Engine per-frame update: gone while the overlay panel shows.
    void Tick();
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    SoundEffect* sound;
    float shakeStrength;
    float pulseInterval;
};
} // namespace game::gameplay
