/*
 * Changes particle velocities from outside influences: wind zones and the emitter's own movement.
 * ExternalForcesModule::UpdateStep reads the wind samples held in the runtime state and adds their
 * push to velocity, so the samples must be in place before it runs. InheritVelocityModule splits
 * its work by curve mode: constant factors in the initial mode go into velocity once through
 * ApplyAtBirth, the remaining cases into animatedVelocity through UpdateStep. Neither UpdateStep
 * looks at enabled, so that choice rests with the caller.
 */
#include "Runtime/Particles/Modules/ExternalForcesModule.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/LifetimeCurves.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
// Closer to the centre than this, no direction is computed, which avoids dividing by a length of
// 0.
constexpr float kMinWindDistance = 1e-5f;

// The squared distance from a point to a box given by its corners; 0 inside.
float SqrDistanceToWindBounds(const Vector3f& p, const Vector3f& low, const Vector3f& high)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // An axis on which the point lies between the corners adds nothing. For a box from -1 to 1
        // on each axis, the point (3, 0, 5) gives 4 + 0 + 16 = 20.
        const float below = low[axis] - p[axis];
        const float above = p[axis] - high[axis];
        const float d = below > 0.0f ? below : (above > 0.0f ? above : 0.0f);
        sum += d * d;
    }
    return sum;
}
} // namespace

float WindSampleStrength(const float windMain, const float pulseMagnitude, const float pulseFrequency, const float time)
{
    // At time 0 all three cosines are 1, so main 2 with pulse 0.5 gives 2 * (1 + 0.5 * 0.999) =
    // 2.999. A pulse of 0 leaves the main strength unchanged.
    const float a = time * 3.14159265f * pulseFrequency;
    return windMain * (1.0f + pulseMagnitude * 0.333f * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)));
}

ExternalForcesModule::ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f)
{
}

void ExternalForcesModule::AddDirectionalForce(ParticleBuffer& particles, const size_t first, const size_t end,
                                               const Vector3f& direction, const float strength, const float dt)
{
    // The same change applies to the whole range. The direction is not normalised here, so its
    // length scales the push.
    const Vector3f delta = direction * strength * dt;
    for (size_t i = first; i < end; ++i)
        particles.velocity[i] += delta;
}

void ExternalForcesModule::AddSphericalForce(ParticleBuffer& particles, const size_t first, const size_t end,
                                             const Vector3f& centre, const float radius, const float strength,
                                             const float dt)
{
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f d = centre - particles.position[i];
        const float l = Magnitude(d);
        float c = l / radius;
        // Capping at 1 makes the falloff 0 beyond the radius; without it 1 - c * c would turn
        // negative and push particles away. At half the radius the factor is 0.75.
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        const Vector3f direction = l > kMinWindDistance ? d / l : Vector3f(0.0f, 0.0f, 0.0f);
        particles.velocity[i] += direction * (strength * (1.0f - c * c) * dt);
    }
}

void ExternalForcesModule::UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                      ParticleBuffer& particles, const size_t first, const size_t end,
                                      const float dt) const
{
    const FrameSnapshot<WindSample>& samples = state.forceFieldSnapshot;
    if (samples.data == nullptr)
        return;
    // Samples are brought into the space the particles are simulated in: local when the system
    // moves with its transform, otherwise left as they are.
    Matrix4x4f m;
    if (settings.moveWithTransform)
        m = state.worldToLocal;
    else
        m.SetIdentity();
    const Vector3f low = state.localBounds.m_Min;
    const Vector3f high = state.localBounds.m_Max;

    // Forces add up, and none of them reads velocity or moves a particle, so one zone does not
    // alter another's push. A mode other than 0 or 1 has no effect.
    for (int32_t n = 0; n < samples.count; ++n)
    {
        const WindSample& sample = samples.data[n];
        const float s = sample.strength * multiplier;
        if (sample.mode == 0)
        {
            AddDirectionalForce(particles, first, end, m.MultiplyVector3(sample.forward), s, dt);
        }
        else if (sample.mode == 1)
        {
            const Vector3f centre = m.MultiplyPoint3(sample.position);
            // Skips the particle loop for a zone that does not reach the bounds. Comparing squares
            // saves a root, and the strict test rejects a radius of 0, by which AddSphericalForce
            // would divide.
            if (SqrDistanceToWindBounds(centre, low, high) < sample.radius * sample.radius)
                AddSphericalForce(particles, first, end, centre, sample.radius, s, dt);
        }
    }
}

template <class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(multiplier, "multiplier");
}

InheritVelocityModule::InheritVelocityModule() : ParticleSystemModule(false), m_Mode(kInitial)
{
}

bool InheritVelocityModule::NeedsEmitterVelocity() const
{
    // Only a curve that changes over life has to look up the birth velocity again later; a
    // constant factor is used up at birth.
    return enabled && m_Mode == kInitial &&
           (m_Curve.minMaxState == MinMaxCurve::kModeCurve || m_Curve.minMaxState == MinMaxCurve::kModeTwoCurves);
}

void InheritVelocityModule::UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                       ParticleBuffer& particles, const size_t first, const size_t end) const
{
    if (settings.moveWithTransform)
        return;
    const Vector3f* source = nullptr;
    if (m_Mode != kCurrent)
    {
        // ApplyAtBirth has already added these to velocity, so going on would count them twice.
        if (m_Curve.minMaxState == MinMaxCurve::kModeScalar || m_Curve.minMaxState == MinMaxCurve::kModeTwoScalars)
            return;
        // The birth velocities are optional data; if they are absent or do not reach end, nothing
        // is added rather than reading past the array.
        if (!particles.hasEmitterVelocity || particles.emitterVelocity.size() < end)
            return;
        source = particles.emitterVelocity.data();
    }
    for (size_t i = first; i < end; ++i)
    {
        // The factor comes from the particle's seed, so it stays the same on each step.
        const float r = ParticleRandom01(particles.randomSeed[i], ParticleRandomOffset::kInheritVelocity);
        const float k = EvaluateParticleCurve(m_Curve, particles.agePercent[i] * 0.01f, r);
        particles.animatedVelocity[i] += (source != nullptr ? source[i] : state.systemVelocity) * k;
    }
}

// Adds to velocity for good, so it must run once per batch, with first set to the particle count
// from before the batch was added.
void InheritVelocityModule::ApplyAtBirth(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                         ParticleBuffer& particles, const size_t first, const float u) const
{
    if (!enabled || m_Mode != kInitial || settings.moveWithTransform)
        return;
    if (m_Curve.minMaxState != MinMaxCurve::kModeScalar && m_Curve.minMaxState != MinMaxCurve::kModeTwoScalars)
        return;
    for (size_t i = first; i < particles.Count(); ++i)
    {
        const float r = ParticleRandom01(particles.randomSeed[i], ParticleRandomOffset::kInheritVelocity);
        particles.velocity[i] += state.systemVelocity * m_Curve.Evaluate(u, r);
    }
}

template <class TransferFunction>
void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Curve, "m_Curve");
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(ExternalForcesModule)
DEROZ_INSTANTIATE_MODULE_TRANSFERS(InheritVelocityModule)
