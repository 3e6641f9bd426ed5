/*
 * Multiplies particle sizes by a curve, read over age in one module and over speed in the other.
 * Both Update methods pass ScaleSizes a function that turns a particle index into a curve time,
 * and it does the looping and clamping. Factors multiply into the caller's array, so its sizes
 * must be set beforehand and successive updates compound.
 */
#include "Runtime/Particles/Modules/SizeModule.h"

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"

namespace
{
// The comparison is also false for NaN, so a NaN factor becomes 0, as a negative one does.
float NonNegativeSizeFactor(const float f)
{
    return f > 0.0f ? f : 0.0f;
}

// Scales sizes over [first, end) by the curve at time(i); a constant curve
// scales all alike and draws no random value.
template <class TimeOf>
void ScaleSizes(const MinMaxCurve& curve, const ParticleBuffer& particles, float* const sizes, const size_t first,
                const size_t end, const uint32_t seedOffset, TimeOf&& timeOf)
{
    if (curve.minMaxState == MinMaxCurve::kModeScalar)
    {
        const float factor = NonNegativeSizeFactor(curve.scalar);
        // Particle data is indexed by i but sizes by i - first: with first = 10, sizes[0] belongs
        // to particle 10.
        for (size_t i = first; i < end; ++i)
            sizes[i - first] *= factor;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        // Takes the particle's own seed, so r does not depend on the range being processed.
        const float r = ParticleRandom01(particles.randomSeed[i], seedOffset);
        sizes[i - first] *= NonNegativeSizeFactor(curve.Evaluate(timeOf(i), r));
    }
}
} // namespace

SizeModule::SizeModule() : ParticleSystemModule(false)
{
}

void SizeModule::Update(const ParticleBuffer& particles, float* const sizes, const size_t first, const size_t end) const
{
    const float* const agePercent = particles.agePercent.data();
    // Age is stored in percent while the curve is read over 0 to 1: 25 becomes 0.25.
    ScaleSizes(curve, particles, sizes, first, end, ParticleRandomOffset::kSizeOverLifetime,
               [agePercent](const size_t i) { return agePercent[i] * 0.01f; });
}

template <class TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(curve, "curve");
}

SizeBySpeedModule::SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f)
{
}

void SizeBySpeedModule::Validate()
{
    // Only the lower end moves: a range of (5, 3) becomes (2.999, 3).
    const float limit = range.y - 0.001f;
    range.x = range.x < limit ? range.x : limit;
}

void SizeBySpeedModule::Update(const ParticleBuffer& particles, float* const sizes, const size_t first,
                               const size_t end) const
{
    const SpeedRangeMapping mapping = SpeedToUnitRange(range);
    const Vector3f* const velocity = particles.velocity.data();
    const Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    // The velocities are summed before the magnitude is taken, so opposite ones cancel; (3, 0, 0)
    // and (0, 4, 0) give speed 5.
    ScaleSizes(curve, particles, sizes, first, end, ParticleRandomOffset::kSizeBySpeed,
               [=](const size_t i) { return SpeedRangeTime(mapping, Magnitude(velocity[i] + animatedVelocity[i])); });
}

template <class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(range, "range");
}

// The Transfer templates are defined in this source file, so other translation units depend on
// instantiations made here.
DEROZ_INSTANTIATE_MODULE_TRANSFERS(SizeModule)
DEROZ_INSTANTIATE_MODULE_TRANSFERS(SizeBySpeedModule)
