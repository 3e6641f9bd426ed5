/*
 * Accelerates particles by a force given as three curves over their life. Update applies it step
 * by step, while IntegrateNewParticles adds the whole effect up to a particle's present age in one
 * go. Unless the force is randomised per frame, both take their random factors from the particle's
 * seed with the same offset, so they follow the same curve. GetConstantForce offers the force as
 * one vector when it does not vary, and GetDisplacementBounds gives the box the force can move a
 * particle within.
 */
#include "Runtime/Particles/Modules/ForceModule.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Particles/Modules/LifetimeCurves.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

ForceModule::ForceModule()
    : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false), random(kXorshift128SeedZero)
{
}

// Not const, because the per-frame branch advances the module's generator.
void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                         ParticleBuffer& particles, const size_t first, const size_t end, const float dt)
{
    // The simulation counts as world space when the system does not move with its transform. The
    // chosen matrix takes the force from the space of the curves to that of the particles.
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    Vector3f* const velocity = particles.velocity.data();

    if (randomizePerFrame)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float t = particles.agePercent[i] * 0.01f;
            // Drawn into separate variables because C++ does not fix the order in which
            // constructor arguments are evaluated; this way x, y and z take their numbers in a set
            // order. Results also depend on the order in which particles are visited.
            const float r1 = random.NextFloat();
            const float r2 = random.NextFloat();
            const float r3 = random.NextFloat();
            const Vector3f force(x.Evaluate(t, r1), y.Evaluate(t, r2), z.Evaluate(t, r3));
            velocity[i] += ApplySpaceTransform(transform, force) * dt;
        }
        return;
    }

    // The transform is passed along, so the force reaching the lambda needs only the step length:
    // a force of 10 over 0.02 seconds adds 0.2.
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachCurveTripleValue(curves, particles.agePercent.data(), particles.randomSeed.data(),
                            ParticleRandomOffset::kForce, transform, first, end,
                            [velocity, dt](const size_t i, const Vector3f& force) { velocity[i] += force * dt; });
}

bool ForceModule::GetConstantForce(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                   Vector3f& force) const
{
    // On false the output is left untouched, so the caller must check the result before using it.
    if (randomizePerFrame || !AreConstantCurves(x, y, z))
        return false;
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    force = ApplySpaceTransform(transform, Vector3f(x.scalar, y.scalar, z.scalar));
    return true;
}

void ForceModule::IntegrateNewParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                        ParticleBuffer& particles) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const CurveTripleIntegrals integrals(curves, true);

    // Covers the buffer from index 0, so it must hold only particles that have not yet received
    // this force.
    const size_t count = particles.Count();
    for (size_t i = 0; i < count; ++i)
    {
        // The inverse is what is stored: 0.5 means a lifetime of 2 seconds. It must not be 0.
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        const float t = particles.agePercent[i] * 0.01f;
        float r[3];
        DrawParticleFactors(particles.randomSeed[i], ParticleRandomOffset::kForce, r);

        Vector3f deltaVelocity;
        Vector3f deltaPosition;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The integrals run over normalised age, so velocity needs one factor of lifetime and
            // position two. For a constant force of 3, lifetime 2 and t = 0.5, velocity gains 2 *
            // 1.5 = 3 and position 4 * 0.375 = 1.5, as one second of acceleration would give.
            deltaVelocity[axis] = lifetime * integrals.Integral(axis, t, r[axis]);
            deltaPosition[axis] = lifetime * lifetime * integrals.DoubleIntegral(axis, t, r[axis]);
        }
        // Only the force's share is added; travel from the velocity the particle already had is
        // not included.
        particles.position[i] += ApplySpaceTransform(transform, deltaPosition);
        particles.velocity[i] += ApplySpaceTransform(transform, deltaVelocity);
    }
}

void ForceModule::GetDisplacementBounds(MinMaxAABB& bounds, const Matrix4x4f& worldToLocal, const float lifetime) const
{
    const CurveRange ranges[3] = {x.FindMinMaxDoubleIntegrated(), y.FindMinMaxDoubleIntegrated(),
                                  z.FindMinMaxDoubleIntegrated()};
    // Overwrites bounds rather than growing it. Displacement rises with the square of lifetime, so
    // a lifetime of 3 scales the ranges by 9.
    bounds = BoxOfCurveRanges(ranges, lifetime * lifetime, inWorldSpace, worldToLocal);
}

template <class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}

// The template body is in a .cpp, so each transfer type used elsewhere needs its line here or
// linking fails.
template void ForceModule::Transfer(BinaryWriteTransfer& transfer);
template void ForceModule::Transfer(BinaryReadTransfer& transfer);
template void ForceModule::Transfer(SwappedBinaryReadTransfer& transfer);
template void ForceModule::Transfer(PPtrRemapTransfer& transfer);
template void ForceModule::Transfer(TypeTreeBuildTransfer& transfer);
template void ForceModule::Transfer(TypeTreeReadTransfer& transfer);
