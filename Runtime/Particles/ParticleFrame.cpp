#include "Runtime/Particles/ParticleFrame.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
constexpr float kMinFrameStep = 1e-5f;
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
    return !(agePercent <= 100.0f);
}

void MoveParticles(ParticleBuffer& particles, const size_t first, const size_t end, const float dt)
{
    for (size_t i = first; i < end; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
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

int32_t CountFrameEmission(ParticleFrame& frame, int32_t& rateCount, const float t0, const float t1, const float dt)
{
    rateCount = 0;
    EmissionModule* emission = frame.modules.emission;
    if (!FrameModuleEnabled(emission))
        return 0;
    return CountEmission(frame.state.emissionState, rateCount, emission->random, emission->data,
                         frame.state.systemVelocity, t0, t1, dt, frame.settings.lengthInSec);
}

// Start values, shape placement and start speed of [first, count) at cycle
// time t, then each particle advanced over its share of the step.
void InitializeNewParticles(ParticleFrame& frame, const size_t first, const float step, const float t,
                            const float extraAge, const int32_t rateCount, const Matrix4x4f& emitter)
{
    ParticleRuntimeState& state = frame.state;
    ParticleBuffer& particles = frame.particles;
    InitialModule& initial = *frame.modules.initial;

    initial.StartParticles(frame.settings, state, particles, emitter, first, t);
    if (FrameModuleEnabled(frame.modules.shape))
        frame.modules.shape->Emit(frame.settings, state, particles, emitter, first, particles.hasAxisOfRotation);

    const float u = t / frame.settings.lengthInSec;
    size_t count = particles.Count();
    for (size_t i = first; i < count; ++i)
    {
        const float r = ParticleRandom01(particles.randomSeed[i], ParticleRandomOffset::kStartSpeed);
        particles.velocity[i] = particles.velocity[i] * initial.startSpeed.Evaluate(u, r);
    }

    const float spacing = state.emissionState.interval;
    const float carry = state.emissionState.carry;
    for (size_t i = first; i < count;)
    {
        const size_t k = i - first;
        float f = 0.0f;
        if (int64_t(k) < int64_t(rateCount))
        {
            f = (float(k) + carry) * spacing;
            f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        }
        const float a = f * step;
        ParticleSimulation::RunPreSimulationModules(frame, i, i + 1, a);
        particles.position[i] = particles.position[i] - state.systemVelocity * ((f + extraAge) * step);
        particles.agePercent[i] += a * 100.0f * particles.invStartLifetime[i];
        if (FrameParticleDead(particles.agePercent[i]))
        {
            // The last particle takes the slot and is examined with the same share.
            particles.CopyElement(i, count - 1);
            --count;
            continue;
        }
        MoveParticles(particles, i, i + 1, a);
        ++i;
    }
    particles.Resize(count);
}
} // namespace

namespace ParticleSimulation
{
float ComputeStepSize(const bool fixed, const float fixedDeltaTime, const float dt)
{
    if (fixed)
        return fixedDeltaTime;
    if (dt <= kMaxVariableStep)
        return dt;
    return dt / std::ceil(dt / kMaxVariableStep);
}

void ConsumeStartDelay(float& delay, float& time)
{
    if (delay > 0.0f)
    {
        delay -= time;
        time = delay > 0.0f ? 0.0f : -delay;
    }
    delay = delay > 0.0f ? delay : 0.0f;
}

size_t ReserveForEmission(const ParticleFrame& frame, const size_t count)
{
    ParticleBuffer& particles = frame.particles;
    const size_t oldCount = particles.Count();
    const int32_t cap = frame.modules.initial->maxNumParticles;
    const size_t limit = cap > 0 ? size_t(cap) : 0;
    size_t newCount = oldCount + count;
    newCount = newCount < limit ? newCount : limit;
    particles.ReserveForEmission(newCount);
    particles.Resize(newCount);
    return newCount < oldCount ? newCount : oldCount;
}

void EmitParticles(ParticleFrame& frame, const int32_t rateCount, const int32_t count, const float t, const float step,
                   const float extraAge)
{
    if (count <= 0)
        return;
    const size_t first = ReserveForEmission(frame, size_t(count));
    if (first == frame.particles.Count())
        return;
    Matrix4x4f emitter;
    if (frame.settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = frame.state.localToWorld;
    InitializeNewParticles(frame, first, step, t, extraAge, rateCount, emitter);
}

void RunPreSimulationModules(ParticleFrame& frame, const size_t first, const size_t end, const float dt)
{
    const ParticleFrameModules& modules = frame.modules;
    // No rotation modules yet: angular velocity is never reset here.
    modules.initial->UpdateStep(frame.settings, frame.state, frame.particles, first, end, false, dt);
    if (FrameModuleEnabled(modules.velocity))
        modules.velocity->Update(frame.settings, frame.state, frame.particles, first, end);
    if (FrameModuleEnabled(modules.force))
        modules.force->Update(frame.settings, frame.state, frame.particles, first, end, dt);
}

void IntegrateParticles(ParticleFrame& frame, const size_t first, const float dt)
{
    ParticleBuffer& particles = frame.particles;
    size_t count = particles.Count();
    for (size_t i = first; i < count;)
    {
        particles.agePercent[i] += dt * 100.0f * particles.invStartLifetime[i];
        if (FrameParticleDead(particles.agePercent[i]))
        {
            particles.CopyElement(i, count - 1);
            --count;
        }
        else
        {
            ++i;
        }
    }
    particles.Resize(count);
    MoveParticles(particles, first, count, dt);
}

void StepParticles(ParticleFrame& frame, const size_t first, const float dt)
{
    RunPreSimulationModules(frame, first, frame.particles.Count(), dt);
    IntegrateParticles(frame, first, dt);
}

void AdvanceSteps(ParticleFrame& frame, const float baseStep)
{
    ParticleRuntimeState& state = frame.state;
    const ParticleSystemSettings& settings = frame.settings;
    if (state.time == 0.0f)
        ConsumeStartDelay(state.delayRemaining, state.pendingTime);

    const float length = settings.lengthInSec;
    float step = baseStep;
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
        if (!(state.pendingTime >= step))
            break;

        const float before = state.time;
        state.AdvanceTime(settings, step);
        if (!settings.looping && state.time >= length)
        {
            state.stopped = true;
            state.stopEmitting = true;
        }

        StepParticles(frame, 0, step);

        const bool distance = FrameModuleEnabled(frame.modules.emission) && frame.modules.emission->data.m_Type == 1;
        if (!distance && !state.stopEmitting)
        {
            int32_t rateCount = 0;
            const int32_t count = CountFrameEmission(frame, rateCount, before, state.time, step);
            const float rest = state.pendingTime / step - 1.0f;
            EmitParticles(frame, rateCount, count, state.time, step, rest > 0.0f ? rest : 0.0f);
        }
        state.pendingTime -= step;
    }
}

bool SimulateFrame(ParticleFrame& frame, const bool fixed, const float dt)
{
    ParticleRuntimeState& state = frame.state;
    const ParticleSystemSettings& settings = frame.settings;
    const Vector3f position = state.localToWorld.GetPosition();

    if (state.restartPending)
    {
        state.previousPosition = position;
        if (state.pauseTime == 0.0)
            state.delayRemaining = settings.startDelay.Evaluate(0.0f, ParticleRandom01(settings.randomSeed, 0));
        state.restartPending = false;
    }
    if (dt > kMinVelocityDelta && state.playing)
    {
        state.systemVelocity =
            settings.moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (position - state.previousPosition) / dt;
    }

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
        if (FrameModuleEnabled(emission) && emission->data.m_Type == 1 && !state.stopEmitting)
        {
            const float t0 = state.time;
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
    }
    return true;
}
} // namespace ParticleSimulation
