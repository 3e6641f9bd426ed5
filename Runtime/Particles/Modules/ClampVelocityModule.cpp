/*
 * Pulls particle speeds that exceed a limit back towards it, with the limits read from curves over
 * each particle's age. Update measures the sum of stored and animated velocity but writes only the
 * stored one. It works out one share k of the excess per call from dampen and the step length,
 * then applies it along three axes or to the whole speed. Validate keeps dampen in the range that
 * the power in Update needs.
 */
#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/Particles/Modules/LifetimeCurves.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
constexpr float kMinClampSpeed = 1e-5f;

// k of the whole excess over the limit goes.
float SoftLimitSpeed(const float speed, const float limit, const float k)
{
    // With speed 10, limit 4 and k 0.5 this gives 2 + 5 = 7, half of the excess of 6. At k 1 it is
    // a hard limit.
    return speed > limit ? k * limit + (1.0f - k) * speed : speed;
}
} // namespace

ClampVelocityModule::ClampVelocityModule()
    : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0f)
{
}

void ClampVelocityModule::Validate()
{
    // NaN fails both comparisons and ends up as 1.
    dampen = dampen < 0.0f ? 0.0f : (dampen < 1.0f ? dampen : 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->scalar = curve->scalar > 0.0f ? curve->scalar : 0.0f;
        curve->isOptimized = curve->BuildOptimizedCurves();
    }
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                 ParticleBuffer& particles, const size_t first, const size_t end, const float dt) const
{
    // The power makes the damping independent of the step length: with dampen 0.5, a step of 1/60
    // s removes about 0.293 of the excess, and two such steps leave the same half as one step of
    // 1/30 s.
    const float k = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    Vector3f* const velocity = particles.velocity.data();
    const Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    const float* const agePercent = particles.agePercent.data();
    const uint32_t* const seeds = particles.randomSeed.data();

    if (separateAxis)
    {
        // Into the limits' space and back.
        const Matrix4x4f* const into =
            SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
        // Same choice with the two matrices swapped, which gives the way back.
        const Matrix4x4f* const back =
            SelectSpaceTransform(!settings.moveWithTransform, inWorldSpace, state.worldToLocal, state.localToWorld);
        for (size_t i = first; i < end; ++i)
        {
            const float t = agePercent[i] * 0.01f;
            float r[3];
            DrawParticleFactors(seeds[i], ParticleRandomOffset::kLimitVelocity, r);
            const float limits[3] = {x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2])};
            Vector3f v = ApplySpaceTransform(into, velocity[i] + animatedVelocity[i]);
            for (int axis = 0; axis < 3; ++axis)
            {
                // Limits apply to the size of each component, so the sign is put back afterwards:
                // -10 with limit 4 and k 1 becomes -4.
                const float sign = v[axis] < 0.0f ? -1.0f : 1.0f;
                v[axis] = sign * SoftLimitSpeed(std::fabs(v[axis]), limits[axis], k);
            }
            velocity[i] = ApplySpaceTransform(back, v - animatedVelocity[i]);
        }
        return;
    }

    for (size_t i = first; i < end; ++i)
    {
        const Vector3f v = velocity[i] + animatedVelocity[i];
        const float speed = Magnitude(v);
        const float r = ParticleRandom01(seeds[i], ParticleRandomOffset::kLimitVelocity);
        const float limit = EvaluateParticleCurve(magnitude, agePercent[i] * 0.01f, r);
        // Avoids dividing by a speed near zero; such a particle's total velocity becomes zero.
        const Vector3f direction = speed > kMinClampSpeed ? v / speed : Vector3f(0.0f, 0.0f, 0.0f);
        velocity[i] = direction * SoftLimitSpeed(speed, limit, k) - animatedVelocity[i];
    }
}

template <class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(ClampVelocityModule)
