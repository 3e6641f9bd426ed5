/*
 * Carries a particle system through one frame and hands particles on to its sub-emitters.
 * PrepareFrame reads the time, moves the emitter, merges staged particles and allocates the
 * frame's temporary data; SimulateFrame steps the buffer with it; FinishFrame replays queued
 * sub-emissions, frees that data and publishes the bounds. They must run in this order, because
 * they share the snapshots, queue, planes and wind samples held in the run-time state.
 * Sub-emissions reach EmitFromSubEmitRecord either at once, into the target's staging buffer, or
 * through the queue, into its main buffer.
 */
#include <cfloat>
#include <cmath>
#include <new>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTime.h"
#include "Runtime/Particles/SubEmitterRecord.h"

namespace
{
// Lower limit for the time steps that the loops below subtract from a remaining time; a step at or
// near zero would keep them from ending.
constexpr float kMinSubEmitStep = 0.0001f;
// A velocity no longer than this counts as having no direction, which also keeps the division by
// its length away from zero.
constexpr float kMinEmitDirection = 1e-5f;
constexpr size_t kSubEmitQueueAlignment = 16;
// Notification kind sent after a frame whose settings moved the emitter.
constexpr uint32_t kParticleTransformNotification = 8;
} // namespace

ParticleFrame ParticleSystem::MakeFrame(ParticleBuffer& buffer, const bool procedural)
{
    // The initialisers are positional, so their order has to follow the fields of
    // ParticleFrameModules; two swapped pointers of different types fail to compile.
    ParticleFrameModules modules{
        initialModule,         &emissionModule,      &shapeModule,        velocityModule,
        forceModule,           collisionModule,      subModule,           &drawModules->rotation,
        inheritVelocityModule, externalForcesModule, clampVelocityModule, &drawModules->rotationBySpeed};
    // The fixed delta and current time are the ones PrepareFrame stored, so a frame made outside
    // that sequence carries old values. EmitFromSubEmitRecord overwrites them for this reason.
    return ParticleFrame{*mainSettings,
                         *runtimeState,
                         buffer,
                         modules,
                         frameFixedDeltaTime,
                         frameCurrentTime,
                         &stagingParticles,
                         procedural,
                         &ParticleSystem::UpdateLocalBoundsCallback,
                         this};
}

void ParticleSystem::UpdateLocalBoundsCallback(void* system)
{
    // The void pointer is the this that MakeFrame puts in the frame's last field.
    static_cast<ParticleSystem*>(system)->UpdateLocalBounds();
}

ParticleSystem* ParticleSystem::GetSubEmitter(const int kind, const int slot) const
{
    if (kind < 0 || kind >= SubModule::kKindCount || slot < 0 || slot >= SubModule::kSlotsPerKind)
        return nullptr;
    const int32_t id = subModule->subEmitters[kind][slot];
    if (id == 0)
        return nullptr;
    // The live object, else the one loaded on demand.
    Object* object = ResolveInstanceID(id, false);
    // The ID could name an object of another type, and the static_cast below checks nothing. The
    // comparison is for the exact class ID.
    if (object == nullptr || object->GetClassIDVirtual() != kClassID)
        return nullptr;
    return static_cast<ParticleSystem*>(object);
}

bool ParticleSystem::ReachesSubEmitter(const ParticleSystem& target,
                                       dynamic_array<const ParticleSystem*>& visited) const
{
    // Tested before the visited list, so a system that names itself as its own sub-emitter is
    // found at once.
    if (this == &target)
        return true;
    // Stops loops that do not contain the target. With B feeding C and C feeding B, a search for A
    // visits B, then C, meets B again and returns false.
    for (const ParticleSystem* seen : visited)
    {
        if (seen == this)
            return false;
    }
    visited.push_back(this);
    for (int kind = 0; kind < SubModule::kKindCount; ++kind)
    {
        for (int slot = 0; slot < SubModule::kSlotsPerKind; ++slot)
        {
            const ParticleSystem* child = GetSubEmitter(kind, slot);
            if (child != nullptr && child->ReachesSubEmitter(target, visited))
                return true;
        }
    }
    return false;
}

// Fills out from the front and returns the count; out needs room for kSlotsPerKind pointers.
// Positions are those of the compacted list: if slot 0 is empty and slots 1 and 2 hold X and Y, X
// is at 0 and Y at 1. Snapshots and the queue replay both use this numbering.
int ParticleSystem::GetSubEmitters(const int kind, ParticleSystem* out[]) const
{
    int count = 0;
    for (int slot = 0; slot < SubModule::kSlotsPerKind; ++slot)
    {
        ParticleSystem* system = GetSubEmitter(kind, slot);
        if (system == nullptr)
            continue;
        // A system that leads back to this one would feed itself without end.
        dynamic_array<const ParticleSystem*> visited(MemoryLabel::TempAlloc);
        if (system->ReachesSubEmitter(*this, visited))
            continue;
        out[count++] = system;
    }
    return count;
}

void ParticleSystem::EmitSubEmissionNow(ParticleSystem& target, const PendingSubEmission& request)
{
    // The particles stay in the target's staging buffer until its own PrepareFrame or FinishFrame
    // appends them to the main one.
    EmitFromSubEmitRecord(target, request, true);
}

void ParticleSystem::EnsureBufferChannels()
{
    ParticleRendererSettings renderer;
    // renderer is filled just when the call succeeds, so the order of the two tests matters.
    const bool meshParticles = GetRendererSettings(renderer) && renderer.renderMode == 4;
    const bool rotation3D = initialModule->enabled && initialModule->rotation3D;
    // rotation3D alone carries only the X/Y rotations; angular velocity needs a rotation module.
    const bool angularVelocity = drawModules->rotation.enabled || drawModules->rotationBySpeed.enabled;
    const bool birthVelocity = inheritVelocityModule->NeedsEmitterVelocity();
    // Both buffers get the same arrays, since AppendStaging moves particles from one to the other.
    // Arrays are only added here: switching a module off leaves its array in place.
    for (ParticleBuffer* buffer : {particles, &stagingParticles})
    {
        if (angularVelocity && !buffer->hasAngularVelocity)
            buffer->EnableAngularVelocity();
        if (birthVelocity && !buffer->hasEmitterVelocity)
            buffer->EnableEmitterVelocity();
        if (meshParticles && !buffer->hasAxisOfRotation)
            buffer->EnableAxisOfRotation();
        if (rotation3D && !buffer->has3DRotation)
            buffer->Enable3DRotation();
    }
}

void ParticleSystem::BuildSubEmitterSnapshots()
{
    ParticleRuntimeState& state = *runtimeState;
    for (int kind = 0; kind < SubModule::kKindCount; ++kind)
    {
        ParticleSystem* systems[SubModule::kSlotsPerKind];
        const int count = GetSubEmitters(kind, systems);
        FrameSnapshot<SubEmitterRecord>& snapshot = state.subEmitterSnapshots[kind];
        // Cleared up front, so that both early exits below leave an empty snapshot, which the sum
        // in PrepareFrame and the loop in FreeFrameStorage accept.
        snapshot = {nullptr, 0};
        if (count == 0)
            continue;
        // This is raw memory: the records are constructed in place below, and FreeFrameStorage
        // runs their destructors by hand before freeing it.
        snapshot.data = static_cast<SubEmitterRecord*>(MallocWithLabel(sizeof(SubEmitterRecord) * size_t(count),
                                                                       alignof(SubEmitterRecord),
                                                                       MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
        if (snapshot.data == nullptr)
            continue;
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            ParticleRuntimeState& subState = *sub.runtimeState;
            // The sub-emitter is driven by this system from now on.
            subState.stopEmitting = true;
            subState.proceduralBlocked = true;
            subState.isSubEmitter = true;
            // Particles may arrive in the sub-emitter's buffers before its own SimulateFrame has
            // had a chance to add the arrays.
            sub.EnsureBufferChannels();

            SubEmitterRecord* record = ::new (&snapshot.data[i]) SubEmitterRecord();
            record->emission = sub.emissionModule.data;
            record->random = sub.emissionModule.random;
            record->startDelay = 0.0f;
            record->cycleLength = 0.0f;
            record->startLifetime = 0.0f;
            record->system = &sub;
            record->emit = &ParticleSystem::EmitSubEmissionNow;
            // Birth emitters run along with the parent particle and so need timing; the other
            // kinds keep the zeros. A looping emitter gets FLT_MAX, a cycle that does not end,
            // while a non-looping one of 5 seconds gets 5.
            if (kind == SubModule::kBirth)
            {
                const ParticleSystemSettings& subSettings = *sub.mainSettings;
                record->startDelay = subSettings.startDelay.Evaluate(0.0f, ParticleRandom01(subSettings.randomSeed, 0));
                record->cycleLength = subSettings.looping ? FLT_MAX : subSettings.lengthInSec;
                record->startLifetime = sub.initialModule->startLifetime.scalar;
            }
        }
        // Set after the loop, so count covers constructed records only.
        snapshot.count = count;
    }
}

// Replays the frame's steps with emission alone and adds up the particles present at each step.
// With 10 particles, emission off, dt 0.05 and d 0.02, two steps fit: sum is 20 and the result 10
// + 20 + 5 = 35.
int32_t ParticleSystem::EstimateSubEmissions(const bool fixed, const float dt)
{
    const ParticleSystemSettings& settings = *mainSettings;
    const ParticleRuntimeState& state = *runtimeState;
    const float step = ParticleSimulation::ComputeStepSize(fixed, frameFixedDeltaTime, dt);
    const float d = step * settings.speed;
    // Covers a speed of zero, where the loop below would not advance. PrepareFrame then allocates
    // no queue.
    if (d < kMinSubEmitStep)
        return 0;

    // A scratch emission state: the estimate must not move the real one.
    EmissionState emission{0.0f, 0.0f};
    // Drawn from a copy, so the estimate does not shift the random sequence of the real emission.
    Xorshift128 random = emissionModule.random;
    int64_t e = int64_t(particles->Count());
    int64_t sum = 0;
    float h = dt;
    const float g = state.time;
    while (h >= d)
    {
        h -= d;
        float t0 = g;
        float t1 = g + (dt - h);
        // With a length of 5 and d of 0.02, a looping system at time 12 uses the window 2 to 2.02.
        // A non-looping one at 4.99 has its first window cut off at 5.
        if (settings.looping)
        {
            t0 = std::fmod(t0, settings.lengthInSec);
            t1 = t0 + d;
        }
        else
        {
            t1 = t1 < settings.lengthInSec ? t1 : settings.lengthInSec;
        }
        int32_t rateCount = 0;
        if (emissionModule.enabled)
            e += CountEmission(emission, rateCount, random, emissionModule.data, state.systemVelocity, t0, t1, d,
                               settings.lengthInSec);
        sum += e;
    }
    // Summed in 64 bits and limited before narrowing, so large counts cannot wrap to a negative
    // capacity.
    const int64_t total = e + sum + 5;
    return total < int64_t(ParticleSimulation::kMaxSubEmitQueue) ? int32_t(total)
                                                                 : ParticleSimulation::kMaxSubEmitQueue;
}

void ParticleSystem::PrepareFrame(const bool fixed, const float dt)
{
    ParticleRuntimeState& state = *runtimeState;
    const ParticleTime time = GetParticleTime();
    frameFixedDeltaTime = time.fixedDeltaTime;
    frameCurrentTime = time.currentTime;

    // Has to be read before UpdateEmitterTransform replaces the matrix, or the emitter would seem
    // not to have moved.
    state.previousPosition = state.localToWorld.GetPosition();
    UpdateEmitterTransform();
    // Takes in what other systems emitted into staging since the last frame, so these particles
    // are simulated in this one.
    ParticleSimulation::AppendStaging(*particles, stagingParticles);

    int subEmitters = 0;
    if (subModule->enabled)
    {
        ParticleSystem* births[SubModule::kSlotsPerKind];
        const int birthCount = GetSubEmitters(SubModule::kBirth, births);
        if (birthCount > 0)
        {
            particles->SetSubEmitterCount(birthCount);
            stagingParticles.SetSubEmitterCount(birthCount);
        }
        BuildSubEmitterSnapshots();
        for (const FrameSnapshot<SubEmitterRecord>& snapshot : state.subEmitterSnapshots)
            subEmitters += snapshot.count;
    }

    if (state.deferredWork)
    {
        // One entry per estimated request and sub-emitter: 35 requests and 3 sub-emitters give
        // 105, limited to kMaxSubEmitQueue. Computed in 64 bits because the product may exceed an
        // int32_t.
        const int64_t wanted = int64_t(EstimateSubEmissions(fixed, dt)) * subEmitters;
        const int32_t capacity =
            wanted < ParticleSimulation::kMaxSubEmitQueue ? int32_t(wanted) : ParticleSimulation::kMaxSubEmitQueue;
        state.subEmitQueueCount = 0;
        state.subEmitQueueCapacity = 0;
        if (capacity > 0)
        {
            state.subEmitQueue = static_cast<PendingSubEmission*>(
                MallocWithLabel(sizeof(PendingSubEmission) * size_t(capacity), kSubEmitQueueAlignment,
                                MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
            // If the allocation fails, capacity stays 0 and matches the null queue.
            if (state.subEmitQueue != nullptr)
                state.subEmitQueueCapacity = capacity;
        }
    }

    if (collisionModule->enabled)
        collisionModule->BuildPlanes(state);
    // The result can be ignored, because FreeFrameStorage releases the mesh data in any case.
    AcquireShapeMesh();

    if (externalForcesModule->enabled)
    {
        ExternalForcesModule::AllocateWindSamples(state);
        externalForcesModule->SampleWindZones(*mainSettings, state, time.timeSinceLevelLoad);
    }
}

void ParticleSystem::SimulateFrame(ParticleBuffer& buffer, const bool fixed, const bool procedural,
                                   const int64_t collisionBudget, const float dt)
{
    ParticleRuntimeState& state = *runtimeState;
    state.frameCollisionBudget = collisionBudget;
    // BuildPlanes gathered the planes in PrepareFrame; FreeFrameStorage gives them back.
    if (collisionModule->enabled)
        collisionModule->TransformPlanesToLocal(*mainSettings, state);
    EnsureBufferChannels();
    ParticleFrame frame = MakeFrame(buffer, procedural);
    // Just the local bounds are refreshed here; FinishFrame passes them to the renderer on the
    // main thread.
    if (ParticleSimulation::SimulateFrame(frame, fixed, dt))
        UpdateLocalBounds();
}

void ParticleSystem::FreeFrameStorage()
{
    ParticleRuntimeState& state = *runtimeState;
    for (FrameSnapshot<SubEmitterRecord>& snapshot : state.subEmitterSnapshots)
    {
        // Must come before the memory is freed, since the records were built with placement new.
        for (int32_t i = 0; i < snapshot.count; ++i)
            snapshot.data[i].~SubEmitterRecord();
        if (snapshot.data != nullptr)
            FreeWithLabel(snapshot.data, MemoryLabel::TempAlloc);
        snapshot = {nullptr, 0};
    }
    if (state.subEmitQueue != nullptr)
        FreeWithLabel(state.subEmitQueue, MemoryLabel::TempAlloc);
    // Pointer and counts are reset together, so the next frame cannot see a capacity without
    // memory behind it.
    state.subEmitQueue = nullptr;
    state.subEmitQueueCount = 0;
    state.subEmitQueueCapacity = 0;
    ExternalForcesModule::FreeWindSamples(state);
    CollisionModule::FreePlanes(state);
    shapeModule.ReleaseMeshData();
}

void ParticleSystem::FinishFrame()
{
    ParticleRuntimeState& state = *runtimeState;
    // Comes before FreeFrameStorage, which releases the very queue being replayed.
    if (state.subEmitQueueCount > 0)
        ProcessSubEmitQueue();
    FreeFrameStorage();
    ParticleSimulation::AppendStaging(*particles, stagingParticles);
    PushRendererBounds();
    if (state.transformDirty)
    {
        // Cleared before the notification, so a change flagged while it is being sent is kept for
        // the next frame.
        state.transformDirty = false;
        if (Transform* transform = GetTransformPtr())
            transform->SendTransformChanged(kParticleTransformNotification);
    }
}

void ParticleSystem::ProcessSubEmitQueue()
{
    ParticleRuntimeState& state = *runtimeState;
    ParticleSystem* targets[SubModule::kKindCount][SubModule::kSlotsPerKind];
    int counts[SubModule::kKindCount];
    // Targets are looked up again rather than taken from the snapshots, in the same compacted
    // order that the slot numbers refer to.
    for (int kind = 0; kind < SubModule::kKindCount; ++kind)
        counts[kind] = GetSubEmitters(kind, targets[kind]);

    for (int32_t i = 0; i < state.subEmitQueueCount; ++i)
    {
        const PendingSubEmission& record = state.subEmitQueue[i];
        if (record.kind < 0 || record.kind >= SubModule::kKindCount)
            continue;
        // Drops requests whose slot no longer exists, for example when a sub-emitter was destroyed
        // and the list became shorter.
        if (record.slot < 0 || record.slot >= counts[record.kind])
            continue;
        EmitFromSubEmitRecord(*targets[record.kind][record.slot], record, false);
    }
    state.subEmitQueueCount = 0;
}

void ParticleSystem::EmitFromSubEmitRecord(ParticleSystem& target, const PendingSubEmission& record,
                                           const bool intoStaging)
{
    if (record.count < 1)
        return;
    const ParticleSystemSettings& settings = *target.mainSettings;
    const ParticleRuntimeState& state = *target.runtimeState;

    Vector3f direction(0.0f, 0.0f, 0.0f);
    const float length = Magnitude(record.velocity);
    if (length > kMinEmitDirection)
        direction = record.velocity / length;
    // Leans the up vector away from the direction: flying along z gives up (0, 1, 0), flying along
    // y gives (0, 0, 1). If no rotation can be built, the identity is used.
    const Vector3f up(0.0f, std::fabs(direction.z), 1.0f - std::fabs(direction.z));
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(direction, up, rotation))
        rotation.SetIdentity();
    Matrix4x4f emitter(rotation);
    // Elements 12 to 14 are the translation, so the emitter sits where the request was raised.
    emitter[12] = record.position.x;
    emitter[13] = record.position.y;
    emitter[14] = record.position.z;
    Vector3f velocity = record.velocity;
    // Particles that move with the transform are stored in the target's local space, while the
    // request is in world space. The velocity is converted as a vector, without the translation.
    if (settings.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(state.worldToLocal, emitter, local);
        emitter = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }

    float t = record.time;
    // Wraps into the current cycle: with a length of 5, time 12.5 becomes 2.5.
    if (settings.looping)
        t = std::fmod(t, settings.lengthInSec);

    const ParticleTime time = GetParticleTime();
    // If the target already holds its mesh data, acquired is false and the release at the end
    // leaves it to the earlier holder.
    const bool acquired = target.AcquireShapeMesh();
    ParticleBuffer& buffer = intoStaging ? target.stagingParticles : *target.particles;
    ParticleFrame frame = target.MakeFrame(buffer, false);
    // The frame's buffer may be the staging buffer itself, so no second one is offered.
    frame.staging = nullptr;
    frame.fixedDeltaTime = time.fixedDeltaTime;
    frame.currentTime = time.currentTime;
    const size_t first = ParticleSimulation::ReserveForEmission(frame, size_t(record.count));
    // If first equals the count, no room was found and there is nothing to initialise.
    if (first < buffer.Count())
        ParticleSimulation::InitializeNewParticles(frame, first, record.dt, t, 0.0f, record.rateCount, emitter,
                                                   record.interval, record.carry, velocity);
    // New particles starting at index 0 mean the buffer was empty, so the target may have been
    // idle.
    if (first == 0)
        target.WakeForEmission();

    // Catch up with the time the request waited, in whole fixed steps.
    const float f = time.fixedDeltaTime;
    if (f > kMinSubEmitStep)
    {
        // Steps from first on, leaving older particles alone. An elapsed time of 0.05 with f 0.02
        // gives two steps; the remaining 0.01 is dropped.
        for (float remaining = record.elapsed; f <= remaining; remaining -= f)
            ParticleSimulation::StepParticles(frame, first, f);
    }
    target.ReleaseShapeMesh(acquired);
}
