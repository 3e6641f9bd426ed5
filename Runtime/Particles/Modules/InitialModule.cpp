/*
 * Gives new particles their start values and applies gravity to existing ones. StartBatch appends
 * the particles of a procedural emission that are still alive, while StartParticles fills slots
 * that are already in the buffer. Both take their values from DrawStartValues, draw one more
 * number as the particle's own seed, and finish through WriteRotation and WriteNewParticleCommon.
 * They advance the one shared generator, so the order of emission calls decides which particle
 * gets which values. UpdateStep draws nothing: it works on a range of existing particles and
 * resets the velocities that are rebuilt each step.
 */
#include "Runtime/Particles/Modules/InitialModule.h"

#include <atomic>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
// Only suppresses repeats of the warning.
std::atomic<bool> s_GravityWarningLogged{false};

constexpr float kMinStartLifetime = 0.05f;
constexpr float kMaxStartLifetime = 100000.0f;
// Compared with a squared length, so steps shorter than about 0.0001 units per second are dropped.
constexpr float kMinGravityStepSqr = 9.99999905e-9f;
} // namespace

void ResetParticleGravityWarning()
{
    s_GravityWarningLogged.store(false);
}

// The curves start as the constant 1 from their own constructor. The generator holds a fixed state
// until Seed is called.
InitialModule::InitialModule()
    : ParticleSystemModule(true), randomizeRotationDirection(0.0f), gravityModifier(0.0f), inheritVelocity(0.0f),
      maxNumParticles(1000), rotation3D(false), random(kXorshift128SeedZero)
{
}

void InitialModule::Seed(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void InitialModule::Validate()
{
    // For example 0.01 becomes 0.05. NaN fails both comparisons and ends as the maximum.
    const float lifetime = startLifetime.scalar;
    startLifetime.scalar = lifetime < kMinStartLifetime ? kMinStartLifetime
                                                        : (lifetime < kMaxStartLifetime ? lifetime : kMaxStartLifetime);
    // The fast forms have the scalar multiplied in, so they must be rebuilt after the clamp, not
    // before it.
    startLifetime.isOptimized = startLifetime.BuildOptimizedCurves();

    startSize.scalar = startSize.scalar > 0.0f ? startSize.scalar : 0.0f;
    startSize.isOptimized = startSize.BuildOptimizedCurves();

    maxNumParticles = maxNumParticles > 0 ? maxNumParticles : 0;
    // The negated test also catches NaN, which a plain "< 0" would let through.
    if (!(randomizeRotationDirection >= 0.0f))
        randomizeRotationDirection = 0.0f;
    else if (randomizeRotationDirection > 1.0f)
        randomizeRotationDirection = 1.0f;
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleRuntimeState& state) const
{
    // This early return also keeps systems without gravity from triggering the warning below.
    if (gravityModifier == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);

    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (const IPhysics* physics = GetIPhysics())
    {
        // The warning flag is left alone here, so a later call without physics can still log.
        gravity = physics->GetGravity();
    }
    else if (!s_GravityWarningLogged.exchange(true))
    {
        // exchange returns the previous value, so only one of several threads arriving together
        // gets here.
        WarningString(
            "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
            "value for gravity. Disable stripping in Player Settings to fix this.");
    }

    gravity = gravity * gravityModifier;
    // Such a system simulates in local space, so the world-space vector is turned into it. Gravity
    // is a direction, hence the vector transform without translation.
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

bool InitialModule::GetGravityStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                   const float dt, Vector3f& step) const
{
    // With gravity 9.81, modifier 1 and dt 0.02 the step is 0.1962 long, its square about 0.0385,
    // and it is applied. The step is written even when the result is false.
    step = GetGravity(settings, state) * dt;
    return SqrMagnitude(step) > kMinGravityStepSqr;
}

void InitialModule::UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                               ParticleBuffer& particles, const size_t first, const size_t end,
                               const bool resetAngularVelocity, const float dt)
{
    Vector3f* const velocity = particles.velocity.data();
    Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    Vector3f step;
    if (GetGravityStep(settings, state, dt, step))
    {
        // Both branches clear the animated velocity; only this one also touches velocity, so a
        // negligible step costs no extra writes.
        for (size_t i = first; i < end; ++i)
        {
            velocity[i] += step;
            animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        }
    }
    else
    {
        for (size_t i = first; i < end; ++i)
            animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }

    if (particles.hasAngularVelocity && resetAngularVelocity)
    {
        for (size_t i = first; i < end; ++i)
            particles.angularVelocity[i] = 0.0f;
        // The X and Y arrays are written only when both flags are set, the same nesting as in
        // WriteNewParticleCommon.
        if (particles.has3DRotation)
        {
            for (size_t i = first; i < end; ++i)
            {
                particles.angularVelocityX[i] = 0.0f;
                particles.angularVelocityY[i] = 0.0f;
            }
        }
    }
}

InitialModule::StartValues InitialModule::DrawStartValues(const float t)
{
    // All four numbers are drawn up front, whatever the curve modes need, so changing one curve's
    // mode does not shift the numbers the other properties get. Their order is colour, size,
    // lifetime, rotation.
    const uint32_t r1 = random.Next();
    const uint32_t r2 = random.Next();
    const uint32_t r3 = random.Next();
    const uint32_t r4 = random.Next();

    StartValues values;
    values.color = startColor.Evaluate(Xorshift128::ToByte(r1), t);
    const float size = startSize.Evaluate(t, Xorshift128::ToFloat(r2));
    // A curve can go below zero; negative sizes and NaN become 0.
    values.size = size > 0.0f ? size : 0.0f;
    const float lifetime = startLifetime.Evaluate(t, Xorshift128::ToFloat(r3));
    values.lifetime = lifetime < 0.0f ? 0.0f : lifetime;
    values.rotationRandom = Xorshift128::ToFloat(r4);
    return values;
}

void InitialModule::WriteRotation(ParticleBuffer& particles, const size_t index, const uint32_t seed, const float t,
                                  const float rotationRandom, const bool withXY) const
{
    // The sign comes from the particle's seed, not from the generator, so it uses up no draw. One
    // sign and one random factor serve all three axes, which keeps their rotations in step.
    const float sign = ParticleRotationSign(seed, randomizeRotationDirection);
    particles.rotation[index] = sign * startRotation.Evaluate(t, rotationRandom);
    if (particles.has3DRotation)
    {
        // Without withXY the two axes are still written, as zero, so a new slot holds no leftover
        // values.
        particles.rotationX[index] = withXY ? sign * startRotationX.Evaluate(t, rotationRandom) : 0.0f;
        particles.rotationY[index] = withXY ? sign * startRotationY.Evaluate(t, rotationRandom) : 0.0f;
    }
}

namespace
{
// The fields every new particle shares, whichever path emits it.
void WriteNewParticleCommon(ParticleBuffer& particles, const ParticleRuntimeState& state, const size_t n,
                            const uint32_t color, const float size, const uint32_t seed)
{
    // Position, velocity, age, inverse lifetime and rotation are not set here; each caller must
    // write them itself.
    particles.animatedVelocity[n] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.size[n] = size;
    if (particles.hasAngularVelocity)
    {
        particles.angularVelocity[n] = 0.0f;
        if (particles.has3DRotation)
        {
            particles.angularVelocityX[n] = 0.0f;
            particles.angularVelocityY[n] = 0.0f;
        }
    }
    if (particles.hasEmitterVelocity)
        particles.emitterVelocity[n] = state.systemVelocity;
    particles.color[n] = ColorRGBA32::FromUInt32(color);
    // Kept so that later modules can reseed from it and get the same random factors for this
    // particle in every step.
    particles.randomSeed[n] = seed;
    if (particles.hasAxisOfRotation)
        particles.axisOfRotation[n] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int k = 0; k < particles.subEmitterCount; ++k)
        particles.subEmitterAccumulators[k][n] = 0.0f;
}
} // namespace

void InitialModule::StartBatch(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                               ParticleBuffer& particles, const EmissionRecord& batch)
{
    // Curves are read at the normalised system time: 2.5 s into a 5 s system gives 0.5.
    const float t = batch.time / settings.lengthInSec;
    Matrix4x4f matrix;
    // In a local simulation the particles start at the origin facing +Z; otherwise the system's
    // transform places them.
    if (settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = state.localToWorld;

    // A negative count would turn into a huge size_t, so it is taken as zero first.
    const size_t count = batch.count > 0 ? size_t(batch.count) : 0;
    particles.ReserveForEmission(particles.Count() + count);
    for (size_t i = 0; i < count; ++i)
    {
        const StartValues values = DrawStartValues(t);
        const float lifetime = values.lifetime;
        // Particles with an index below intervalCount are spaced out in time; the rest share the
        // same age, elapsed.
        const float spacing = int64_t(i) < batch.intervalCount ? 1.0f : 0.0f;
        // With lifetime 5, elapsed 1, offset 0.5 and interval 0.1, particle 2 has 5 - 1 - 0.25 =
        // 3.75 s left, so its agePercent below becomes 25.
        const float remaining = lifetime - batch.elapsed - (float(i) + batch.offset) * batch.interval * spacing;
        // Already dead: not created, the draws stay consumed.
        if (!(remaining > 0.0f))
            continue;

        // Drawn only for survivors: a living particle uses five numbers, a dead one four.
        const uint32_t seed = random.Next();
        const size_t n = particles.Count();
        // The buffer grows one particle at a time because the number of survivors is not known
        // beforehand; count is only the upper bound reserved above.
        particles.Resize(n + 1);
        particles.position[n] = matrix.GetPosition();
        // This is the direction alone; startSpeed is not applied here.
        particles.velocity[n] = matrix.GetAxisZ();
        particles.agePercent[n] = (1.0f - remaining / lifetime) * 100.0f;
        particles.invStartLifetime[n] = 1.0f / lifetime;
        WriteRotation(particles, n, seed, t, values.rotationRandom, true);
        WriteNewParticleCommon(particles, state, n, values.color, values.size, seed);
    }
}

void InitialModule::StartParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                   ParticleBuffer& particles, const Matrix4x4f& matrix, const size_t first,
                                   const float time)
{
    const float t = time / settings.lengthInSec;
    Vector3f direction = matrix.GetAxisZ();
    const float length = Magnitude(direction);
    // Normalising removes the matrix's scale: an axis of (0, 0, 2) gives (0, 0, 1). A near-zero
    // axis gives zero velocity instead of a division by almost nothing.
    direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);

    // No particle is skipped here, even with a lifetime of zero, so each slot uses exactly five
    // draws.
    for (size_t n = first; n < particles.Count(); ++n)
    {
        const StartValues values = DrawStartValues(t);
        const uint32_t seed = random.Next();
        particles.position[n] = matrix.GetPosition();
        particles.velocity[n] = direction;
        particles.agePercent[n] = 0.0f;
        // The fallback equals 1 / 1e-5, so the inverse stays finite and is capped at the value it
        // has at the threshold.
        particles.invStartLifetime[n] = values.lifetime > 1e-5f ? 1.0f / values.lifetime : 100000.0f;
        WriteRotation(particles, n, seed, t, values.rotationRandom, rotation3D);
        WriteNewParticleCommon(particles, state, n, values.color, values.size, seed);
    }
}

template <class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // Set before the module head is transferred, so the head is written with the flag on.
    enabled = true;
    TransferModuleHead(transfer);
    // The order of these calls is the order of the serialized fields, so moving one changes the
    // data layout.
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    // For the other transfer types this block is not compiled, so they leave inheritVelocity as it
    // was.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs an instantiation here or linking fails.
template void InitialModule::Transfer(BinaryWriteTransfer& transfer);
template void InitialModule::Transfer(BinaryReadTransfer& transfer);
template void InitialModule::Transfer(SwappedBinaryReadTransfer& transfer);
template void InitialModule::Transfer(PPtrRemapTransfer& transfer);
template void InitialModule::Transfer(TypeTreeBuildTransfer& transfer);
template void InitialModule::Transfer(TypeTreeReadTransfer& transfer);
