/*
 * Runs the per-frame update of the listed particle systems as jobs and keeps the list they are in.
 * One player loop hook schedules: it drops inactive systems, prepares the rest, shares out
 * collision work and starts one job per system. A later hook completes: it waits for the jobs,
 * finishes the frames, sends collision messages and drops systems that have run dry. Both halves
 * share one heap object holding the list, two job fences and a render fence; it exists only
 * between InitializeScheduling and CleanupClass. Adding and removing keep each system's
 * updateListIndex equal to its slot.
 */
#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTime.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// The particle renderer's kind byte: its visible list is list 28 + 8.
constexpr int kParticleRendererType = 8;
constexpr size_t kInitialUpdateListCapacity = 32;
// Job arrays up to this many systems live on the stack.
constexpr size_t kMaxStackJobs = 124;
// Groups up to this size are sorted largest first.
constexpr size_t kMaxSortedJobs = 64;
// With more listed systems than this, the candidate array comes from the temp allocator instead of
// the stack.
constexpr size_t kMaxStackCandidates = 248;
constexpr int kLowCollisionQuality = 2;
// Frames skipped between two collision frames at low quality. The countdown runs 4, 3, 2, 1, 0 and
// a budget is given only at 0, so such a system collides on every fifth frame.
constexpr int32_t kLowQualityInterval = 4;

// The systems updated each frame and the fences of their jobs.
struct ActiveParticleSystems
{
    ActiveParticleSystems();
    ~ActiveParticleSystems();

    // Raw pointers, not owned. Slot order changes on removal, so an index is only good until the
    // next removal.
    dynamic_array<ParticleSystem*> systems;
    // Kept apart from updateJobsFence because ScheduleAllUpdates waits for this group before it
    // returns, while the other group may run on until WaitForUpdates.
    JobFence collisionJobsFence;
    JobFence updateJobsFence;
    // 0 means there is nothing to wait for.
    uint32_t renderFence;
    // True from the moment the systems are prepared until WaitForUpdates starts finishing their
    // frames. It can stay true after both fences are done, when the delta time is 0.
    bool jobsInFlight;
};

// Null before InitializeScheduling and after CleanupClass. Most entry points turn into no-ops
// then.
ActiveParticleSystems* s_ActiveSystems = nullptr;

// The camera callback is registered for exactly as long as the list object lives.
ActiveParticleSystems::ActiveParticleSystems() : systems(MemoryLabel::DynamicArray), renderFence(0), jobsInFlight(false)
{
    systems.reserve(kInitialUpdateListCapacity);
    EngineCallbackRegistry::Get().rendererTypeVisible[kParticleRendererType].Register(
        &ParticleSystem::RenderCameraCallback);
}

ActiveParticleSystems::~ActiveParticleSystems()
{
    EngineCallbackRegistry::Get().rendererTypeVisible[kParticleRendererType].Unregister(
        &ParticleSystem::RenderCameraCallback);
}

void ParticleScheduleHook()
{
    ParticleSystem::ScheduleAllUpdates();
}

void ParticleCompleteHook()
{
    ParticleSystem::CompleteAllUpdates();
}

// Runs both halves back to back, so the systems have gone through a whole update when the callback
// returns. With a delta time of 0 the scheduling half does nothing.
void ParticleAfterSceneLoad()
{
    ParticleSystem::ScheduleAllUpdates();
    ParticleSystem::CompleteAllUpdates();
}

bool CollisionEnabled(ParticleSystem& system)
{
    return system.GetCollisionModule().enabled;
}

// Reorders the jobs in place before scheduling. An empty group leaves its fence untouched, which
// is why the waits ask HasGroup first.
void ScheduleParticleJobs(JobFence& fence, JobDescription* jobs, const size_t count, const int32_t type)
{
    if (count == 0)
        return;
    ParticleSystem::OrderJobs(jobs, count);
    ScheduleDifferentJobsConcurrent(fence, jobs, uint32_t(count), type);
}
} // namespace

void ParticleSystem::OrderJobs(JobDescription* const jobs, const size_t count)
{
    // Larger groups keep list order: sorting them would cost more than it saves.
    if (count <= kMaxSortedJobs)
        std::stable_sort(jobs, jobs + count, &ParticleSystem::CompareJobsByParticleCount);
}

// Larger systems come first, so the longest jobs start early; ties fall back to list position.
// Systems in slots 0, 1 and 2 with 10, 500 and 500 particles run in the order 1, 2, 0. Every job's
// userData must be a ParticleSystem.
bool ParticleSystem::CompareJobsByParticleCount(const JobDescription& a, const JobDescription& b)
{
    const ParticleSystem& left = *static_cast<const ParticleSystem*>(a.userData);
    const ParticleSystem& right = *static_cast<const ParticleSystem*>(b.userData);
    const size_t leftCount = left.particles->Count();
    const size_t rightCount = right.particles->Count();
    if (leftCount != rightCount)
        return leftCount > rightCount;
    return left.updateListIndex < right.updateListIndex;
}

void ParticleSystem::InitializeScheduling()
{
    if (s_ActiveSystems == nullptr)
        s_ActiveSystems = NewWithLabel<ActiveParticleSystems>(MemoryLabel::Particles);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.particlesPreLate = &ParticleScheduleHook;
    hooks.particlesAfterAudio = &ParticleCompleteHook;
    EngineCallbackRegistry::Get().afterLevelLoad.Register(&ParticleAfterSceneLoad);
}

// The hooks go first so that no new update can start, and each is cleared only if it still points
// at this code's function.
void ParticleSystem::CleanupClass()
{
    EngineCallbackRegistry::Get().afterLevelLoad.Unregister(&ParticleAfterSceneLoad);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.particlesPreLate == &ParticleScheduleHook)
        hooks.particlesPreLate = nullptr;
    if (hooks.particlesAfterAudio == &ParticleCompleteHook)
        hooks.particlesAfterAudio = nullptr;
    if (s_ActiveSystems == nullptr)
        return;
    // The jobs hold raw pointers to the systems, so they must be done before the list is torn
    // down.
    WaitForUpdates(true);
    // Marks the systems as unlisted, so that a later remove returns early and a later add is
    // accepted.
    for (ParticleSystem* system : s_ActiveSystems->systems)
        system->updateListIndex = -1;
    DeleteWithLabel(s_ActiveSystems, MemoryLabel::Particles);
    s_ActiveSystems = nullptr;
}

size_t ParticleSystem::GetUpdateListCount()
{
    return s_ActiveSystems != nullptr ? s_ActiveSystems->systems.size() : 0;
}

// The list must exist and index must be below GetUpdateListCount; neither is checked here.
ParticleSystem* ParticleSystem::GetUpdateListEntry(const size_t index)
{
    return s_ActiveSystems->systems[index];
}

// Adding a listed system again does nothing, so a system is never in the list twice.
void ParticleSystem::AddToUpdateList(ParticleSystem& system)
{
    if (s_ActiveSystems == nullptr || system.updateListIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    system.updateListIndex = int32_t(systems.size());
    systems.push_back(&system);

    // Reserves the smallest of the estimate, 50000 and the system's own maximum, with a negative
    // maximum counted as 0. An estimate of 80000 with a maximum of 1000 reserves 1000.
    size_t reserve = system.EstimateMaxParticles();
    reserve = reserve < 50000 ? reserve : 50000;
    const int32_t cap = system.initialModule->maxNumParticles;
    reserve = reserve < size_t(cap > 0 ? cap : 0) ? reserve : size_t(cap > 0 ? cap : 0);
    system.particles->Reserve(reserve);
}

// Removes in constant time by moving the last entry into the freed slot: removing A from A, B, C
// leaves C, B. Loops that remove while iterating must look at the same slot again.
void ParticleSystem::RemoveFromUpdateList(ParticleSystem& system)
{
    if (s_ActiveSystems == nullptr || system.updateListIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    const size_t index = size_t(system.updateListIndex);
    ParticleSystem* last = systems.back();
    systems[index] = last;
    last->updateListIndex = int32_t(index);
    // Has to follow the write to last: when the system is itself the last entry, both names mean
    // the same object and the -1 must win.
    system.updateListIndex = -1;
    systems.pop_back();
}

void ParticleSystem::WaitForRenderFence()
{
    if (s_ActiveSystems == nullptr || s_ActiveSystems->renderFence == 0)
        return;
    if (IsGfxDeviceAvailable())
        GetGfxDevice().WaitOnCPUFence(s_ActiveSystems->renderFence);
    // Cleared even when no device is available, so a stale fence is not waited on later.
    s_ActiveSystems->renderFence = 0;
}

void ParticleSystem::SetRenderFence(const uint32_t fence)
{
    if (s_ActiveSystems != nullptr)
        s_ActiveSystems->renderFence = fence;
}

// Reads collisionBudget and jobDeltaTime from the system, so both must be set before the job is
// scheduled.
void ParticleSystem::UpdateJob(void* const userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    system.SimulateFrame(*system.particles, false, false, system.collisionBudget, system.jobDeltaTime);
}

// Gives each system its collision budget for the frame. Shared systems first get an equal share,
// capped at their particle count, then the remainder goes out in list order. With a budget of 1000
// and counts of 100, 600 and 900, the share is 333: the first pass gives 100, 333 and 333, and the
// remaining 234 go to the second system, which ends at 567.
void ParticleSystem::DistributeCollisionBudget()
{
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    const size_t count = systems.size();
    ParticleSystem* stackCandidates[kMaxStackCandidates];
    ParticleSystem** candidates = stackCandidates;
    if (count > kMaxStackCandidates)
        candidates = static_cast<ParticleSystem**>(MallocWithLabel(
            sizeof(ParticleSystem*) * count, alignof(ParticleSystem*), MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
    size_t shared = 0;
    for (ParticleSystem* system : systems)
    {
        const CollisionModule& collision = *system->collisionModule;
        // A changed quality restarts the countdown. Switching to low quality therefore delays the
        // next collision frame by four frames, while other qualities are eligible at once.
        if (collision.quality != system->cachedCollisionQuality)
        {
            const int32_t interval = collision.quality == kLowCollisionQuality ? kLowQualityInterval : 0;
            system->collisionInterval = interval;
            system->collisionCountdown = interval;
            system->cachedCollisionQuality = collision.quality;
        }
        // Systems that do not qualify this frame simulate with a budget of 0.
        system->collisionBudget = 0;
        const bool candidate = collision.enabled && collision.type == CollisionModule::kWorld &&
                               system->collisionCountdown == 0 && system->IsActive();
        if (candidate)
        {
            // Quality below 1 covers all particles and takes nothing from the shared budget.
            if (collision.quality < 1)
                system->collisionBudget = int32_t(system->particles->Count());
            else if (candidates != nullptr)
                candidates[shared++] = system;
        }
        // Counts down for every listed system, even while its collision is off, and reloads after
        // reaching 0. An interval of 0 keeps it at 0, so the system qualifies every frame.
        system->collisionCountdown =
            system->collisionCountdown != 0 ? system->collisionCountdown - 1 : system->collisionInterval;
    }

    // Also guards the division by shared.
    if (shared > 0)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        int64_t budget = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
        int64_t share = budget / int64_t(shared);
        // A negative budget becomes a share of 0, and the clamp in the first pass then brings the
        // budget itself to 0.
        share = share > 0 ? share : 0;
        for (size_t i = 0; i < shared; ++i)
        {
            const int64_t particles = int64_t(candidates[i]->particles->Count());
            const int64_t given = share < particles ? share : particles;
            candidates[i]->collisionBudget = int32_t(given);
            budget = budget - given > 0 ? budget - given : 0;
        }
        // Hands out what small systems left over and what the division rounded away. A budget of 2
        // for three systems gives a share of 0, so all of it is given here, to the earliest in the
        // list that have particles.
        for (size_t i = 0; i < shared; ++i)
        {
            const int64_t particles = int64_t(candidates[i]->particles->Count());
            int64_t extra = particles - candidates[i]->collisionBudget;
            extra = extra < budget ? extra : budget;
            candidates[i]->collisionBudget += int32_t(extra);
            budget -= extra;
        }
    }
    if (candidates != stackCandidates && candidates != nullptr)
        FreeWithLabel(candidates, MemoryLabel::TempAlloc);
}

void ParticleSystem::ScheduleAllUpdates()
{
    if (s_ActiveSystems == nullptr)
        return;
    const float dt = GetParticleTime().deltaTime;
    // No time passed, so nothing is prepared and any unfinished frame stays as it is.
    if (dt == 0.0f)
        return;
    ActiveParticleSystems& active = *s_ActiveSystems;
    // A frame left unfinished by a wait in a frame without time is finished
    // first: its sub-emissions and frame storage are neither lost nor kept.
    if (active.jobsInFlight)
        WaitForUpdates(false);
    // Comes before PrepareFrame and the jobs, so neither begins while a recorded render fence is
    // pending.
    WaitForRenderFence();

    dynamic_array<ParticleSystem*>& systems = active.systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (!system.IsActive())
        {
            // The last entry moves into slot i and is examined next.
            RemoveFromUpdateList(system);
            continue;
        }
        system.runtimeState->deferredWork = true;
        system.PrepareFrame(false, dt);
        ++i;
    }
    active.jobsInFlight = true;
    // Needs the list without inactive systems, and reads particle counts, so it runs after the
    // loop above and before any job starts.
    DistributeCollisionBudget();

    const size_t count = systems.size();
    // Each group gets room for all systems, since every one of them may fall into the same group.
    JobDescription stackJobs[2][kMaxStackJobs];
    JobDescription* collisionJobs = stackJobs[0];
    JobDescription* updateJobs = stackJobs[1];
    JobDescription* heapJobs = nullptr;
    if (count > kMaxStackJobs)
    {
        heapJobs =
            static_cast<JobDescription*>(MallocWithLabel(sizeof(JobDescription) * count * 2, alignof(JobDescription),
                                                         MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
        collisionJobs = heapJobs;
        updateJobs = heapJobs + count;
    }
    size_t collisionCount = 0;
    size_t updateCount = 0;
    for (ParticleSystem* system : systems)
    {
        system->jobDeltaTime = dt;
        const JobDescription job{&ParticleSystem::UpdateJob, system};
        // The enabled flag alone decides the group: a system with collision on but a budget of 0
        // this frame still joins the group that is waited for below.
        if (CollisionEnabled(*system))
            collisionJobs[collisionCount++] = job;
        else
            updateJobs[updateCount++] = job;
    }
    ScheduleParticleJobs(active.collisionJobsFence, collisionJobs, collisionCount, kJobScheduleImmediate);
    ScheduleParticleJobs(active.updateJobsFence, updateJobs, updateCount, kJobScheduleQueued);
    if (heapJobs != nullptr)
        FreeWithLabel(heapJobs, MemoryLabel::TempAlloc);

    // Collision jobs are done when this function returns; the other jobs may still be running.
    if (active.collisionJobsFence.HasGroup())
        SyncJobFence(active.collisionJobsFence);
}

void ParticleSystem::WaitForUpdates(const bool waitForRender)
{
    if (s_ActiveSystems == nullptr)
        return;
    ActiveParticleSystems& active = *s_ActiveSystems;
    if (active.jobsInFlight)
    {
        if (active.collisionJobsFence.HasGroup())
            SyncJobFence(active.collisionJobsFence);
        if (active.updateJobsFence.HasGroup())
            SyncJobFence(active.updateJobsFence);
        // The jobs are done, but the frames stay unfinished and jobsInFlight stays set, so a later
        // call with time finishes them.
        if (GetParticleTime().deltaTime == 0.0f)
            return;
        // Cleared first: a finish that sends a transform change waits again,
        // and that wait must find nothing left to finish.
        active.jobsInFlight = false;
        // The size is read again on each pass, so the loop stays in bounds if a finish changes the
        // list.
        for (size_t i = 0; i < active.systems.size(); ++i)
            active.systems[i]->FinishFrame();
    }
    if (waitForRender)
        WaitForRenderFence();
}

void ParticleSystem::CompleteAllUpdates()
{
    if (s_ActiveSystems == nullptr)
        return;
    WaitForUpdates(true);
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem& system = *systems[i];
        if (system.collisionModule->collisionMessages && system.IsActive())
            system.DeliverCollisionMessages();
    }
    // A separate pass, so systems leave the list only after all messages are sent. A system that
    // stopped emitting stays until its last particle is gone, then counts as no longer playing.
    for (size_t j = 0; j < systems.size();)
    {
        ParticleSystem& system = *systems[j];
        ParticleRuntimeState& state = *system.runtimeState;
        if (system.particles->Count() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            RemoveFromUpdateList(system);
            continue;
        }
        ++j;
    }
}

// Sends one pair of messages per run of neighbouring records with the same body, not per record:
// bodies 7, 7, 9, 7 give three pairs. The collider of the first record in a run decides the other
// object.
void ParticleSystem::DeliverCollisionMessages()
{
    Deroz::GameObject* self = GetGameObjectPtr();
    if (self == nullptr)
        return;
    const dynamic_array<ParticleCollisionRecord>& events = particles->FlipCollisionEvents();
    for (size_t i = 0; i < events.size();)
    {
        const ParticleCollisionRecord& event = events[i];
        size_t next = i + 1;
        while (next < events.size() && events[next].bodyInstanceID == event.bodyInstanceID)
            ++next;
        // Resolved by ID at delivery time; if it yields no component with a game object, the whole
        // run is skipped.
        Object* hit = Object::IDToPointer(event.colliderInstanceID);
        Deroz::GameObject* other = nullptr;
        if (hit != nullptr && hit->IsDerivedFromClass(Deroz::Component::kClassID))
            other = static_cast<Deroz::Component*>(hit)->GetGameObjectPtr();
        if (other != nullptr)
        {
            // Each side receives the other's game object as the argument.
            MessageArgument toSelf{};
            toSelf.type = Deroz::GameObject::kClassID;
            toSelf.value.pointerValue = other;
            self->SendNativeMessage(kOnParticleCollision, toSelf);
            MessageArgument toOther{};
            toOther.type = Deroz::GameObject::kClassID;
            toOther.value.pointerValue = self;
            other->SendNativeMessage(kOnParticleCollision, toOther);
        }
        i = next;
    }
}
