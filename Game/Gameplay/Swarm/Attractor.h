#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
} // namespace game

namespace game::gameplay
{
// The unique actor while it lives: actors following it close in, what
// touches it is destroyed (bosses take a fixed amount), the UI shakes harder
// at each pulse; it leaves after its lifetime.
class Attractor final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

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
