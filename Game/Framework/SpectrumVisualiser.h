#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Particles/ParticleSystem.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::framework
{
// Pulses three particle systems with the music: every kBeatInterval of game
// time a strong low band of the output spectrum enlarges every live particle
// to its system's start size plus at most kMaxBeatGain; every frame the sizes
// decay toward half the last beat's.
class SpectrumVisualiser final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Particles = System::ArrayOf<DerozEngine::ParticleSystem::Particle>;

    static constexpr int32_t kSpectrumSize = 64;
    static constexpr float kBeatInterval = 0.045f;
    static constexpr float kBeatThreshold = 0.07f;
    static constexpr float kMaxBeatGain = 0.2f;
    static constexpr float kPeakDecay = 0.96f;

    // Engine start: the systems, their buffers and the spectrum, then the
    // first beat.
    void Start();
    // The buffer when it holds the system's maximum particle count, else a
    // new one of that count; a missing system stands for this object's own.
    Particles* EnsureBuffer(DerozEngine::ParticleSystem* system, Particles* buffer);
    // Samples the spectrum, sizes the particles on a loud low band and
    // schedules itself again (tween runner).
    void Beat();
    // Engine update: the peaks decay and the particles take them.
    void Update();
    // The output's spectrum, channel 0, rectangular window.
    void SampleSpectrum();
    // Every live particle of the system at the size.
    void SetParticleSizes(DerozEngine::ParticleSystem* system, Particles* buffer, float size);

    DerozEngine::GameObject* ObjectA;
    DerozEngine::GameObject* ObjectB;
    DerozEngine::GameObject* ObjectC;
    float BeatSizeA;
    float BeatSizeB;
    float BeatSizeC;
    float PeakA;
    float PeakB;
    float PeakC;
    DerozEngine::ParticleSystem* SystemA;
    DerozEngine::ParticleSystem* SystemB;
    DerozEngine::ParticleSystem* SystemC;
    Particles* BufferA;
    Particles* BufferB;
    Particles* BufferC;
    System::ArrayOf<float>* Spectrum;

private:
    void RefreshBuffers();
};
} // namespace game::framework
