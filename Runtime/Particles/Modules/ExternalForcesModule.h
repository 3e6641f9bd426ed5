#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// One active wind zone prepared for one system update.
struct WindSample
{
    Vector3f position;
    // The zone transform's third column: not normalised, so it carries the z scale.
    Vector3f forward;
    // 0 directional, 1 spherical.
    int32_t mode;
    float radius;
    // The zone's main strength with its pulse at the sampling time.
    float strength;
};

// Pushes particles with the scene's wind zones, sampled once per system update.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule();

    // Main thread, before the update jobs: one sample per listed zone (none
    // without zones or when the allocation fails), in list order. time is the
    // time since the last scene load.
    static void AllocateWindSamples(ParticleRuntimeState& state);
    void SampleWindZones(const ParticleSystemSettings& settings, ParticleRuntimeState& state, double time) const;
    static void FreeWindSamples(ParticleRuntimeState& state);

    // Adds every sample's force to velocity over [first, end).
    void UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, size_t first, size_t end, float dt) const;

    static void AddDirectionalForce(ParticleBuffer& particles, size_t first, size_t end, const Vector3f& direction,
                                    float strength, float dt);
    // Toward the centre, falling to 0 at the radius; nothing for a particle at the centre.
    static void AddSphericalForce(ParticleBuffer& particles, size_t first, size_t end, const Vector3f& centre,
                                  float radius, float strength, float dt);

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float multiplier;
};

// The strength of a zone at time t: main * (1 + pulse * 0.333 * (cos a +
// cos 0.375a + cos 0.05a)) with a = t * pi * frequency.
float WindSampleStrength(float windMain, float pulseMagnitude, float pulseFrequency, float time);

// Adds the emitter's velocity to its particles, scaled by a curve over their life.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum Mode : int32_t
    {
        // The emitter's velocity when the particle was born.
        kInitial = 0,
        // The emitter's velocity now.
        kCurrent = 1,
    };

    InheritVelocityModule();

    // animatedVelocity += source * factor over [first, end); nothing in local
    // simulation, and nothing for the initial mode with a constant factor,
    // which is applied once at birth (ApplyAtBirth).
    void UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, size_t first, size_t end) const;
    // The immediate emission's part: particles [first, count) gain the current
    // emitter velocity times the curve at normalised system time u, when the
    // module is enabled in the initial mode with a constant factor and the
    // simulation is not local.
    void ApplyAtBirth(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                      ParticleBuffer& particles, size_t first, float u) const;
    // The particles must carry their birth velocity (emitterVelocity).
    bool NeedsEmitterVelocity() const;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Mode;
    MinMaxCurve m_Curve;
};
