#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// Angular velocity (radians per second) from curves over each particle's
// normalised age. Each particle turns the way its start rotation's sign says.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule();

    // Adds to the angular velocities of [first, end): all three axes when the
    // buffer carries 3D rotation, else z; without separateAxes every axis
    // takes "curve".
    void UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, size_t first, size_t end, float randomizeRotationDirection) const;
    // Particles just emitted: each rotation gains the angular velocity's
    // integral over the particle's age (z alone without separateAxes).
    void IntegrateNewParticles(const ParticleRuntimeState& state, ParticleBuffer& particles,
                               float randomizeRotationDirection) const;
    // Every curve IntegrateNewParticles reads has a segmented closed form.
    bool CanIntegrate() const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    // The z axis; the only curve used without separateAxes.
    MinMaxCurve curve;
    bool separateAxes;
};

// Angular velocity from curves over each particle's speed mapped through range.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule();

    // Keeps range.y at or above range.x + 0.001.
    void Validate();
    void UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, size_t first, size_t end, float randomizeRotationDirection) const;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
    Vector2f range;
};

// +1, or -1 for the fraction of particles (by seed) that turn the other way;
// the start rotation uses the same sign.
float ParticleRotationSign(uint32_t seed, float randomizeRotationDirection);
