/*
 * Starts, stops, pauses and fast-forwards a particle system, and works out how much simulation a
 * jump in time needs. The methods steer each other through flags in runtimeState: stopped makes
 * the next Play begin a new cycle, stopEmitting ends emission while live particles go on, and
 * paused marks a system whose hidden time RendererBecameVisible has to catch up. Simulate restarts
 * through Clear and Play, takes the shortest useful span from ComputePrewarm and runs it at once
 * through SimulateImmediate.
 */
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTime.h"

namespace
{
constexpr size_t kMaxReservedParticles = 50000;
constexpr float kPrewarmPhaseEpsilon = 0.0001f;

float PlaybackLargestOf(const CurveRange& range)
{
    return range.max > range.min ? range.max : range.min;
}

// The longest chain below system; path holds the systems on the way down so
// that a cycle of sub-emitters ends instead of recursing forever.
float MaxSubEmitterLifetimeWalk(const ParticleSystem& system, const float lifetime,
                                dynamic_array<const ParticleSystem*>& path)
{
    float result = 0.0f;
    const SubModule& sub = const_cast<ParticleSystem&>(system).GetSubModule();
    for (int kind = 0; kind < SubModule::kKindCount; ++kind)
    {
        for (int slot = 0; slot < SubModule::kSlotsPerKind; ++slot)
        {
            const int32_t id = sub.subEmitters[kind][slot];
            Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
            if (object == nullptr || object->GetClassIDVirtual() != ParticleSystem::kClassID)
                continue;
            const ParticleSystem* child = static_cast<const ParticleSystem*>(object);
            // Only systems on the current chain are excluded: a child shared by two branches is
            // walked in both, since the lifetime summed above it can differ.
            bool onPath = false;
            for (const ParticleSystem* visited : path)
                onPath = onPath || visited == child;
            if (onPath)
                continue;
            // Lifetimes add up down the chain. With 2 s at the top, 3 s below and 1 s below that,
            // the sums are 5 and then 6, and 6 is returned.
            const float childLifetime = child->GetMaxStartLifetime() + lifetime;
            result = childLifetime > result ? childLifetime : result;
            path.push_back(child);
            const float below = MaxSubEmitterLifetimeWalk(*child, childLifetime, path);
            path.pop_back();
            result = below > result ? below : result;
        }
    }
    return result;
}
} // namespace

// Resets the cycle only if the system was stopped; otherwise it carries on from the time it has
// reached. PrewarmOnPlay comes back here through Simulate with allowPrewarm false, which ends that
// recursion.
void ParticleSystem::Play(const bool allowPrewarm)
{
    if (!IsActive())
        return;
    ParticleRuntimeState& state = *runtimeState;

    if (state.isSubEmitter)
    {
        // Its parent drives its emission.
        if (!state.playing)
        {
            state.playing = true;
            state.stopped = true;
        }
        AddToUpdateList(*this);
        return;
    }

    state.stopEmitting = false;
    state.playing = true;
    state.restartPending = true;
    if (state.stopped)
    {
        state.time = 0.0f;
        state.loopCount = 0;
        state.proceduralBlocked = false;
        state.proceduralAllowed = CanRunProcedurally();
        state.pendingTime = 0.0f;
        state.emissionState = EmissionState{0.0f, 0.0f};
        if (mainSettings->prewarm && allowPrewarm)
        {
            // The prewarm restarts the cycle itself and leaves the system
            // where the prewarmed span ended: that state is kept.
            PrewarmOnPlay();
            state.playing = true;
            state.stopEmitting = false;
        }
        else
        {
            state.delayRemaining =
                mainSettings->startDelay.Evaluate(0.0f, ParticleRandom01(mainSettings->randomSeed, 0));
        }
    }

    if (state.paused && UsesProceduralMode())
    {
        // Still culled: only the bounds follow the transform.
        if (HasRenderer())
        {
            UpdateEmitterTransform();
            PushRendererBounds();
        }
        Pause();
        return;
    }
    AddToUpdateList(*this);
}

// Leaves the particles and the update list alone, so what is alive can run out.
// RendererBecameVisible uses the time stamp to tell whether the stop came during a pause.
void ParticleSystem::Stop()
{
    ParticleRuntimeState& state = *runtimeState;
    state.stopped = true;
    state.stopEmitting = true;
    state.stopTime = GetParticleTime().currentTime;
}

void ParticleSystem::Clear(const bool updateBounds, const bool keepPlaying)
{
    ParticleRuntimeState& state = *runtimeState;
    particles->Resize(0);
    stagingParticles.Resize(0);
    state.emissionRecords.clear_dealloc();
    state.pauseTime = 0.0;
    state.stopTime = 0.0;
    // Playback ends only if emission has stopped; a system still emitting just loses its
    // particles. keepPlaying preserves the playing flag, not the place in the update list.
    if (state.stopEmitting)
    {
        if (!keepPlaying)
            state.playing = false;
        RemoveFromUpdateList(*this);
    }
    if (updateBounds)
    {
        UpdateLocalBounds();
        FinishFrame();
    }
}

void ParticleSystem::Pause()
{
    if (!IsGameRunning())
        return;
    ParticleRuntimeState& state = *runtimeState;
    state.paused = true;
    state.pauseTime = GetParticleTime().currentTime;
    RemoveFromUpdateList(*this);
}

void ParticleSystem::RendererBecameInvisible()
{
    ParticleRendererSettings renderer;
    if (!GetRendererSettings(renderer) || !renderer.inScene)
        return;
    // A system already paused is left alone, as a new stamp would drop the time hidden so far from
    // the catch-up.
    if (runtimeState->paused || !UsesProceduralMode())
        return;
    Pause();
}

void ParticleSystem::RendererBecameVisible()
{
    ParticleRuntimeState& state = *runtimeState;
    if (!state.paused)
        return;
    state.paused = false;
    if (!state.playing || !IsGameRunning())
        return;

    const ParticleSystemSettings& settings = *mainSettings;
    const double now = GetParticleTime().currentTime;
    float elapsed = float(now - state.pauseTime);
    const float lifetime = initialModule->startLifetime.scalar;
    // A system that does not loop is over once its length plus one lifetime has passed. With
    // length 5, lifetime 2, time 4 and 4 s hidden, 8 exceeds 7. A stopped system must also have
    // stopped within the last lifetime.
    bool matters = settings.looping || elapsed + state.time <= settings.lengthInSec + lifetime;
    if (state.stopEmitting)
        matters = matters && float(now - state.stopTime) <= lifetime;

    if (!matters)
    {
        // Every particle would have died during the pause.
        state.stopped = true;
        state.stopEmitting = true;
        state.stopTime = now;
        Clear(true, false);
        return;
    }

    // Saved because Play clears stopEmitting, and a system stopped while hidden must not start
    // emitting again.
    const bool stopEmitting = state.stopEmitting;
    const double stopTime = state.stopTime;
    if (state.pauseTime < state.stopTime)
    {
        // The stop came during the pause: emit up to it, then without emission.
        float g = float(state.stopTime - state.pauseTime);
        // Whole loops are dropped. With length 5, a stop 12 s into the pause and 13 s hidden in
        // all, g becomes 2, 11 remains and the later modulo leaves 1: 2 s with emission, then 1 s
        // without.
        if (settings.looping)
            g = std::fmod(g, settings.lengthInSec);
        state.stopEmitting = false;
        Simulate(g, false);
        state.stopEmitting = true;
        elapsed -= g;
    }
    if (settings.looping)
        elapsed = std::fmod(elapsed, settings.lengthInSec);
    Simulate(elapsed, false);
    // Simulate left the system off the update list with stopped false, so this Play puts it back
    // without resetting its time.
    Play(true);
    state.stopEmitting = stopEmitting;
    state.stopTime = stopTime;
}

void ParticleSystem::Simulate(float time, const bool restart)
{
    ParticleRuntimeState& state = *runtimeState;
    if (restart)
    {
        ReseedModules();
        // With stopped set, the Play below takes its reset path; Clear comes first so that no old
        // particle enters the new run.
        state.stopped = true;
        state.stopEmitting = true;
        state.stopTime = GetParticleTime().currentTime;
        Clear(true, true);
        Play(false);
        if (state.time == 0.0f)
            ParticleSimulation::ConsumeStartDelay(state.delayRemaining, time);
        float span = 0.0f;
        if (ComputePrewarm(time, span))
        {
            SimulateImmediate(true, UsesProceduralMode(), span);
            // The system is left idle with its particles in place. With stopped false, a later
            // Play continues from here instead of resetting.
            state.playing = false;
            state.stopped = false;
            RemoveFromUpdateList(*this);
        }
        else
        {
            state.stopped = true;
            state.stopEmitting = true;
            state.stopTime = GetParticleTime().currentTime;
            Clear(true, true);
        }
    }
    else
    {
        state.playing = true;
        SimulateImmediate(true, false, time);
        state.playing = false;
        state.stopped = false;
        RemoveFromUpdateList(*this);
    }
    if (collisionModule->collisionMessages)
        DeliverCollisionMessages();
}

void ParticleSystem::SimulateImmediate(const bool fixed, const bool procedural, const float time)
{
    runtimeState->deferredWork = false;
    PrepareFrame(fixed, time);
    SimulateFrame(*particles, fixed, procedural, 0, time);
    FinishFrame();
}

void ParticleSystem::Emit(const int32_t count)
{
    if (count <= 0)
        return;
    WakeForEmission();
    if (particles->Count() == 0)
        EnsureBufferChannels();

    ParticleRuntimeState& state = *runtimeState;
    // The new particles use the current transform, but the former matrices and scales are put back
    // at the end, so this call leaves the state's transform values as it found them.
    const Matrix4x4f localToWorld = state.localToWorld;
    const Matrix4x4f worldToLocal = state.worldToLocal;
    const Vector3f shapeScale = state.shapeScale;
    const Vector3f systemScale = state.systemScale;
    UpdateEmitterTransform();

    const ParticleTime time = GetParticleTime();
    ParticleFrame frame = MakeFrame(*particles, false);
    frame.staging = nullptr;
    frame.fixedDeltaTime = time.fixedDeltaTime;
    frame.currentTime = time.currentTime;
    const bool acquired = AcquireShapeMesh();
    ParticleSimulation::EmitParticles(frame, 0, count, state.time, 0.0f, 0.0f);
    ReleaseShapeMesh(acquired);

    state.localToWorld = localToWorld;
    state.worldToLocal = worldToLocal;
    state.shapeScale = shapeScale;
    state.systemScale = systemScale;
}

// Keeps the system running for the particles Emit adds, while stopEmitting holds back its own
// emission.
void ParticleSystem::WakeForEmission()
{
    if (!IsActive())
        return;
    ParticleRuntimeState& state = *runtimeState;
    state.playing = true;
    state.stopEmitting = true;
    state.stopTime = GetParticleTime().currentTime;
    AddToUpdateList(*this);
}

// Particles older than one lifetime are dead at the requested time, so the run can start that long
// before it. For 12 s with lifetime 2, no prewarm and no partial step, start is 10 and span 2.
// Returns false if nothing would be alive or the times are too large for the step.
bool ParticleSystem::ComputePrewarm(const float requestedTime, float& span)
{
    const ParticleSystemSettings& settings = *mainSettings;
    ParticleRuntimeState& state = *runtimeState;
    const float f = GetParticleTime().fixedDeltaTime;
    const float lifetime0 = GetMaxStartLifetime();
    const float duration = settings.lengthInSec;
    const float x = requestedTime;

    if (!settings.looping && lifetime0 + duration < x)
        return false;

    float lifetime = lifetime0;
    if (subModule->enabled)
    {
        const float chain = MaxSubEmitterLifetime(lifetime0);
        lifetime = chain > lifetime ? chain : lifetime;
    }

    const float r = f > 0.0f ? std::fmod(x, f) : 0.0f;
    float start = x - lifetime - r;
    float s = r + lifetime;
    if (!settings.prewarm)
    {
        start = start > 0.0f ? start : 0.0f;
        if (x <= r + lifetime)
            s = x;
    }

    // The first whole-cycle point at or after start, by a floating modulo:
    // adding the duration repeatedly never ends when it is small against start.
    const float sign = start >= 0.0f ? 1.0f : -1.0f;
    // For time 0 with lifetime 7 and duration 5, start is -7; fmod gives -2, adding 5 makes g 3
    // and end 10. The 7 s span then begins 3 s into the cycle and finishes on a cycle boundary.
    float g = start;
    if (start < 0.0f)
    {
        g = std::fmod(start, duration);
        if (g < 0.0f)
            g += duration;
    }
    const float end = std::fabs(start) + g;
    state.time = std::fmod(g, duration);

    // A large float no longer changes when a small step is added: at 524288 neighbours are 0.0625
    // apart, so a step of 0.02 is rounded away and the loop below would never end. A zero step
    // fails here too.
    if (!(end < end + f && g < g + f))
    {
        LogMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a "
                   "too large value.",
                   0, "", 0, kLogModeError, GetInstanceID(), 0, 0);
        return false;
    }

    // The emission phase the prewarmed span ends in.
    EmissionState phase{0.0f, 0.0f};
    // A copy, so this dry run does not advance the module's own random sequence. Only the carry is
    // kept, not the counts.
    Xorshift128 random = emissionModule.random;
    const Vector3f still(0.0f, 0.0f, 0.0f);
    while (f > 0.0f && g + kPrewarmPhaseEpsilon < end)
    {
        int32_t rateCount = 0;
        if (emissionModule.enabled)
            CountEmission(phase, rateCount, random, emissionModule.data, still, std::fmod(g, duration),
                          std::fmod(g + f, duration), f, duration);
        if (end <= g + f + kPrewarmPhaseEpsilon)
            break;
        g += f;
    }
    float carry = phase.carry;
    // A negative start means the loop measured what accrues up to time zero. The carry is turned
    // round, 0.25 becoming 0.75, so that the span completes a whole particle there.
    if (sign < 0.0f)
        carry = 1.0f - carry;
    state.emissionState.carry = carry + kPrewarmPhaseEpsilon;
    span = s;
    return true;
}

float ParticleSystem::MaxSubEmitterLifetime(const float lifetime) const
{
    dynamic_array<const ParticleSystem*> path(MemoryLabel::TempAlloc);
    path.push_back(this);
    return MaxSubEmitterLifetimeWalk(*this, lifetime, path);
}

void ParticleSystem::PrewarmOnPlay()
{
    if (mainSettings->prewarm && mainSettings->looping)
        Simulate(0.0f, true);
}

// Adds the particles a constant rate keeps alive to the heaviest group of bursts within one
// lifetime. Rate 10 and lifetime 2.5 give 25; bursts of 30, 20 and 40 at 0, 1 and 4 s give at most
// 50, so the result is 75.
size_t ParticleSystem::EstimateMaxParticles() const
{
    const float lifetime = GetMaxStartLifetime();
    const float rate = PlaybackLargestOf(emissionModule.data.rate.FindMinMax());
    // Clamped in float before the conversion: a huge or NaN product must not
    // overflow the integer.
    float steady = std::ceil(rate * lifetime);
    steady = steady > 0.0f ? steady : 0.0f;
    steady = steady < float(kMaxReservedParticles) ? steady : float(kMaxReservedParticles);

    const EmissionData& data = emissionModule.data;
    const int bursts = data.GetBurstCount();
    size_t largestBurst = 0;
    for (int i = 0; i < bursts; ++i)
    {
        size_t sum = 0;
        for (int j = i; j < bursts; ++j)
        {
            if (j == i || data.burstTime[j] <= data.burstTime[i] + lifetime)
                sum += data.burstMaxCount[j];
        }
        largestBurst = sum > largestBurst ? sum : largestBurst;
    }
    return size_t(steady) + largestBurst;
}
