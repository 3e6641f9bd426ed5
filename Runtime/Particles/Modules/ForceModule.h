#pragma once

#include <cstddef>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct Matrix4x4f;
struct MinMaxAABB;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// An acceleration (force per unit mass, units per second squared) from three
// curves over each particle's normalised age.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();

    // velocity += force * dt over [first, end). With randomizePerFrame the
    // random values come from the module's own generator, three draws per
    // particle in index order, so one system must not update on two threads.
    void Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& particles,
                size_t first, size_t end, float dt);
    // True when the three curves are constants and no values are drawn per
    // frame: force is then the same for every particle.
    bool GetConstantForce(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                          Vector3f& force) const;
    // Particles just emitted in a procedural step: the exact change of
    // position and velocity the force gives over each particle's age. Only
    // for curves that fit the closed forms, without randomizePerFrame.
    void IntegrateNewParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                               ParticleBuffer& particles) const;
    // The displacement the force can cause within a lifetime of L seconds, in
    // simulation space when the force is in world space.
    void GetDisplacementBounds(MinMaxAABB& bounds, const Matrix4x4f& worldToLocal, float lifetime) const;

    // Unversioned; the generator is not serialized.
    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // The force is along the world axes, else the system's local axes.
    bool inWorldSpace;
    // New random values per particle per step instead of fixed ones per particle.
    bool randomizePerFrame;
    // Never reseeded.
    Xorshift128 random;
};
