/*
 * Tints particle colours at render time, by age in one module and by speed in the other. Both
 * Update methods hand TintParticles a small function that gives a particle's time in the gradient;
 * TintParticles evaluates the gradient and multiplies the result in. Particle data is only read,
 * and the output goes to the caller's colour array, so a second call on the same array tints it
 * again.
 */
#include "Runtime/Particles/Modules/ColorModule.h"

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"

namespace
{
// The particle's gradient byte: bits 15..22 of the first output for its seed.
uint32_t ColorRandomByte(const uint32_t seed, const uint32_t offset)
{
    // The generator is local and seeded from the particle, so the same seed and offset give the
    // same byte on each call and a particle keeps its blend from frame to frame. The unsigned sum
    // may wrap.
    Xorshift128 random;
    random.Seed(seed + offset);
    return Xorshift128::ToByte(random.Next());
}

// Multiplies the module colour at time(i) into colors over [first, end). The
// gradients are packed once and the mode is dispatched once per call.
template <class TimeOf>
void TintParticles(const MinMaxGradient& gradient, const ParticleBuffer& particles, ColorRGBA32* const colors,
                   const size_t first, const size_t end, const uint32_t seedOffset, TimeOf&& timeOf)
{
    OptimizedGradient packed[2];
    gradient.BuildOptimizedGradients(packed);
    const uint32_t* const seeds = particles.randomSeed.data();
    const auto apply = [colors, first](const size_t i, const uint32_t m)
    {
        // The colour array starts at the range, not at particle 0: with first = 8, particle 10
        // writes colors[2].
        ColorRGBA32& c = colors[i - first];
        c = ColorRGBA32::FromUInt32(MultiplyColor(c.GetUInt32(), m));
    };

    switch (gradient.minMaxState)
    {
    case MinMaxGradient::kModeTwoGradients:
        for (size_t i = first; i < end; ++i)
            apply(i, EvaluateOptimizedGradients(packed, ColorRandomByte(seeds[i], seedOffset), timeOf(i)));
        break;
    case MinMaxGradient::kModeGradient:
        for (size_t i = first; i < end; ++i)
            apply(i, EvaluateOptimizedGradient(packed[0], timeOf(i)));
        break;
    // Time plays no part in the two colour modes, so timeOf is not called for them.
    case MinMaxGradient::kModeTwoColors:
    {
        const uint32_t low = gradient.minColor.GetUInt32();
        const uint32_t high = gradient.maxColor.GetUInt32();
        for (size_t i = first; i < end; ++i)
            apply(i, Lerp8(low, high, ColorRandomByte(seeds[i], seedOffset)));
        break;
    }
    case MinMaxGradient::kModeColor:
    {
        const uint32_t m = gradient.maxColor.GetUInt32();
        for (size_t i = first; i < end; ++i)
            apply(i, m);
        break;
    }
    // A mode without a case of its own is evaluated from the gradient itself, not from the packed
    // copies.
    default:
        for (size_t i = first; i < end; ++i)
            apply(i, gradient.EvaluateTwoGradients(ColorRandomByte(seeds[i], seedOffset), timeOf(i)));
        break;
    }
}
} // namespace

SpeedRangeMapping SpeedToUnitRange(const Vector2f& range)
{
    // For a range of 2 to 6 the scale is 0.25 and the offset -0.5, so speed 3 maps to 0.25. The
    // two ends must differ, because their distance is the divisor.
    const float scale = 1.0f / (range.y - range.x);
    return SpeedRangeMapping{scale, -range.x * scale};
}

ColorModule::ColorModule() : ParticleSystemModule(false)
{
}

void ColorModule::Update(const ParticleBuffer& particles, ColorRGBA32* const colors, const size_t first,
                         const size_t end) const
{
    const float* const agePercent = particles.agePercent.data();
    TintParticles(gradient, particles, colors, first, end, ParticleRandomOffset::kColorOverLifetime,
                  [agePercent](const size_t i) { return agePercent[i] * 0.01f; });
}

template <class TransferFunction>
void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(gradient, "gradient");
}

ColorBySpeedModule::ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f)
{
}

void ColorBySpeedModule::Validate()
{
    // Only the lower end moves: a range of 5 to 5 becomes 4.999 to 5.
    const float limit = range.y - 0.001f;
    range.x = range.x < limit ? range.x : limit;
}

void ColorBySpeedModule::Update(const ParticleBuffer& particles, ColorRGBA32* const colors, const size_t first,
                                const size_t end) const
{
    const SpeedRangeMapping mapping = SpeedToUnitRange(range);
    const Vector3f* const velocity = particles.velocity.data();
    const Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    // Speed is the length of both velocities added together, so what InheritVelocityModule puts
    // into animatedVelocity also shifts the colour.
    TintParticles(gradient, particles, colors, first, end, ParticleRandomOffset::kColorBySpeed,
                  [=](const size_t i)
                  { return SpeedRangeTime(mapping, Magnitude(velocity[i] + animatedVelocity[i])); });
}

template <class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(range, "range");
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(ColorModule)
DEROZ_INSTANTIATE_MODULE_TRANSFERS(ColorBySpeedModule)
