#pragma once

#include <cstddef>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct Matrix4x4f;
struct MinMaxAABB;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// An extra velocity from three curves over each particle's normalised age,
// added to animatedVelocity (which the step clears) rather than to velocity.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule();

    // Adds the curves' velocity to animatedVelocity over [first, end).
    void Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& particles,
                size_t first, size_t end) const;
    // True when the three curves are constants: value is then what Update adds
    // to every particle.
    bool GetConstantVelocity(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                             Vector3f& value) const;
    // Particles just emitted in a procedural step: position gains the
    // velocity's integral over each particle's age, animatedVelocity the
    // velocity at that age.
    void IntegrateNewParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                               ParticleBuffer& particles) const;
    // The displacement the module can add within maxLifetime seconds, in
    // simulation space when the curves are in world space.
    void GetVelocityBounds(MinMaxAABB& bounds, const Matrix4x4f& worldToLocal, float maxLifetime) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // The curves give world-space velocity, else emitter-local.
    bool inWorldSpace;
};
