/*
 * Turns births and deaths of particles into emission in other particle systems. UpdateBirth walks
 * a range of particles against the frame's birth records, and KillParticle runs the death records
 * for one particle before removing it; both hand a time window to TriggerSubEmitter. That function
 * counts the emission, then queues a request or has the target system emit at once. Only the birth
 * pass keeps a carry between steps, in the buffer's accumulators.
 */
#include "Runtime/Particles/Modules/SubModule.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleObjectReference.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleFrame.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/SubEmitterRecord.h"

namespace
{
// Collision and death triggers count the window [0, 1e-4] of a one-second
// cycle, in which the bursts at time 0 fire.
constexpr float kSingleTriggerWindow = 1e-4f;
constexpr float kSingleTriggerCycle = 1.0f;

// Rows follow SubModule::Kind, because Transfer indexes this table and subEmitters with the same
// kind and slot; a reordered row would pair a name with another trigger's identifier.
const char* const kSlotNames[SubModule::kKindCount][SubModule::kSlotsPerKind] = {
    {"subEmitterBirth", "subEmitterBirth1"},
    {"subEmitterCollision", "subEmitterCollision1"},
    {"subEmitterDeath", "subEmitterDeath1"},
};
} // namespace

template <class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        for (int slot = 0; slot < kSlotsPerKind; ++slot)
            ParticleObjectReference<ParticleSystem>::TransferID(transfer, subEmitters[kind][slot],
                                                                kSlotNames[kind][slot]);
    }
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(SubModule)

void GetParticleWorldState(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                           const ParticleBuffer& particles, const size_t index, Vector3f& position, Vector3f& velocity)
{
    position = particles.position[index];
    velocity = particles.velocity[index] + particles.animatedVelocity[index];
    // With moveWithTransform the particles are stored in local space; otherwise both values are
    // already in world space.
    if (settings.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

void TriggerSubEmitter(EmissionState& emission, SubEmitterRecord& record, const ParticleSystemSettings& settings,
                       ParticleRuntimeState& state, const ParticleBuffer& particles, const int32_t kind,
                       const int32_t slot, const size_t index, const float time, const float dt, const float duration)
{
    Vector3f position;
    Vector3f velocity;
    GetParticleWorldState(settings, state, particles, index, position, velocity);
    // The window is cut at 0, so a cycle that began within this step counts only its own part:
    // time 0.01 with dt 0.03 gives the window from 0 to 0.01.
    const float from = time - dt > 0.0f ? time - dt : 0.0f;
    int32_t rateCount = 0;
    const int32_t count =
        CountEmission(emission, rateCount, record.random, record.emission, velocity, from, time, dt, duration);
    if (count == 0)
        return;

    const PendingSubEmission request{
        emission.interval, emission.carry, position, velocity, kind, slot, count, rateCount, dt, time, 0.0f};
    if (state.deferredWork)
    {
        // A full queue drops the request.
        ParticleSimulation::QueueSubEmission(state, request);
        return;
    }
    if (record.emit != nullptr && record.system != nullptr)
        record.emit(*record.system, request);
}

void SubModule::UpdateBirth(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                            ParticleBuffer& particles, const size_t first, const size_t end, const float dt) const
{
    FrameSnapshot<SubEmitterRecord>& births = state.subEmitterSnapshots[kBirth];
    // Record k uses accumulator array k, so records beyond the arrays the buffer has turned on do
    // not run.
    const int records = births.count < particles.subEmitterCount ? births.count : particles.subEmitterCount;
    for (int k = 0; k < records; ++k)
    {
        SubEmitterRecord& record = births.data[k];
        float* accumulator = particles.subEmitterAccumulators[k].data();
        for (size_t j = first; j < end; ++j)
        {
            // agePercent 50 with invStartLifetime 0.5 is an age of 1 second; a startDelay of 0.25
            // leaves 0.75. The negated test below also skips a NaN age.
            const float age = particles.agePercent[j] * 0.01f / particles.invStartLifetime[j] - record.startDelay;
            if (!(age >= 0.0f && age < record.cycleLength))
                continue;
            EmissionState emission{0.0f, accumulator[j]};
            TriggerSubEmitter(emission, record, settings, state, particles, kBirth, k, j, age, dt, record.cycleLength);
            // Stored back even when nothing was emitted, so the carry survives to the next step.
            accumulator[j] = emission.carry;
        }
    }
}

void KillParticle(const ParticleSystemSettings& settings, ParticleRuntimeState& state, ParticleBuffer& particles,
                  const size_t index, size_t& count)
{
    FrameSnapshot<SubEmitterRecord>& deaths = state.subEmitterSnapshots[SubModule::kDeath];
    for (int k = 0; k < deaths.count; ++k)
    {
        // Each record starts from a fresh state: a death is a single event and leaves no carry.
        EmissionState emission{0.0f, 0.0f};
        TriggerSubEmitter(emission, deaths.data[k], settings, state, particles, SubModule::kDeath, k, index,
                          kSingleTriggerWindow, kSingleTriggerWindow, kSingleTriggerCycle);
    }
    // The triggers above read the particle at index, so the overwrite comes last. With 5
    // particles, killing index 1 moves particle 4 into slot 1, and a loop over the particles must
    // look at slot 1 again. count must be at least 1 on entry.
    particles.CopyElement(index, count - 1);
    --count;
}
