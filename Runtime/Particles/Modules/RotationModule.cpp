/*
 * Adds curve-driven angular velocity to particles, by age in one module and by speed in the other.
 * Both UpdateStep methods go through AddAngularVelocity and differ in the curve time and the seed
 * offset they hand it. IntegrateNewParticles instead adds a closed-form integral straight to the
 * rotations. The sign and the blend value are recomputed from the particle's seed on each call, so
 * stepping and integrating agree without storing either.
 */
#include "Runtime/Particles/Modules/RotationModule.h"

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/LifetimeCurves.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"

namespace
{
// The angular velocity arrays an update writes, x to z; null for an axis the
// buffer does not carry.
void AngularVelocityAxes(ParticleBuffer& particles, float* axes[3])
{
    // The x and y arrays are used only with 3D rotation; the null pointers make the loop in
    // AddAngularVelocity skip those axes.
    const bool withXY = particles.has3DRotation;
    axes[0] = withXY ? particles.angularVelocityX.data() : nullptr;
    axes[1] = withXY ? particles.angularVelocityY.data() : nullptr;
    axes[2] = particles.angularVelocity.data();
}

// Adds sign * curve(time(i), r) to every carried axis over [first, end).
template <class TimeOf>
void AddAngularVelocity(const MinMaxCurve* const curves[3], const bool separateAxes, ParticleBuffer& particles,
                        const size_t first, const size_t end, const float randomizeRotationDirection,
                        const uint32_t interpolationOffset, TimeOf&& timeOf)
{
    if (!particles.hasAngularVelocity)
        return;
    float* axes[3];
    AngularVelocityAxes(particles, axes);
    const uint32_t* const seeds = particles.randomSeed.data();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (axes[axis] == nullptr)
            continue;
        // Index 2 is the z curve, which drives all carried axes when they are not separate.
        const MinMaxCurve& curve = *curves[separateAxes ? axis : 2];
        for (size_t i = first; i < end; ++i)
        {
            // Neither value depends on the axis, so all axes of a particle share one sign and one
            // position between the min and max curves. Both stay the same from step to step
            // because the seed does.
            const float sign = ParticleRotationSign(seeds[i], randomizeRotationDirection);
            const float r = ParticleRandom01(seeds[i], interpolationOffset);
            axes[axis][i] += sign * EvaluateParticleCurve(curve, timeOf(i), r);
        }
    }
}
} // namespace

float ParticleRotationSign(const uint32_t seed, const float randomizeRotationDirection)
{
    // With a setting of 0.25 about a quarter of the seeds draw 0.25 or less and get -1. At 1 no
    // draw can be greater, so every particle gets -1.
    return ParticleRandom01(seed, ParticleRandomOffset::kRotationSign) > randomizeRotationDirection ? 1.0f : -1.0f;
}

RotationModule::RotationModule() : ParticleSystemModule(false), separateAxes(false)
{
}

void RotationModule::UpdateStep(const ParticleSystemSettings&, const ParticleRuntimeState&, ParticleBuffer& particles,
                                const size_t first, const size_t end, const float randomizeRotationDirection) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    const float* const agePercent = particles.agePercent.data();
    // Ages are stored as percentages: 50 becomes curve time 0.5.
    AddAngularVelocity(curves, separateAxes, particles, first, end, randomizeRotationDirection,
                       ParticleRandomOffset::kRotationOverLifetime,
                       [agePercent](const size_t i) { return agePercent[i] * 0.01f; });
}

bool RotationModule::CanIntegrate() const
{
    // The axes tested here must match those IntegrateNewParticles loops over, or a curve it needs
    // would go unchecked.
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    for (int axis = separateAxes ? 0 : 2; axis < 3; ++axis)
    {
        if (!curves[axis]->FitsPolynomialCurves())
            return false;
    }
    return true;
}

void RotationModule::IntegrateNewParticles(const ParticleRuntimeState&, ParticleBuffer& particles,
                                           const float randomizeRotationDirection) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    // Same order as curves, with null for axes the buffer does not carry.
    float* const rotations[3] = {particles.has3DRotation ? particles.rotationX.data() : nullptr,
                                 particles.has3DRotation ? particles.rotationY.data() : nullptr,
                                 particles.rotation.data()};
    const size_t count = particles.Count();
    for (int axis = separateAxes ? 0 : 2; axis < 3; ++axis)
    {
        const MinMaxCurve& source = *curves[axis];
        float* const rotation = rotations[axis];
        // A curve without a closed form has no integral to add.
        if (rotation == nullptr || (!source.isOptimized && !source.FitsPolynomialCurves()))
            continue;

        // Integrate changes a form in place, so it runs on copies; the module's own forms must
        // keep giving plain values for UpdateStep.
        CurvePair<TwoSegmentCubic> fast = {source.optimizedMax, source.optimizedMin};
        CurvePair<SegmentedCubic> segmented;
        // Only the chosen pair is integrated. The evaluation below tests the same flag and must
        // keep doing so, or it would read a pair that was never prepared.
        if (source.isOptimized)
            fast.Integrate();
        else
        {
            source.BuildPolynomialCurves(segmented);
            segmented.Integrate();
        }
        // Covers the whole buffer, so it must hold only particles still due their integral; any
        // other would gain it a second time.
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float t = particles.agePercent[i] * 0.01f;
            const float r = ParticleRandom01(seed, ParticleRandomOffset::kRotationOverLifetime);
            const float integral =
                source.isOptimized
                    ? r * fast.max.EvaluateIntegral(t) + (1.0f - r) * fast.min.EvaluateIntegral(t)
                    : r * segmented.max.EvaluateIntegral(t) + (1.0f - r) * segmented.min.EvaluateIntegral(t);
            // The integral is over normalised age, and dividing by the inverse lifetime turns it
            // into seconds. A steady 2 radians per second at half of a 4 second life gives 1.0 /
            // 0.25 = 4 radians, the same as 2 seconds of turning.
            rotation[i] +=
                ParticleRotationSign(seed, randomizeRotationDirection) * integral / particles.invStartLifetime[i];
        }
    }
}

template <class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(curve, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

RotationBySpeedModule::RotationBySpeedModule() : ParticleSystemModule(false), separateAxes(false), range(0.0f, 1.0f)
{
}

void RotationBySpeedModule::Validate()
{
    // A range of zero width could not be mapped onto 0 to 1. For example (2, 2) becomes (2,
    // 2.001).
    const float limit = range.x + 0.001f;
    range.y = range.y > limit ? range.y : limit;
}

void RotationBySpeedModule::UpdateStep(const ParticleSystemSettings&, const ParticleRuntimeState&,
                                       ParticleBuffer& particles, const size_t first, const size_t end,
                                       const float randomizeRotationDirection) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    const SpeedRangeMapping mapping = SpeedToUnitRange(range);
    const Vector3f* const velocity = particles.velocity.data();
    const Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    // The curve time comes from the length of the summed velocity, so animated motion counts
    // towards the speed, and opposing parts cancel.
    AddAngularVelocity(
        curves, separateAxes, particles, first, end, randomizeRotationDirection, ParticleRandomOffset::kRotationBySpeed,
        [=](const size_t i) { return SpeedRangeTime(mapping, Magnitude(velocity[i] + animatedVelocity[i])); });
}

template <class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(curve, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    // Pads after the single bool so that range starts on an aligned position; moving it would
    // change the stored layout.
    transfer.Align();
    transfer.Transfer(range, "range");
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(RotationModule)
DEROZ_INSTANTIATE_MODULE_TRANSFERS(RotationBySpeedModule)
