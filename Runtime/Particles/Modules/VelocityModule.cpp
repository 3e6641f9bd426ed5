/*
 * Adds a curve-driven velocity to particles, either step by step or in one go for particles that
 * start with some age. Update and GetConstantVelocity give the velocity itself,
 * IntegrateNewParticles adds the matching displacement too, and GetVelocityBounds gives the extent
 * of that displacement. The first three select the space transform alike, and both per-particle
 * paths use the same random offset, so a particle's velocity and displacement rest on the same
 * random factors.
 */
#include "Runtime/Particles/Modules/VelocityModule.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Particles/Modules/LifetimeCurves.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

VelocityModule::VelocityModule() : ParticleSystemModule(false), inWorldSpace(false)
{
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                            ParticleBuffer& particles, const size_t first, const size_t end) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // Particles are stored in world space unless moveWithTransform is set, hence the negation: the
    // choice depends on the space of the simulation and that of the curves.
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    // Adds rather than assigns, so other contributions to animatedVelocity survive; a second call
    // in one step would count this velocity twice.
    ForEachCurveTripleValue(curves, particles.agePercent.data(), particles.randomSeed.data(),
                            ParticleRandomOffset::kVelocityOverLifetime, transform, first, end,
                            [animatedVelocity](const size_t i, const Vector3f& value)
                            { animatedVelocity[i] += value; });
}

bool VelocityModule::GetConstantVelocity(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                         Vector3f& value) const
{
    // On false, value is left untouched.
    if (!AreConstantCurves(x, y, z))
        return false;
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    value = ApplySpaceTransform(transform, Vector3f(x.scalar, y.scalar, z.scalar));
    return true;
}

void VelocityModule::IntegrateNewParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                           ParticleBuffer& particles) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const Matrix4x4f* const transform =
        SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const CurveTripleIntegrals integrals(curves, false);

    // Covers the whole buffer, so it must hold only new particles; an older one would be displaced
    // a second time.
    const size_t count = particles.Count();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        float r[3];
        DrawParticleFactors(particles.randomSeed[i], ParticleRandomOffset::kVelocityOverLifetime, r);
        const float invLifetime = particles.invStartLifetime[i];
        // The integral is over normalised age, so dividing by invStartLifetime scales it to
        // seconds. A constant 3 at t = 0.25 of a 4-second life integrates to 0.75, and 0.75 / 0.25
        // moves the particle 3 units, as 3 units per second do in 1 second.
        const Vector3f displacement(integrals.Integral(0, t, r[0]) / invLifetime,
                                    integrals.Integral(1, t, r[1]) / invLifetime,
                                    integrals.Integral(2, t, r[2]) / invLifetime);
        particles.position[i] += ApplySpaceTransform(transform, displacement);
    }

    // The velocity at each particle's age, exactly as a step gives it.
    Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    ForEachCurveTripleValue(curves, particles.agePercent.data(), particles.randomSeed.data(),
                            ParticleRandomOffset::kVelocityOverLifetime, transform, 0, count,
                            [animatedVelocity](const size_t i, const Vector3f& value)
                            { animatedVelocity[i] += value; });
}

void VelocityModule::GetVelocityBounds(MinMaxAABB& bounds, const Matrix4x4f& worldToLocal,
                                       const float maxLifetime) const
{
    // Ranges of the running integrals, not of the curve values: a curve that changes sign takes
    // back part of its own displacement.
    const CurveRange ranges[3] = {x.FindMinMaxIntegrated(), y.FindMinMaxIntegrated(), z.FindMinMaxIntegrated()};
    bounds = BoxOfCurveRanges(ranges, maxLifetime, inWorldSpace, worldToLocal);
}

template <class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}

// The body of Transfer is visible only here, so a transfer type missing from this list fails to
// link where it is used.
template void VelocityModule::Transfer(BinaryWriteTransfer& transfer);
template void VelocityModule::Transfer(BinaryReadTransfer& transfer);
template void VelocityModule::Transfer(SwappedBinaryReadTransfer& transfer);
template void VelocityModule::Transfer(PPtrRemapTransfer& transfer);
template void VelocityModule::Transfer(TypeTreeBuildTransfer& transfer);
template void VelocityModule::Transfer(TypeTreeReadTransfer& transfer);
