#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class AudioClip;
class Gradient;
class ParticleSystem;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
namespace gameplay
{
// A coloured burst with a starting sound; its final particles and sound
// follow once the main particles' duration has passed. The last clip of
// each list is never picked.
class EffectBurst final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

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
} // namespace gameplay
} // namespace game
