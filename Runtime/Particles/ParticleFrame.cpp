/*
 * Advances one particle system by one frame. SimulateFrame adds the scaled frame time to
 * state.pendingTime and AdvanceSteps consumes it in steps: existing particles are stepped, new
 * ones are emitted and brought forward by their share of the step, then staged ones are appended.
 * Removal moves the last particle into the freed slot, so loops that kill work with a falling
 * count and resize the buffer afterwards. In procedural mode the steps merely age and queue
 * emission records, from which the particles are rebuilt after the last step.
 * EvaluateRenderProperties stands apart and fills draw-time copies for geometry jobs.
 */
#include "Runtime/Particles/ParticleFrame.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
// SimulateFrame refuses a frame whose step falls below this.
constexpr float kMinFrameStep = 1e-5f;
// The emitter velocity is a displacement divided by dt, so it keeps its old value for frames no
// longer than this instead of blowing up.
constexpr float kMinVelocityDelta = 0.0001f;

template <class Module>
bool FrameModuleEnabled(const Module* module)
{
    return module != nullptr && module->enabled;
}

// A dead particle (age above 100 %, or NaN) leaves by moving the last one
// into its slot.
bool FrameParticleDead(const float agePercent)
{
    // The test is negated because a comparison with NaN is false; an age of exactly 100 still
    // lives.
    return !(agePercent <= 100.0f);
}

// Moves the range by both velocities: the particle's own one, which carries over between steps,
// and the animated one set by modules.
void MoveParticles(ParticleBuffer& particles, const size_t first, const size_t end, const float dt)
{
    for (size_t i = first; i < end; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
    // Without this flag none of the angular arrays is touched, the 3D ones included.
    if (!particles.hasAngularVelocity)
        return;
    for (size_t i = first; i < end; ++i)
        particles.rotation[i] += particles.angularVelocity[i] * dt;
    if (particles.has3DRotation)
    {
        for (size_t i = first; i < end; ++i)
        {
            particles.rotationX[i] += particles.angularVelocityX[i] * dt;
            particles.rotationY[i] += particles.angularVelocityY[i] * dt;
        }
    }
}

// Returns how many particles to emit for the span t0 to t1 and sets rateCount, the part of them to
// be spread over the step. The emission state passed along is the one whose interval and carry the
// callers read next, so the count has to come before EmitParticles or QueueProceduralEmission.
int32_t CountFrameEmission(ParticleFrame& frame, int32_t& rateCount, const float t0, const float t1, const float dt)
{
    // Cleared first so that a null or disabled module leaves no stale share with the caller.
    rateCount = 0;
    EmissionModule* emission = frame.modules.emission;
    if (!FrameModuleEnabled(emission))
        return 0;
    return CountEmission(frame.state.emissionState, rateCount, emission->random, emission->data,
                         frame.state.systemVelocity, t0, t1, dt, frame.settings.lengthInSec);
}

} // namespace

namespace ParticleSimulation
{
// Works on the particles that ReserveForEmission has just appended. Deaths during the partial step
// shrink the buffer, so fewer than requested may remain.
void InitializeNewParticles(ParticleFrame& frame, const size_t first, const float step, const float t,
                            const float extraAge, const int32_t rateCount, const Matrix4x4f& emitter,
                            const float spacing, const float carry, const Vector3f& emitterVelocity)
{
    ParticleRuntimeState& state = frame.state;
    ParticleBuffer& particles = frame.particles;
    InitialModule& initial = *frame.modules.initial;

    initial.StartParticles(frame.settings, state, particles, emitter, first, t);
    if (FrameModuleEnabled(frame.modules.shape))
        frame.modules.shape->Emit(frame.settings, state, particles, emitter, first, particles.hasAxisOfRotation);

    // Position within the cycle, the time at which the start speed curve is evaluated.
    const float u = t / frame.settings.lengthInSec;
    size_t count = particles.Count();
    for (size_t i = first; i < count; ++i)
    {
        // The random value comes from the particle's own seed, so the same seed gives the same
        // speed. RebuildProceduralParticles uses the same offset for that reason.
        const float r = ParticleRandom01(particles.randomSeed[i], ParticleRandomOffset::kStartSpeed);
        // The velocity left by the start and shape modules acts as a direction here, so this
        // scaling has to follow both of them.
        particles.velocity[i] = particles.velocity[i] * initial.startSpeed.Evaluate(u, r);
    }
    if (frame.modules.inheritVelocity != nullptr)
        frame.modules.inheritVelocity->ApplyAtBirth(frame.settings, state, particles, first, u);

    for (size_t i = first; i < count;)
    {
        // The share belongs to the slot, not to the particle, since a replacement for a dead
        // particle is examined at the same i.
        const size_t k = i - first;
        float f = 0.0f;
        // Particles past rateCount keep a share of 0: they are born at the end of the step and get
        // no advance.
        if (int64_t(k) < int64_t(rateCount))
        {
            // The share of the step already lived. With carry 0.5 and spacing 0.25 the third
            // particle (k = 2) gets 2.5 * 0.25 = 0.625, which is 0.0125 s of a 0.02 s step.
            f = (float(k) + carry) * spacing;
            f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        }
        const float a = f * step;
        // Each particle has its own time span, so the modules run on a range of one.
        RunPreSimulationModules(frame, i, i + 1, a);
        // The emitter has moved on since the birth, so the particle is set back along its path. At
        // a velocity of 10 along one axis, share 0.625, step 0.02 and no extra age, that is 0.125.
        // The extra age counts in the offset but not in the age below, because the pending steps
        // will still add that time.
        particles.position[i] = particles.position[i] - emitterVelocity * ((f + extraAge) * step);
        particles.agePercent[i] += a * 100.0f * particles.invStartLifetime[i];
        if (FrameParticleDead(particles.agePercent[i]))
        {
            // The last particle takes the slot and is examined with the same share.
            KillParticle(frame.settings, state, particles, i, count);
            // No increment: the loop ends because KillParticle takes count by reference and lowers
            // it.
            continue;
        }
        MoveParticles(particles, i, i + 1, a);
        if (FrameModuleEnabled(frame.modules.sub))
            frame.modules.sub->UpdateBirth(frame.settings, state, particles, i, i + 1, a);
        ++i;
    }
    particles.Resize(count);
}

// A fixed step ignores dt. Otherwise 0.1 s gives ceil(0.1 / 0.03) = 4 steps of 0.025 s, which
// avoids a short remainder step at the end.
float ComputeStepSize(const bool fixed, const float fixedDeltaTime, const float dt)
{
    if (fixed)
        return fixedDeltaTime;
    if (dt <= kMaxVariableStep)
        return dt;
    return dt / std::ceil(dt / kMaxVariableStep);
}

// A delay of 0.5 against 0.2 s leaves a delay of 0.3 and no time; a delay of 0.1 against 0.25 s
// leaves no delay and 0.15 s to simulate.
void ConsumeStartDelay(float& delay, float& time)
{
    if (delay > 0.0f)
    {
        delay -= time;
        time = delay > 0.0f ? 0.0f : -delay;
    }
    // A negative rest has already been handed back as time, so the delay ends at zero.
    delay = delay > 0.0f ? delay : 0.0f;
}

// With 90 live particles, a request for 20 and a cap of 100, the buffer grows to 100 and 90 is
// returned.
size_t ReserveForEmission(const ParticleFrame& frame, const size_t count)
{
    ParticleBuffer& particles = frame.particles;
    const size_t oldCount = particles.Count();
    const int32_t cap = frame.modules.initial->maxNumParticles;
    // A cap of zero or less becomes a limit of 0, which avoids a huge value from the unsigned
    // conversion.
    const size_t limit = cap > 0 ? size_t(cap) : 0;
    size_t newCount = oldCount + count;
    newCount = newCount < limit ? newCount : limit;
    particles.ReserveForEmission(newCount);
    particles.Resize(newCount);
    // If the cap was lowered below the live count, the buffer has just been cut. Returning the
    // smaller count then makes the range of new particles empty.
    return newCount < oldCount ? newCount : oldCount;
}

void EmitParticles(ParticleFrame& frame, const int32_t rateCount, const int32_t count, const float t, const float step,
                   const float extraAge)
{
    if (count <= 0)
        return;
    const size_t first = ReserveForEmission(frame, size_t(count));
    // Nothing fitted under the cap.
    if (first == frame.particles.Count())
        return;
    Matrix4x4f emitter;
    // Particles that move with the transform are kept in its local space, so they are placed
    // without a matrix.
    if (frame.settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = frame.state.localToWorld;
    InitializeNewParticles(frame, first, step, t, extraAge, rateCount, emitter, frame.state.emissionState.interval,
                           frame.state.emissionState.carry, frame.state.systemVelocity);
}

// Runs the modules that set velocities before the move. InitializeNewParticles calls it for one
// particle and a partial dt, StepParticles for a whole range, so a module added here affects both.
void RunPreSimulationModules(ParticleFrame& frame, const size_t first, const size_t end, const float dt)
{
    const ParticleFrameModules& modules = frame.modules;
    const ParticleSystemSettings& settings = frame.settings;
    const ParticleRuntimeState& state = frame.state;
    ParticleBuffer& particles = frame.particles;
    const bool rotation = FrameModuleEnabled(modules.rotation);
    const bool rotationBySpeed = FrameModuleEnabled(modules.rotationBySpeed);
    const float randomizeRotation = modules.initial->randomizeRotationDirection;

    // The initial module is told whether a rotation module will follow it.
    modules.initial->UpdateStep(settings, state, particles, first, end, rotation || rotationBySpeed, dt);
    if (rotation)
        modules.rotation->UpdateStep(settings, state, particles, first, end, randomizeRotation);
    if (FrameModuleEnabled(modules.velocity))
        modules.velocity->Update(settings, state, particles, first, end);
    if (FrameModuleEnabled(modules.inheritVelocity))
        modules.inheritVelocity->UpdateStep(settings, state, particles, first, end);
    if (FrameModuleEnabled(modules.force))
        modules.force->Update(settings, state, particles, first, end, dt);
    if (FrameModuleEnabled(modules.externalForces))
        modules.externalForces->UpdateStep(settings, state, particles, first, end, dt);
    if (FrameModuleEnabled(modules.clampVelocity))
        modules.clampVelocity->Update(settings, state, particles, first, end, dt);
    // Comes after the clamp so that it sees the velocity the particle will really move with.
    if (rotationBySpeed)
        modules.rotationBySpeed->UpdateStep(settings, state, particles, first, end, randomizeRotation);
}

// Ageing and removal finish before anything moves, so the move is a plain loop over survivors
// without a test for death.
void IntegrateParticles(ParticleFrame& frame, const size_t first, const float dt)
{
    ParticleBuffer& particles = frame.particles;
    size_t count = particles.Count();
    for (size_t i = first; i < count;)
    {
        // The inverse lifetime is per second: for a life of 2 s it is 0.5, and a step of 0.02 s
        // adds 1 to the percentage.
        particles.agePercent[i] += dt * 100.0f * particles.invStartLifetime[i];
        if (FrameParticleDead(particles.agePercent[i]))
            KillParticle(frame.settings, frame.state, particles, i, count);
        else
            ++i;
    }
    particles.Resize(count);
    MoveParticles(particles, first, count, dt);
}

void RunPostSimulationModules(ParticleFrame& frame, const size_t first, const float dt)
{
    // The count is read at this point because the integration before it has already removed the
    // dead.
    if (FrameModuleEnabled(frame.modules.sub))
        frame.modules.sub->UpdateBirth(frame.settings, frame.state, frame.particles, first, frame.particles.Count(),
                                       dt);
    if (FrameModuleEnabled(frame.modules.collision))
        frame.modules.collision->Update(frame.settings, frame.state, frame.particles, first, dt);
}

// Does the work of RunPreSimulationModules and IntegrateParticles in one pass when the active
// modules add the same amount to each particle. It returns false before writing to the particles,
// so StepParticles can still take the separate route. A change to the order or arithmetic of
// either route has to be made in both.
bool StepParticlesFused(ParticleFrame& frame, const size_t first, const float dt)
{
    const ParticleFrameModules& modules = frame.modules;
    // These modules have no constant form here, so one of them being enabled rules out the single
    // pass.
    if (FrameModuleEnabled(modules.rotation) || FrameModuleEnabled(modules.inheritVelocity) ||
        FrameModuleEnabled(modules.externalForces) || FrameModuleEnabled(modules.clampVelocity) ||
        FrameModuleEnabled(modules.rotationBySpeed))
        return false;
    const bool velocityOn = FrameModuleEnabled(modules.velocity);
    const bool forceOn = FrameModuleEnabled(modules.force);
    Vector3f velocityValue(0.0f, 0.0f, 0.0f);
    Vector3f force(0.0f, 0.0f, 0.0f);
    // The enabled modules must both supply a constant before the first particle is changed.
    if ((velocityOn && !modules.velocity->GetConstantVelocity(frame.settings, frame.state, velocityValue)) ||
        (forceOn && !modules.force->GetConstantForce(frame.settings, frame.state, force)))
        return false;

    ParticleBuffer& particles = frame.particles;
    Vector3f gravityStep;
    const bool gravityOn = modules.initial->GetGravityStep(frame.settings, frame.state, dt, gravityStep);
    const Vector3f forceStep = force * dt;
    const float ageStep = dt * 100.0f;
    const bool angular = particles.hasAngularVelocity;
    const bool angular3D = angular && particles.has3DRotation;

    // Each particle takes the modules' steps in their order, then its age and
    // its move; a dead one is replaced by the last and the slot taken again.
    // A death moves elements within the arrays and never grows them.
    Vector3f* const velocities = particles.velocity.data();
    // The raw pointers stay valid through the loop because nothing in it grows the arrays.
    Vector3f* const animatedVelocities = particles.animatedVelocity.data();
    Vector3f* const positions = particles.position.data();
    float* const ages = particles.agePercent.data();
    const float* const inverseLifetimes = particles.invStartLifetime.data();
    size_t count = particles.Count();
    for (size_t i = first; i < count;)
    {
        Vector3f velocity = velocities[i];
        if (gravityOn)
            velocity += gravityStep;
        // Starts from zero each step, so the module's velocity does not pile up as gravity and
        // force do in the stored velocity.
        Vector3f animatedVelocity(0.0f, 0.0f, 0.0f);
        if (velocityOn)
            animatedVelocity += velocityValue;
        if (forceOn)
            velocity += forceStep;
        // Stored before the test for death, so KillParticle finds the values of this step in the
        // buffer.
        velocities[i] = velocity;
        animatedVelocities[i] = animatedVelocity;

        const float age = ages[i] + ageStep * inverseLifetimes[i];
        ages[i] = age;
        if (FrameParticleDead(age))
        {
            KillParticle(frame.settings, frame.state, particles, i, count);
            // The particle moved into this slot came from the unvisited end, so it still gets its
            // step exactly once.
            continue;
        }
        positions[i] += (velocity + animatedVelocity) * dt;
        if (angular)
        {
            particles.rotation[i] += particles.angularVelocity[i] * dt;
            if (angular3D)
            {
                particles.rotationX[i] += particles.angularVelocityX[i] * dt;
                particles.rotationY[i] += particles.angularVelocityY[i] * dt;
            }
        }
        ++i;
    }
    particles.Resize(count);
    return true;
}

// Both routes leave the buffer resized to the survivors, which the post-simulation modules rely
// on.
void StepParticles(ParticleFrame& frame, const size_t first, const float dt)
{
    if (!StepParticlesFused(frame, first, dt))
    {
        RunPreSimulationModules(frame, first, frame.particles.Count(), dt);
        IntegrateParticles(frame, first, dt);
    }
    RunPostSimulationModules(frame, first, dt);
}

// One round ages and moves the existing particles, then emits. New particles are thus not stepped
// twice within the step that creates them.
void AdvanceSteps(ParticleFrame& frame, const float baseStep)
{
    ParticleRuntimeState& state = frame.state;
    const ParticleSystemSettings& settings = frame.settings;
    // The delay takes time only while the cycle clock stands at zero. As long as some of it
    // remains, pendingTime comes back as 0 and the loop does not start.
    if (state.time == 0.0f)
        ConsumeStartDelay(state.delayRemaining, state.pendingTime);

    const float length = settings.lengthInSec;
    // This emission type is counted once for the whole frame in SimulateFrame, so the steps must
    // not emit for it again.
    const bool distance = FrameModuleEnabled(frame.modules.emission) && frame.modules.emission->data.m_Type == 1;
    float step = baseStep;
    // The check on step keeps a zero step from looping forever. With 12 s pending, a base step of
    // 0.02 and a length of 5, the step becomes 1 s and stays so until 5 s are pending, then
    // returns to 0.02. A shorter cycle length limits the grown step.
    while (state.pendingTime >= step && step > 0.0f)
    {
        // Long spans (catch-up, prewarm) take bigger steps; a grown step
        // stays while more than 5 s are pending.
        if (state.pendingTime > 10.0f && step <= 1.0f)
            step = length < 1.0f ? length : 1.0f;
        else if (state.pendingTime > 5.0f && step <= 0.2f)
            step = length < 0.2f ? length : 0.2f;
        else if (state.pendingTime <= 5.0f)
            step = baseStep;
        // The step may just have changed, so it is compared with the pending time again.
        if (!(state.pendingTime >= step))
            break;

        // Kept because AdvanceTime changes state.time, and emission is counted over the span
        // between the two.
        const float before = state.time;
        state.AdvanceTime(settings, step);
        // stopEmitting is set ahead of the emission below, so the step that reaches the end emits
        // nothing there.
        if (!settings.looping && state.time >= length)
        {
            state.stopped = true;
            state.stopEmitting = true;
            state.stopTime = frame.currentTime;
        }

        if (frame.procedural)
        {
            // Existing records age before a new one is queued, so a new record ends its own step
            // with an elapsed time of 0.
            for (EmissionRecord& record : state.emissionRecords)
                record.elapsed += step;
        }
        else
        {
            StepParticles(frame, 0, step);
        }

        if (!distance && !state.stopEmitting)
        {
            int32_t rateCount = 0;
            const int32_t count = CountFrameEmission(frame, rateCount, before, state.time, step);
            if (frame.procedural)
            {
                QueueProceduralEmission(frame, rateCount, count, state.time, step);
            }
            else
            {
                // Whole steps still to come after this one, as pendingTime still includes it: 0.06
                // s pending at 0.02 s a step gives 2.
                const float rest = state.pendingTime / step - 1.0f;
                EmitParticles(frame, rateCount, count, state.time, step, rest > 0.0f ? rest : 0.0f);
            }
        }
        state.pendingTime -= step;
        // Appended after the step, so staged particles are first simulated in the next one.
        if (frame.staging != nullptr)
            AppendStaging(frame.particles, *frame.staging);
        // Wind zones are matched against the bounds of the step that uses them.
        if (!frame.procedural && FrameModuleEnabled(frame.modules.externalForces) && frame.updateBounds != nullptr &&
            state.pendingTime >= step)
            frame.updateBounds(frame.boundsContext);
    }
}

void QueueProceduralEmission(ParticleFrame& frame, const int32_t rateCount, const int32_t count, const float t,
                             const float step)
{
    dynamic_array<EmissionRecord>& records = frame.state.emissionRecords;
    // Summed in 64 bits so that adding the request cannot overflow. With 90 recorded, 20 requested
    // and a cap of 100, the new record gets 10.
    int64_t total = 0;
    for (const EmissionRecord& record : records)
        total += record.count;
    const int64_t cap = frame.modules.initial->maxNumParticles;
    const int64_t wanted = int64_t(count) + total;
    const int64_t allowed = wanted < cap ? wanted : cap;
    // Covers both a request for nothing and records that already fill the cap.
    if (allowed <= total)
        return;
    EmissionRecord record;
    record.time = t;
    record.elapsed = 0.0f;
    record.offset = frame.state.emissionState.carry;
    // The interval is a fraction of the step; the record needs it in seconds because later steps
    // may have another length.
    record.interval = frame.state.emissionState.interval * step;
    record.count = int32_t(allowed - total);
    // This is the uncapped number, so it can exceed record.count.
    record.intervalCount = rateCount;
    records.push_back(record);
}

// Computes each particle's state from its start values and its age, without using the previous
// frame's particles. The result therefore depends on seeds that give the same values on each
// rebuild.
void RebuildProceduralParticles(ParticleFrame& frame)
{
    ParticleRuntimeState& state = frame.state;
    const ParticleSystemSettings& settings = frame.settings;
    ParticleBuffer& particles = frame.particles;
    InitialModule& initial = *frame.modules.initial;
    dynamic_array<EmissionRecord>& records = state.emissionRecords;

    size_t total = 0;
    for (const EmissionRecord& record : records)
        total += record.count > 0 ? size_t(record.count) : 0;
    // The old particles are dropped and the space for the largest possible result is reserved up
    // front.
    particles.Resize(0);
    particles.ReserveForEmission(total);

    Matrix4x4f emitter;
    if (settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = state.localToWorld;
    const Vector3f gravity = initial.GetGravity(settings, state);

    for (size_t i = 0; i < records.size();)
    {
        const EmissionRecord& record = records[i];
        const size_t first = particles.Count();
        // Appends this record's particles that are still alive; the lines below work on just that
        // new range.
        initial.StartBatch(settings, state, particles, record);
        const size_t end = particles.Count();
        if (end == first)
        {
            // Every particle of this emission has died: the record goes, the
            // last one takes its slot and is built next.
            records[i] = records.back();
            records.pop_back();
            continue;
        }
        if (FrameModuleEnabled(frame.modules.shape))
            frame.modules.shape->Emit(settings, state, particles, emitter, first, particles.hasAxisOfRotation);
        // Uses the cycle time of the emission, not the current one, so the start speed stays the
        // same from frame to frame.
        const float u = record.time / settings.lengthInSec;
        for (size_t n = first; n < end; ++n)
        {
            const float r = ParticleRandom01(particles.randomSeed[n], ParticleRandomOffset::kStartSpeed);
            const Vector3f velocity = particles.velocity[n] * initial.startSpeed.Evaluate(u, r);
            // The particle's age: the emission's age less its place in the step.
            const float age = particles.agePercent[n] * 0.01f / particles.invStartLifetime[n];
            // Motion under constant acceleration. At an age of 2 s and a gravity of -10 the offset
            // is -20, and so is the change in velocity. The position needs the start velocity, so
            // it is computed before the gravity is added to it.
            particles.position[n] += velocity * age + gravity * (0.5f * age * age);
            particles.velocity[n] = velocity + gravity * age;
        }
        ++i;
    }

    // These modules add their own share over the particle's age, on top of the motion computed
    // above.
    if (FrameModuleEnabled(frame.modules.velocity))
        frame.modules.velocity->IntegrateNewParticles(settings, state, particles);
    if (FrameModuleEnabled(frame.modules.force))
        frame.modules.force->IntegrateNewParticles(settings, state, particles);
    if (FrameModuleEnabled(frame.modules.rotation))
        frame.modules.rotation->IntegrateNewParticles(state, particles, initial.randomizeRotationDirection);
}

void AppendStaging(ParticleBuffer& particles, ParticleBuffer& staging)
{
    const size_t n = staging.Count();
    if (n == 0)
        return;
    const size_t oldCount = particles.Count();
    // Grown first, because the copy writes from oldCount on.
    particles.Resize(oldCount + n);
    particles.AppendFrom(staging, oldCount, particles.hasAxisOfRotation, particles.subEmitterCount > 0);
    // Emptied so that the next step does not append the same particles again.
    staging.Resize(0);
}

bool QueueSubEmission(ParticleRuntimeState& state, const PendingSubEmission& request)
{
    // The queue has a fixed capacity and is not grown here, so this test must come before the
    // write.
    if (state.subEmitQueue == nullptr || state.subEmitQueueCount >= state.subEmitQueueCapacity)
        return false;
    state.subEmitQueue[state.subEmitQueueCount++] = request;
    return true;
}

// Works on copies and leaves the particles as they are, so the modules' changes do not build up
// from one frame to the next.
void EvaluateRenderProperties(const ParticleBuffer& particles, const ParticleRenderModules& modules,
                              ColorRGBA32* const colors, float* const sizes, float* const frames, const size_t first,
                              const size_t end)
{
    // The stored values come first because the modules below modify what is already in the arrays.
    for (size_t i = first; i < end; ++i)
    {
        colors[i - first] = particles.color[i];
        sizes[i - first] = particles.size[i];
    }
    if (FrameModuleEnabled(modules.color))
        modules.color->Update(particles, colors, first, end);
    if (FrameModuleEnabled(modules.colorBySpeed))
        modules.colorBySpeed->Update(particles, colors, first, end);
    if (FrameModuleEnabled(modules.size))
        modules.size->Update(particles, sizes, first, end);
    if (FrameModuleEnabled(modules.sizeBySpeed))
        modules.sizeBySpeed->Update(particles, sizes, first, end);
    if (frames == nullptr)
        return;
    if (FrameModuleEnabled(modules.uv))
    {
        modules.uv->Update(particles, frames, first, end);
        return;
    }
    for (size_t i = first; i < end; ++i)
        frames[i - first] = 0.0f;
}

bool SimulateFrame(ParticleFrame& frame, const bool fixed, const float dt)
{
    ParticleRuntimeState& state = frame.state;
    const ParticleSystemSettings& settings = frame.settings;
    const Vector3f position = state.localToWorld.GetPosition();

    if (state.restartPending)
    {
        // The emitter may have been moved before the restart; without this the jump would count as
        // velocity.
        state.previousPosition = position;
        // With a pause time set, the delay left over from before is kept instead of a new one
        // being drawn.
        if (state.pauseTime == 0.0)
            state.delayRemaining = settings.startDelay.Evaluate(0.0f, ParticleRandom01(settings.randomSeed, 0));
        state.restartPending = false;
    }
    if (dt > kMinVelocityDelta && state.playing)
    {
        state.systemVelocity =
            settings.moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (position - state.previousPosition) / dt;
    }

    // A negative speed counts as 0, as time cannot run backwards here.
    const float speed = settings.speed > 0.0f ? settings.speed : 0.0f;
    const float scaled = speed * dt;
    const float step = ComputeStepSize(fixed, frame.fixedDeltaTime, scaled);
    if (step < kMinFrameStep)
        return false;

    if (state.playing)
    {
        const float pendingBefore = state.pendingTime;
        state.pendingTime += scaled;
        EmissionModule* emission = frame.modules.emission;
        // Type 1 emission covers the frame's whole span in one go, before the steps, with the
        // scaled frame time as its step.
        if (FrameModuleEnabled(emission) && emission->data.m_Type == 1 && !state.stopEmitting)
        {
            const float t0 = state.time;
            // A looping clock wraps, so t1 can be smaller than t0: time 4.9, 0.05 pending and 0.1
            // new in a cycle of 5 give 0.05.
            float t1 = state.time + pendingBefore + scaled;
            if (settings.looping)
                t1 = std::fmod(t1, settings.lengthInSec);
            else
                t1 = t1 < settings.lengthInSec ? t1 : settings.lengthInSec;
            int32_t rateCount = 0;
            const int32_t count = CountFrameEmission(frame, rateCount, t0, t1, scaled);
            EmitParticles(frame, rateCount, count, t1, scaled, 0.0f);
        }
        AdvanceSteps(frame, step);
        // Done once after the steps, since the records then hold their final ages.
        if (frame.procedural)
            RebuildProceduralParticles(frame);
    }
    return true;
}
} // namespace ParticleSimulation
