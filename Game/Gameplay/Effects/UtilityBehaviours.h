#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class AudioClip;
class GameObject;
class Gradient;
class ParticleSystem;
class SpriteRenderer;
namespace UI
{
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game
{
class SoundEffect;
namespace gameplay
{
// Colours the sprites and particle systems below it at random from their
// gradients, once at start.
class RandomTint final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    // Start: every sprite from the sprite gradient; system i from gradient i,
    // for i below both counts.
    void Apply();

    bool tintSprites;
    bool tintParticles;
    DerozEngine::Gradient* spriteGradient;
    System::ArrayOf<DerozEngine::Gradient*>* particleGradients;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    System::ArrayOf<DerozEngine::ParticleSystem*>* particles;
};

// Hands its object back to the pool after a delay.
class TimedDespawn final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { delay = 2.0f; }
    void DespawnLater();

    float delay;
};

// A coloured burst with a starting sound; its final particles and sound
// follow once the main particles' duration has passed. The last clip of
// each list is never picked.
class EffectBurst final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kLifetime = 2.5f;

    void Begin();
    void Tick();
    void DestroySelf();

    DerozEngine::Gradient* colourGradient;
    DerozEngine::ParticleSystem* mainParticles;
    DerozEngine::ParticleSystem* finalParticles;
    System::ArrayOf<DerozEngine::AudioClip*>* startClips;
    System::ArrayOf<DerozEngine::AudioClip*>* endClips;
    DerozEngine::AudioClip* endClip;
    DerozEngine::AudioClip* startClip;
    SoundEffect* sound;
    float duration;
    float elapsed;
};

// Throws pieces from random prefabs, each after a random delay, and moves
// them every frame.
class DebrisSpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Begin();
    void SpawnPiece(int32_t index);
    void Tick();

    System::Collections::Generic::List<DerozEngine::GameObject*>* prefabs;
    System::ArrayOf<DerozEngine::GameObject*>* pieces;
    System::ArrayOf<DerozEngine::Vector3>* velocities;
    float pieceSpeed;
    int32_t count;
};

// One delayed piece of a debris spawner.
class DebrisPieceSpawn final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Run();

    DebrisSpawner* spawner;
    int32_t index;
};

// Turns its transform about its own y axis by a fixed amount each frame.
class Spinner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Tick();

    float spinSpeed;
};

// Frames a second, smoothed, with their running average while measuring.
class FrameRateMeter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Setup();
    void Tick();
    // Measures for the seconds, then hands the average to the callback.
    void Measure(System::Action<float>* callback, float seconds);

    float smoothedDelta;
    int32_t frames;
    float fpsSum;
    float averageFps;
    DerozEngine::UI::Text* label;
    bool measuring;

    inline static FrameRateMeter* Instance = nullptr;
};

// The end of a frame-rate measurement.
class FrameRateReport final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Run();

    FrameRateMeter* meter;
    System::Action<float>* callback;
};

// Instantiates its prefab where it stands when the B key goes down.
class KeySpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kSpawnKey = 98;

    void Tick();

    DerozEngine::GameObject* prefab;
};

// Behaviours and a record without any effect.
class IdleBehaviour final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Nothing() {}
};

class IdleBehaviourB final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Nothing() {}
};

class EmptyRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace gameplay
} // namespace game
