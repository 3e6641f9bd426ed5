/*
 * Keeps the clocks of playable graphs and walks the graphs at fixed points of the player loop. A
 * DirectorGraphState holds the roots, the players and the frame data of its bindings, and Start
 * hands it to the DirectorManager, which sorts those bindings into per-stage lists. Player loop
 * hooks first advance the registered states, then run each stage: pending queues are drained,
 * bindings are walked on workers or on the calling thread, and the stage callbacks follow. Stopped
 * states and destroyed playables pass through atomic stacks, so they stay allocated until a later
 * drain. The per-stage lists have no lock, so a registration made during a stage waits for the
 * next one.
 */
#include "Runtime/Animation/Director/DirectorManager.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableBindings.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
DirectorManager* s_Manager = nullptr;
std::atomic<int32_t> s_UniqueId{0};

// A walk record's node and port lines, and the size of a stage's walks from which fetching
// them ahead pays: below it they are still in a core's cache from the last frame, beside
// the rest of the frame's data.
constexpr size_t kWalkRecordBytes = 128;
constexpr size_t kPrefetchedWalkBytes = size_t{512} << 10;

// Queue entries: one pointer each, in a node of the Director label.
void PushPointer(AtomicStack& stack, void* const pointer)
{
    void* const memory =
        NewWithLabel(sizeof(AtomicNode), MemoryLabel::Director, alignof(AtomicNode), __FILE__, __LINE__);
    // Built in place in labelled memory; PopPointer frees it under the same label.
    AtomicNode* const node = ::new (memory) AtomicNode{};
    node->SetData(0, pointer);
    stack.Push(node);
}

// Null means the stack is empty, and the drain loops end on it, so a null pointer must not be
// queued: it would cut a drain short.
void* PopPointer(AtomicStack& stack)
{
    AtomicNode* const node = stack.Pop();
    if (node == nullptr)
    {
        return nullptr;
    }
    void* const pointer = node->GetData(0);
    DeleteWithLabel(static_cast<void*>(node), MemoryLabel::Director);
    return pointer;
}

// Frees the queue's nodes but leaves the objects they point to alone, then nulls the caller's
// pointer through the reference.
void DrainAndDestroy(AtomicStack*& stack)
{
    while (stack != nullptr && !stack->IsEmpty())
    {
        PopPointer(*stack);
    }
    DestroyAtomicStack(stack);
    stack = nullptr;
}

// Removes the first match only and does not keep the order: taking B out of [A, B, C, D] leaves
// [A, D, C]. Returns false when the value is not in the list.
template <class T>
bool RemoveSwapped(dynamic_array<T>& list, const T value)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == value)
        {
            list[i] = list.back();
            list.resize_uninitialized(list.size() - 1);
            return true;
        }
    }
    return false;
}

// Swap-with-last removal of every binding of the state, re-examining the swapped entry.
void RemoveBindingsOf(DirectorBindingList& bindings, const DirectorGraphState* const state)
{
    size_t i = 0;
    while (i < bindings.size())
    {
        if (bindings[i].state == state)
        {
            // The index stays put after a swap because the entry moved in may match too. With [S,
            // T, S] and S removed, slot 0 receives S, then T, and one entry remains.
            bindings[i] = bindings.back();
            bindings.resize_uninitialized(bindings.size() - 1);
            continue;
        }
        ++i;
    }
}

// The walk of the PrepareFrame callbacks from a root: its hash and job eligibility.
PlayableGraphVisitor PrepareFrameWalk(const PlayableFrameData& frame, Playable* const root,
                                      const bool prefetchNodes = true, const bool askJobEligibility = true,
                                      const bool rootPrepared = false)
{
    PlayableGraphVisitor visitor;
    visitor.callback = &CallPlayablePrepareFrame;
    visitor.followPlayingInputs = true;
    visitor.prefetchNodes = prefetchNodes;
    // Bind leaves this on to read allCanPrepareInJob from the result. The per-frame walks turn it
    // off and use only the hash.
    visitor.askJobEligibility = askJobEligibility;
    visitor.startPrepared = rootPrepared;
    VisitPlayableGraph(visitor, frame, root, nullptr, nullptr, nullptr, nullptr, 1.0f);
    return visitor;
}

// Lives on the stack of the function that advances the states, which is enough because the
// parallel-for is waited on. With fixed set, only fixedDelta and timeScale are read; otherwise
// fixedDelta is ignored.
struct AdvanceJob
{
    DirectorGraphState* const* states;
    double frameDelta;
    double unscaledDelta;
    bool fixed;
    double fixedDelta;
    // No script runs while the states advance: the scale stands for all of them.
    float timeScale;
};

// The delta a frame-time state's mode takes.
double FrameDelta(const AdvanceJob& job, const uint32_t mode)
{
    // Relies on the numeric order of the modes: those up to kDirectorGameTime take the scaled
    // delta. A mode that matches neither test gets 0.0, so its update id still rises while its
    // time stands still.
    return mode <= kDirectorGameTime ? job.frameDelta : mode == kDirectorUnscaledGameTime ? job.unscaledDelta : 0.0;
}

// Runs on workers without a lock, since each index writes only to its own state and the job data
// is read-only.
void AdvanceState(void* const userData, const uint32_t index)
{
    const AdvanceJob& job = *static_cast<const AdvanceJob*>(userData);
    DirectorGraphState& state = *job.states[index];
    state.Advance(job.fixed ? job.fixedDelta : FrameDelta(job, state.GetTimeUpdateMode()), job.timeScale);
}

// A walk of an animation graph takes about a microsecond: a worker is woken for no fewer
// walks than this, and shorter runs of bindings that prepare in jobs stay in the serial loop.
constexpr uint32_t kMinimumWalksPerJob = 32;

// Advancing a state takes a few nanoseconds: a worker is woken for no fewer than this many.
constexpr uint32_t kMinimumStatesPerJob = 1024;

// One parallel-for over the states, or a loop here when they are too few for a second job
// (or there is no job system).
void AdvanceStates(AdvanceJob& job, const uint32_t count)
{
    // With exactly 1024 states the loop below does the work; from 1025 on there is enough for a
    // second job.
    if (count > kMinimumStatesPerJob)
    {
        RunJobForEachAndWait(&AdvanceState, &job, count, kMinimumStatesPerJob);
        return;
    }
    DirectorGraphState* const* const states = job.states;
    const float timeScale = job.timeScale;
    if (job.fixed)
    {
        const double delta = job.fixedDelta;
        for (uint32_t i = 0; i < count; ++i)
        {
            states[i]->Advance(delta, timeScale);
        }
        return;
    }
    const AdvanceJob deltas = job;
    for (uint32_t i = 0; i < count; ++i)
    {
        DirectorGraphState& state = *states[i];
        state.Advance(FrameDelta(deltas, state.GetTimeUpdateMode()), timeScale);
    }
}

// The hooks take no argument, so they find the manager through the global, which
// GetDirectorManager dereferences unchecked. They may be installed only while a manager exists.
void HookFrameTime()
{
    GetDirectorManager().AdvanceFrameTimePlayers();
}
void HookFixedTime()
{
    GetDirectorManager().AdvanceFixedTimePlayers();
}
// One instantiation per stage gives each hook its own plain function address with the stage number
// built in.
template <uint32_t Stage>
void HookStage()
{
    GetDirectorManager().RunStage(Stage);
}
void FlushDirector()
{
    GetDirectorManager().Flush();
}
} // namespace

// --- DirectorGraphState

DirectorGraphState::DirectorGraphState()
    : m_Players(MemoryLabel::DynamicArray), m_Roots(MemoryLabel::DynamicArray),
      m_TopologyHashes(MemoryLabel::DynamicArray), m_OutputIndices(MemoryLabel::DynamicArray)
{
}

// Covers a state destroyed without Stop. Stop resets the handle after freeing it, so it is not
// freed twice.
DirectorGraphState::~DirectorGraphState()
{
    if (m_PlayerDataHandle != kScriptingGCHandleNone)
    {
        ScriptingGCHandleFree(m_PlayerDataHandle);
    }
}

// Looks up the time scale itself, for callers that hold only a delta. Without a time manager the
// scale is 1.
void DirectorGraphState::Advance(const double delta)
{
    const TimeManager* const time = GetTimeManagerPtr();
    Advance(delta, time != nullptr ? time->GetTimeScale() : 1.0f);
}

void DirectorGraphState::Advance(const double delta, const float timeScale)
{
    PlayableFrameData& frame = m_FrameData;
    // Clears the topology-changed bit that last frame's evaluation may have set.
    frame.m_Flags = 0;
    frame.m_TimeScale = timeScale;
    frame.m_UpdateId += 1;
    // The previous values must be saved before the time moves. From a time of 2.0 and a delta of
    // 0.5, the last time becomes 2.0 and the time 2.5.
    frame.m_LastTime = frame.m_Time;
    frame.m_LastTicks = frame.m_Ticks;
    frame.m_LastTickRate = frame.m_TickRate;
    frame.m_Time += delta;
    frame.m_Ticks = 0;
}

// Moves the clock without counting as an update: the last time and the update id stay as they
// were. Ticks are cut to a whole number, so at a rate of 30 a time of 1.25 gives 37.5 and stores
// 37.
void DirectorGraphState::SetTime(const double time)
{
    m_FrameData.m_Time = time;
    m_FrameData.m_Ticks = static_cast<uint64_t>(static_cast<double>(m_FrameData.m_TickRate) * time);
}

// Adds one binding to the state. A null root or player is logged and leaves the state untouched.
void DirectorGraphState::Bind(Playable* const root, DirectorPlayer* const player, const int32_t outputIndex,
                              const ScriptingObject playerData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    // A refusal is reported by the connection; the binding is made anyway.
    Playable::Connect(root, kPlayableBoundToPlayer, -1, -1);
    // Players, output indices, roots and topology hashes are parallel arrays: entry j of each
    // describes binding j, so every path from here on must push once to all four.
    m_Players.push_back(player);
    // An index of -1 picks the last output: with three outputs it is stored as 2. The count is
    // read after Connect, so it includes whatever the connection did to the root.
    m_OutputIndices.push_back(outputIndex == -1 ? root->GetOutputCount() - 1 : outputIndex);
    m_Roots.push_back(root);
    // Restarts the update count, so the next Advance makes it 1.
    m_FrameData.m_UpdateId = 0;
    // A state holds one player data handle for all its bindings. The latest Bind replaces it, and
    // passing null drops it.
    if (m_PlayerDataHandle != kScriptingGCHandleNone)
    {
        ScriptingGCHandleFree(m_PlayerDataHandle);
    }
    m_PlayerDataHandle = playerData != nullptr ? ScriptingGCHandleNew(playerData) : kScriptingGCHandleNone;

    // This walk runs the PrepareFrame callbacks once at bind time. Its hash is the baseline for
    // later walks, so a graph left unchanged since then causes no topology call in its first
    // stage.
    const PlayableGraphVisitor walk = PrepareFrameWalk(m_FrameData, root);
    m_FrameData.m_JobEligible = walk.allCanPrepareInJob;
    m_TopologyHashes.push_back(walk.topologyHash);
}

void DirectorGraphState::Start()
{
    if (m_Started)
    {
        return;
    }
    // The managed object is resolved from the handle here, before the state can be advanced or
    // walked by the manager.
    m_FrameData.m_PlayerData =
        m_PlayerDataHandle != kScriptingGCHandleNone ? ScriptingGCHandleGetTarget(m_PlayerDataHandle) : nullptr;
    DirectorManager* const manager = GetDirectorManagerPtr();
    // A state in manual time is marked as started but does not enter the manager's lists; its
    // owner has to advance it.
    if (m_TimeUpdateMode != kDirectorManualTime && manager != nullptr)
    {
        manager->Register(this);
    }
    m_Started = true;
}

// True means the removal is queued, and the manager will delete the state when it drains that
// queue. On false nothing is queued, so the state remains the caller's. A second call returns
// false because m_Started is already cleared, which keeps a state from being queued for deletion
// twice.
bool DirectorGraphState::Stop()
{
    // ProcessPendingRemovals deletes only states that report they are stopping, so this is set
    // before the state is queued.
    m_Stopping = true;
    if (m_PlayerDataHandle != kScriptingGCHandleNone)
    {
        ScriptingGCHandleFree(m_PlayerDataHandle);
        m_PlayerDataHandle = kScriptingGCHandleNone;
    }
    const bool wasStarted = m_Started;
    m_Started = false;
    DirectorManager* const manager = GetDirectorManagerPtr();
    // A state in manual time was never registered (or left the manager when it switched).
    if (!wasStarted || manager == nullptr || m_TimeUpdateMode == kDirectorManualTime)
    {
        return false;
    }
    manager->QueueUnregister(this);
    return true;
}

// Switching to manual time takes the state out of the manager at once, not through the queue.
// Switching away from it only stores the mode, since registration happens in Start.
void DirectorGraphState::SetTimeUpdateMode(const uint32_t mode)
{
    if (mode == kDirectorManualTime)
    {
        if (DirectorManager* const manager = GetDirectorManagerPtr())
        {
            manager->RemoveGraphState(this);
        }
    }
    m_TimeUpdateMode = mode;
}

// The stage is frozen once the state has started: RemoveGraphState uses it to find the lists that
// hold the bindings, and a changed stage would leave entries behind in the old ones. A stage out
// of range is ignored.
void DirectorGraphState::SetStage(const uint32_t stage)
{
    if (!m_Started && stage < kDirectorStageCount)
    {
        m_Stage = stage;
    }
}

// --- DirectorManager

DirectorManager::DirectorManager()
    : m_FrameTimeStates(MemoryLabel::Director), m_FixedTimeStates(MemoryLabel::Director),
      m_CallbackSets(MemoryLabel::Director), m_LivePlayables(MemoryLabel::Director),
      m_PendingRegistrations(CreateAtomicStack()), m_PendingRemovals(CreateAtomicStack()),
      m_CreatedPlayables(CreateAtomicStack()), m_DestroyedPlayables(CreateAtomicStack())
{
    // The hooks go through the global pointer, which CreateDirectorManager sets only after this
    // constructor returns, so the player loop must not run a stage in between.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.directorPreFixed = &HookFrameTime;
    hooks.directorFixedBegin = &HookFixedTime;
    hooks.directorAfterFixedBehaviours = &HookStage<kDirectorFixedUpdate>;
    hooks.directorFixedEnd = &HookStage<kDirectorFixedUpdateEnd>;
    hooks.directorAfterUpdate = &HookStage<kDirectorUpdate>;
    hooks.directorPreAnimation = &HookStage<kDirectorPreLateUpdate>;
    hooks.directorPostAnimation = &HookStage<kDirectorPreLateUpdateEnd>;
    hooks.directorAfterLateUpdate = &HookStage<kDirectorPostLateUpdate>;
    hooks.directorAfterAudio = &HookStage<kDirectorPreRender>;
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.didUnloadPreviousLevel.Register(&FlushDirector);
    callbacks.exitPlayMode.Register(&FlushDirector);
}

// The order matters. Removals and Flush still need the queues, so the stacks are destroyed last,
// and the hooks and callbacks are withdrawn before the callback groups they lead to are freed.
DirectorManager::~DirectorManager()
{
    ProcessPendingRemovals();
    Flush();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.directorPreFixed = hooks.directorFixedBegin = nullptr;
    hooks.directorAfterFixedBehaviours = hooks.directorFixedEnd = hooks.directorAfterUpdate = nullptr;
    hooks.directorPreAnimation = hooks.directorPostAnimation = hooks.directorAfterLateUpdate = nullptr;
    hooks.directorAfterAudio = nullptr;
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.didUnloadPreviousLevel.Unregister(&FlushDirector);
    callbacks.exitPlayMode.Unregister(&FlushDirector);
    for (dynamic_array<DirectorStageCallback*>& groups : m_StageCallbacks)
    {
        for (DirectorStageCallback* const group : groups)
        {
            DeleteWithLabel(group, MemoryLabel::Director);
        }
    }
    DrainAndDestroy(m_PendingRegistrations);
    DrainAndDestroy(m_PendingRemovals);
    DrainAndDestroy(m_CreatedPlayables);
    DrainAndDestroy(m_DestroyedPlayables);
}

void DirectorManager::AdvanceFrameTimePlayers()
{
    // Comes before the early return so that the pool is refilled each frame, even when no state is
    // registered.
    GetPlayableConnectionPool().Refill();
    if (m_FrameTimeStates.empty())
    {
        return;
    }
    const TimeManager* const time = GetTimeManagerPtr();
    // The real-time delta is rounded to float precision before it is widened again. Without a time
    // manager the deltas are zero and the scale is 1.
    AdvanceJob job{m_FrameTimeStates.data(),
                   time != nullptr ? time->GetDeltaTime() : 0.0,
                   time != nullptr ? static_cast<double>(static_cast<float>(time->GetRealtimeDelta())) : 0.0,
                   false,
                   0.0,
                   time != nullptr ? time->GetTimeScale() : 1.0f};
    AdvanceStates(job, static_cast<uint32_t>(m_FrameTimeStates.size()));
}

// Time update modes are not looked at here: each state in this list moves by the fixed delta.
void DirectorManager::AdvanceFixedTimePlayers()
{
    if (m_FixedTimeStates.empty())
    {
        return;
    }
    const TimeManager* const time = GetTimeManagerPtr();
    AdvanceJob job{m_FixedTimeStates.data(),
                   0.0,
                   0.0,
                   true,
                   time != nullptr ? time->GetFixedDeltaTime() : 0.0,
                   time != nullptr ? time->GetTimeScale() : 1.0f};
    AdvanceStates(job, static_cast<uint32_t>(m_FixedTimeStates.size()));
}

void DirectorManager::RunStage(const uint32_t stage)
{
    // Most stages find every queue empty: each is looked at before it is drained.
    if (!m_PendingRegistrations->IsEmpty())
    {
        ProcessPendingRegistrations();
    }
    // Registrations are drained first, so a state both registered and stopped since the last drain
    // is added, then removed and deleted. The other order would add a state that is already
    // deleted.
    if (!m_PendingRemovals->IsEmpty())
    {
        ProcessPendingRemovals();
    }
    // Follows the removals, so the bindings of a stopped state are out of the lists before queued
    // nodes are destroyed.
    if (!m_CreatedPlayables->IsEmpty() || !m_DestroyedPlayables->IsEmpty())
    {
        ProcessPlayableQueues();
    }

    // From here Register only queues, because adding a state could grow the lists that the walks,
    // jobs and callbacks below are using.
    m_InStage = true;
    // A stage whose serial bindings are all walked by their callbacks, and that has no
    // parallel ones, walks nothing of its own.
    const size_t walks = m_CallbackWalks[stage] == m_Serial[stage].size() ? 0 : m_Serial[stage].size();
    if (m_Parallel[stage].empty() && walks == 0)
    {
        m_SerialWalkRecords[stage] = 0;
    }
    else
    {
        EvaluateStageBindings(stage, walks);
    }
    // Runs after the stage's own walks, so callbacks see graphs that are already prepared; a
    // binding marked walkedByCallback is walked inside its callback. A group stays when its last
    // binding is removed, so a function must accept an empty list.
    for (DirectorStageCallback* const group : m_StageCallbacks[stage])
    {
        group->function(group->bindings);
    }
    m_InStage = false;
}

// Workers take the parallel bindings while this thread goes through the serial ones, and both are
// finished on return. The walks argument is either 0, which skips the serial loop, or the full
// length of the serial list.
void DirectorManager::EvaluateStageBindings(const uint32_t stage, const size_t walks)
{
    DirectorBindingList& parallel = m_Parallel[stage];
    // A job receives only the manager and an index, so the stage has to be stored before anything
    // is scheduled.
    m_ParallelStage = stage;
    JobFence fence;
    const bool jobs = !parallel.empty() && GetJobQueue() != nullptr;
    if (jobs)
    {
        ScheduleJobForEach(fence, &EvaluateParallelBinding, this, static_cast<uint32_t>(parallel.size()));
    }
    else
    {
        for (DirectorBinding& binding : parallel)
        {
            EvaluateBinding(binding);
        }
    }
    // The walks ahead are fetched while one runs: a root and its frame state three
    // bindings ahead, its flattened walk two ahead, the nodes that walk names and the
    // root's own per-frame data one ahead.
    // The walks of a stage whose nodes stay in a core's cache from frame to frame (going
    // by its last run) fetch only the roots. A walk whose nodes were fetched one binding
    // ahead does not fetch them again; the first one fetches its own.
    DirectorBindingList& serial = m_Serial[stage];
    // The threshold is reached at 4096 records: 4096 times 128 bytes is 512 KiB. The count comes
    // from the stage's previous run, so a first run starts without the wide prefetch.
    const bool prefetch = m_SerialWalkRecords[stage] * kWalkRecordBytes >= kPrefetchedWalkBytes;
    m_PrefetchWalks = prefetch;
    size_t records = 0;
    const bool workers = GetJobQueue() != nullptr;
    // Bindings before this one were found outside a run long enough for the workers.
    size_t runChecked = 0;
    for (size_t i = 0; i < walks; ++i)
    {
        if (serial[i].walkedByCallback)
        {
            continue;
        }
        if (workers && i >= runChecked && serial[i].preparesInJob)
        {
            // Finds the end of the run that starts here. AddGraphState does not set both
            // preparesInJob and walkedByCallback on a binding, so a run holds none that a callback
            // walks.
            size_t end = i + 1;
            while (end < serial.size() && serial[end].preparesInJob)
            {
                ++end;
            }
            // Spares a short run from being scanned again at each of its entries: for one covering
            // 10 to 39, this becomes 40 and entries 11 to 39 skip the search.
            runChecked = end;
            // Two full batches are the minimum: a run of 64 is shared out as two jobs of 32, while
            // one of 63 stays in this loop.
            if (end - i >= 2 * kMinimumWalksPerJob)
            {
                records += EvaluateBindingsInJobs(serial, i, end, prefetch);
                // The job path may have cleared this, and the binding after the run has not had
                // its nodes fetched ahead by this loop.
                m_PrefetchWalks = prefetch;
                // The loop's own increment then lands on end, the first binding after the run.
                i = end - 1;
                continue;
            }
        }
        if (i + 3 < serial.size())
        {
            __builtin_prefetch(serial[i + 3].root);
            __builtin_prefetch(serial[i + 3].state);
        }
        if (prefetch && i + 2 < serial.size())
        {
            PrefetchPlayableWalk(serial[i + 2].root);
        }
        if (prefetch && i + 1 < serial.size() && serial[i + 1].root != nullptr)
        {
            PrefetchPlayableWalkNodes(serial[i + 1].root);
            serial[i + 1].root->PrefetchFrameState();
        }
        EvaluateBinding(serial[i]);
        m_PrefetchWalks = false;
        records += static_cast<size_t>(PlayableWalkRecordCount(serial[i].root));
    }
    // Misfits evaluated below, and walks outside this function, have had nothing fetched ahead, so
    // they fetch their own nodes.
    m_PrefetchWalks = true;
    m_SerialWalkRecords[stage] = records;
    if (jobs)
    {
        // The jobs index into the parallel list, so they must be done before misfits are taken out
        // of it. Without jobs EvaluateBinding has handled those bindings, and it marks no misfits.
        SyncJobFence(fence);
        MoveMisfitsToSerial(stage);
    }
}

// Walks one parallel binding on a worker. The binding travels through the visitor's target pointer
// because the callback is a captureless function.
void DirectorManager::EvaluateParallelBinding(void* const manager, const uint32_t index)
{
    DirectorManager& self = *static_cast<DirectorManager*>(manager);
    DirectorBinding& binding = self.m_Parallel[self.m_ParallelStage][index];
    // A node added after binding may need the main thread: it is skipped here and the
    // whole binding runs again on the main thread.
    PlayableGraphVisitor visitor;
    visitor.followPlayingInputs = true;
    visitor.callback = [](const PlayableFrameData& frame, Playable& node, Playable*, void* target, void*, void*)
    {
        DirectorBinding& misfit = *static_cast<DirectorBinding*>(target);
        // Once one node fails the test, the rest of the walk prepares nothing more. Nodes visited
        // before it have already run and will run again on the main thread.
        if (misfit.needsMainThread || !node.CanPrepareInJob())
        {
            misfit.needsMainThread = true;
            return;
        }
        node.PrepareFrame(frame);
    };
    PlayableFrameData& frame = binding.state->GetFrameData();
    VisitPlayableGraph(visitor, frame, binding.root, nullptr, &binding, nullptr, nullptr, 1.0f);
    // A misfit keeps its old hash, so the repeat on the main thread still notices a changed graph.
    // In this path the player's topology call runs on the worker, unlike in
    // EvaluateBindingsInJobs.
    if (!binding.needsMainThread && visitor.topologyHash != binding.topologyHash)
    {
        frame.m_Flags |= 1u;
        binding.player->OnGraphTopologyChanged(frame, binding.root, binding.outputIndex);
        binding.topologyHash = visitor.topologyHash;
    }
}

// Walks the bindings from first up to but not including end on workers, then applies the results
// on the calling thread. Returns the number of walk records, which feeds the prefetch decision of
// the stage's next run.
size_t DirectorManager::EvaluateBindingsInJobs(DirectorBindingList& serial, const size_t first, const size_t end,
                                               const bool prefetch)
{
    const uint32_t count = static_cast<uint32_t>(end - first);
    m_JobWalks.resize_uninitialized(count);
    // Points into the serial list's storage, so that list must not grow until the pointer is
    // reset. With first at 10, job index 5 means serial[15].
    m_JobWalkBindings = serial.data() + first;
    m_JobWalkPrefetch = prefetch;
    RunJobForEachAndWait(&EvaluateJobBinding, this, count, kMinimumWalksPerJob);
    // The walks touched only their own graphs; what reaches further runs here, in order.
    size_t records = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        DirectorBinding& binding = m_JobWalkBindings[i];
        const JobWalk& walk = m_JobWalks[i];
        if (!walk.walked)
        {
            // The job has already looked at this binding, so its nodes are not fetched again; the
            // caller sets the flag back afterwards.
            m_PrefetchWalks = false;
            EvaluateBinding(binding);
            records += static_cast<size_t>(PlayableWalkRecordCount(binding.root));
            continue;
        }
        records += static_cast<size_t>(walk.records);
        if (walk.topologyHash != binding.topologyHash)
        {
            PlayableFrameData& frame = binding.state->GetFrameData();
            frame.m_Flags |= 1u;
            binding.player->OnGraphTopologyChanged(frame, binding.root, binding.outputIndex);
            binding.topologyHash = walk.topologyHash;
        }
    }
    m_JobWalkBindings = nullptr;
    return records;
}

// Handles one binding and reports through the slot of the same index, so jobs share no written
// data here. Topology changes are only recorded, because the player is called later from the
// waiting thread.
void DirectorManager::EvaluateJobBinding(void* const manager, const uint32_t index)
{
    DirectorManager& self = *static_cast<DirectorManager*>(manager);
    DirectorBinding* const bindings = self.m_JobWalkBindings;
    const size_t count = self.m_JobWalks.size();
    // Fetched ahead as the serial loop does, for the items this job goes on to claim.
    if (self.m_JobWalkPrefetch)
    {
        if (index + 3 < count)
        {
            __builtin_prefetch(bindings[index + 3].root);
            __builtin_prefetch(bindings[index + 3].state);
            __builtin_prefetch(bindings[index + 3].player);
        }
        if (index + 2 < count)
        {
            PrefetchPlayableWalk(bindings[index + 2].root);
        }
        if (index + 1 < count && bindings[index + 1].root != nullptr)
        {
            PrefetchPlayableWalkNodes(bindings[index + 1].root);
            bindings[index + 1].root->PrefetchFrameState();
        }
    }
    JobWalk& result = self.m_JobWalks[index];
    // The results array was resized without initialising it, so the slot must be cleared before
    // the early return below.
    result.walked = false;
    DirectorBinding& binding = bindings[index];
    // Nothing has run yet when the binding is left to the main thread.
    if (!binding.player->CanPrepareBindingInJob(binding.root) || !IsAnimationTreeWalk(binding.root))
    {
        return;
    }
    const PlayableGraphVisitor walk =
        PrepareFrameWalk(binding.state->GetFrameData(), binding.root, self.m_JobWalkPrefetch, false);
    result.topologyHash = walk.topologyHash;
    result.records = PlayableWalkRecordCount(binding.root);
    result.walked = true;
}

// Runs each misfit again on the main thread and moves it to the serial list for good; nothing
// moves it back.
void DirectorManager::MoveMisfitsToSerial(const uint32_t stage)
{
    DirectorBindingList& parallel = m_Parallel[stage];
    size_t i = 0;
    while (i < parallel.size())
    {
        if (!parallel[i].needsMainThread)
        {
            ++i;
            continue;
        }
        // A copy, because its slot is overwritten below. It is evaluated before it is pushed, so
        // the serial entry carries the updated topology hash.
        DirectorBinding binding = parallel[i];
        EvaluateBinding(binding);
        m_Serial[stage].push_back(binding);
        parallel[i] = parallel.back();
        parallel.resize_uninitialized(parallel.size() - 1);
    }
}

// Walks a binding on behalf of a stage callback. The reference must be to the entry in the
// callback's own group, since the new hash is stored there and compared on the next walk.
void DirectorManager::WalkCallbackBinding(DirectorBinding& binding)
{
    PlayableFrameData& frame = binding.state->GetFrameData();
    const PlayableGraphVisitor walk = PrepareFrameWalk(frame, binding.root, true, false);
    if (walk.topologyHash != binding.topologyHash)
    {
        ApplyCallbackWalk(binding, walk.topologyHash);
    }
}

// Leaves the binding unchanged and reports the hash instead; the caller compares it and passes a
// changed one to ApplyCallbackWalk. On false nothing has been walked and topologyHash is not
// written.
bool DirectorManager::WalkCallbackBindingInJob(const DirectorBinding& binding, const bool prefetchNodes,
                                               uint64_t& topologyHash)
{
    if (!CanWalkCallbackBindingInJob(binding))
    {
        return false;
    }
    topologyHash = PrepareFrameWalk(binding.state->GetFrameData(), binding.root, prefetchNodes, false).topologyHash;
    return true;
}

bool DirectorManager::CanWalkCallbackBindingInJob(const DirectorBinding& binding)
{
    return binding.player->CanPrepareBindingInJob(binding.root) && IsAnimationTreeWalk(binding.root);
}

// Does not repeat the test of CanWalkCallbackBindingInJob. It sets startPrepared for the root and
// fetches no nodes ahead.
uint64_t DirectorManager::WalkPreparedBindingInJob(const DirectorBinding& binding)
{
    return PrepareFrameWalk(binding.state->GetFrameData(), binding.root, false, false, true).topologyHash;
}

// Does not compare hashes itself: it should be called only when the walk's hash differs from the
// binding's, or the player is told of a change that did not happen.
void DirectorManager::ApplyCallbackWalk(DirectorBinding& binding, const uint64_t topologyHash)
{
    PlayableFrameData& frame = binding.state->GetFrameData();
    frame.m_Flags |= 1u;
    binding.player->OnGraphTopologyChanged(frame, binding.root, binding.outputIndex);
    binding.topologyHash = topologyHash;
}

void DirectorManager::EvaluateBinding(DirectorBinding& binding)
{
    PlayableFrameData& frame = binding.state->GetFrameData();
    // Eligibility is decided when the graph is bound: the frame's walk does not ask it.
    const PlayableGraphVisitor walk = PrepareFrameWalk(frame, binding.root, m_PrefetchWalks, false);
    if (walk.topologyHash != binding.topologyHash)
    {
        // The flag is raised before the player is called, so the player sees it in the frame data,
        // and it stays set until the next Advance. Storing the new hash makes each change reported
        // once.
        frame.m_Flags |= 1u;
        binding.player->OnGraphTopologyChanged(frame, binding.root, binding.outputIndex);
        binding.topologyHash = walk.topologyHash;
    }
}

void DirectorManager::Register(DirectorGraphState* const state)
{
    if (m_InStage)
    {
        PushPointer(*m_PendingRegistrations, state);
        return;
    }
    AddGraphState(state);
}

// Queued even outside a stage. Until the next drain the state stays in the lists and goes on being
// advanced, so its players and roots must remain valid that long.
void DirectorManager::QueueUnregister(DirectorGraphState* const state)
{
    PushPointer(*m_PendingRemovals, state);
}

// The queue is a stack, so states come out in reverse: if A and then B were registered, B is added
// first.
void DirectorManager::ProcessPendingRegistrations()
{
    while (void* const state = PopPointer(*m_PendingRegistrations))
    {
        AddGraphState(static_cast<DirectorGraphState*>(state));
    }
}

void DirectorManager::ProcessPendingRemovals()
{
    while (void* const pointer = PopPointer(*m_PendingRemovals))
    {
        DirectorGraphState* const state = static_cast<DirectorGraphState*>(pointer);
        // The state must leave the lists before it is deleted, or its bindings would point to
        // freed memory.
        RemoveGraphState(state);
        if (state->IsStopping())
        {
            DeleteWithLabel(state, MemoryLabel::Director);
        }
    }
}

// Only states of the kDirectorFixedUpdate stage join the fixed-time list; those of any other stage
// join the frame-time list. Each binding then goes into the parallel or serial list of its stage,
// and a copy goes into the group of every callback its player registers.
void DirectorManager::AddGraphState(DirectorGraphState* const state)
{
    ++s_BindingListEpoch;
    (state->GetStage() == kDirectorFixedUpdate ? m_FixedTimeStates : m_FrameTimeStates).push_back(state);
    const uint32_t stage = state->GetStage();
    for (size_t j = 0; j < state->GetBindingCount(); ++j)
    {
        DirectorPlayer* const player = state->GetPlayer(j);
        // A graph of the state's alone, whose player lets its walks run on workers.
        const bool alone = state->GetBindingCount() == 1;
        // Bindings of one state share its frame data, so a state with several bindings is not
        // offered for these job walks.
        const bool preparesInJob = alone && player->MayPrepareBindingInJob(state->GetRoot(j));
        DirectorPlayer::StageCallbackList callbacks(MemoryLabel::TempAlloc);
        player->RegisterStageCallbacks(callbacks);
        const DirectorStageFunction walking = alone ? player->GetWalkingStageCallback(state->GetRoot(j)) : nullptr;
        bool stageCallback = false;
        // The walking callback counts only if it is registered for the state's own stage.
        // Otherwise the serial loop would skip the graph and no callback would walk it in that
        // stage.
        for (const DirectorPlayer::StageCallback& callback : callbacks)
        {
            stageCallback = stageCallback || (callback.function == walking && callback.stage == stage);
        }
        const bool jobEligible = state->GetFrameData().m_JobEligible;
        const bool walkedByCallback = !jobEligible && walking != nullptr && stageCallback;
        const DirectorBinding binding{state,
                                      player,
                                      state->GetOutputIndex(j),
                                      state->GetRoot(j),
                                      state->GetTopologyHash(j),
                                      false,
                                      preparesInJob && !walkedByCallback,
                                      walkedByCallback};
        (jobEligible ? m_Parallel[stage] : m_Serial[stage]).push_back(binding);
        // RunStage compares this count with the serial list's length. With 5 of 5 walked by
        // callbacks the serial loop is not entered; with 4 of 5 it runs and skips those four.
        m_CallbackWalks[stage] += walkedByCallback ? 1 : 0;

        // Cleared after the first match, so a callback registered twice for the stage still walks
        // the graph once.
        bool walker = walkedByCallback;
        for (const DirectorPlayer::StageCallback& callback : callbacks)
        {
            const DirectorStageFunction function = callback.function;
            const uint32_t callbackStage = callback.stage;
            dynamic_array<DirectorStageCallback*>& groups = m_StageCallbacks[callbackStage];
            DirectorStageCallback* group = nullptr;
            // Bindings are grouped by function, so each function is called once per stage with all
            // its bindings. A group is created only when none matches, so there is at most one per
            // function.
            for (DirectorStageCallback* const candidate : groups)
            {
                group = candidate->function == function ? candidate : group;
            }
            if (group == nullptr)
            {
                void* const memory = NewWithLabel(sizeof(DirectorStageCallback), MemoryLabel::Director,
                                                  alignof(DirectorStageCallback), __FILE__, __LINE__);
                group = ::new (memory) DirectorStageCallback{function, DirectorBindingList(MemoryLabel::Director)};
                groups.push_back(group);
            }
            // The walking callback takes the binding with the hash it was bound with.
            const bool walks = walker && function == walking && callbackStage == stage;
            walker = walker && !walks;
            group->bindings.push_back(DirectorBinding{state, player, binding.outputIndex, binding.root,
                                                      walks ? binding.topologyHash : 0, false, false, walks});
        }
    }
}

// Takes the state out of every list but does not delete it. A state that is not registered returns
// early, so calling this twice does no harm.
void DirectorManager::RemoveGraphState(DirectorGraphState* const state)
{
    const bool wasFrameTime = RemoveSwapped(m_FrameTimeStates, state);
    const bool wasFixedTime = RemoveSwapped(m_FixedTimeStates, state);
    if (!wasFrameTime && !wasFixedTime)
    {
        return;
    }
    ++s_BindingListEpoch;
    RemoveBindingsOf(m_Parallel[state->GetStage()], state);
    RemoveBindingsOf(m_Serial[state->GetStage()], state);
    // Counted afresh because RemoveBindingsOf does not report what it removed.
    size_t callbackWalks = 0;
    for (const DirectorBinding& binding : m_Serial[state->GetStage()])
    {
        callbackWalks += binding.walkedByCallback ? 1 : 0;
    }
    m_CallbackWalks[state->GetStage()] = callbackWalks;
    // All stages are searched, since a player may register callbacks for stages other than the
    // state's own.
    for (dynamic_array<DirectorStageCallback*>& groups : m_StageCallbacks)
    {
        for (DirectorStageCallback* const group : groups)
        {
            RemoveBindingsOf(group->bindings, state);
        }
    }
}

// Drops a frame-time state only when all its bindings belong to this player: players [P, P] match
// P, [P, Q] do not, and a state without bindings stays.
void DirectorManager::RemovePlayer(const DirectorPlayer* const player)
{
    size_t i = 0;
    while (i < m_FrameTimeStates.size())
    {
        DirectorGraphState* const state = m_FrameTimeStates[i];
        bool onlyThisPlayer = state->GetBindingCount() > 0;
        for (size_t j = 0; j < state->GetBindingCount(); ++j)
        {
            onlyThisPlayer = onlyThisPlayer && state->GetPlayer(j) == player;
        }
        if (onlyThisPlayer)
        {
            RemoveGraphState(state); // swaps the last state into i
            continue;
        }
        ++i;
    }
}

// Returns a one-based index, or -1 for a class that overrides none of the four methods. Both
// results are cached, so the method search runs once per class until the next Flush.
int16_t DirectorManager::GetCallbackSetIndex(const ScriptingClass klass)
{
    const auto cached = m_CallbackSetCache.find(klass);
    if (cached != m_CallbackSetCache.end())
    {
        return cached->second;
    }
    // The class itself is the cache key; its base classes are searched up to the
    // managed Playable base, whose own empty methods do not count.
    const ScriptingClass stop = GetCoreScriptingClasses().playable;
    ManagedPlayableCallbacks callbacks;
    callbacks.prepareFrame = ScriptingFindMethodBelow("PrepareFrame", klass, stop);
    callbacks.processFrame = ScriptingFindMethodBelow("ProcessFrame", klass, stop);
    callbacks.onSetTime = ScriptingFindMethodBelow("OnSetTime", klass, stop);
    callbacks.onSetPlayState = ScriptingFindMethodBelow("OnSetPlayState", klass, stop);
    int16_t index = -1;
    if (!callbacks.prepareFrame.IsNull() || !callbacks.processFrame.IsNull() || !callbacks.onSetTime.IsNull() ||
        !callbacks.onSetPlayState.IsNull())
    {
        m_CallbackSets.push_back(callbacks);
        // Read after the push, so the first set gets index 1, stored at position 0.
        index = static_cast<int16_t>(m_CallbackSets.size());
    }
    m_CallbackSetCache[klass] = index;
    return index;
}

// Gives null for -1, 0 and indices past the end. The pointer goes into a growing array, so it
// should not be kept across GetCallbackSetIndex or Flush.
const ManagedPlayableCallbacks* DirectorManager::GetCallbackSet(const int16_t index) const
{
    return index >= 1 && static_cast<size_t>(index) <= m_CallbackSets.size() ? &m_CallbackSets[index - 1] : nullptr;
}

void DirectorManager::QueueNewPlayable(Playable* const playable)
{
    PushPointer(*m_CreatedPlayables, playable);
}

void DirectorManager::QueueDestroyPlayable(Playable* const playable)
{
    PushPointer(*m_DestroyedPlayables, playable);
}

void DirectorManager::ProcessPlayableQueues()
{
    // Created nodes are taken first: a node created and destroyed since the last drain is listed,
    // then removed. Reversed, a destroyed node would end up in the live list.
    while (void* const created = PopPointer(*m_CreatedPlayables))
    {
        m_LivePlayables.push_back(static_cast<Playable*>(created));
    }
    while (void* const destroyed = PopPointer(*m_DestroyedPlayables))
    {
        Playable* const playable = static_cast<Playable*>(destroyed);
        RemoveSwapped(m_LivePlayables, playable);
        Playable::Destroy(playable);
    }
}

void DirectorManager::Flush()
{
    // Cache and sets are cleared together, because a cached index would otherwise refer to a set
    // that is gone.
    m_CallbackSetCache.clear();
    m_CallbackSets.clear();
    // Brings newly created nodes into the live list, so the loop below reaches them too.
    ProcessPlayableQueues();
    for (Playable* const playable : m_LivePlayables)
    {
        ReleasePlayableFromManaged(playable);
        // Queued rather than destroyed here, because destroying takes the node out of the list
        // being iterated. The second drain does both.
        QueueDestroyPlayable(playable);
    }
    ProcessPlayableQueues();
}

void DirectorManager::Shutdown()
{
    // States already stopped are removed first, so their players are not called below.
    ProcessPendingRemovals();
    for (const dynamic_array<DirectorGraphState*>* const states : {&m_FrameTimeStates, &m_FixedTimeStates})
    {
        for (DirectorGraphState* const state : *states)
        {
            for (size_t j = 0; j < state->GetBindingCount(); ++j)
            {
                // Called once per binding, so a player bound twice hears it twice. The nodes still
                // exist at this point, as Flush comes last.
                state->GetPlayer(j)->OnDirectorShutdown();
            }
        }
    }
    Flush();
}

// The first id is 1, because fetch_add returns the old value. Relaxed order is enough: the counter
// only has to hand out distinct numbers and guards no other data.
int32_t GenerateDirectorUniqueId()
{
    return s_UniqueId.fetch_add(1, std::memory_order_relaxed) + 1;
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_Manager;
}

// Valid only between CreateDirectorManager and DestroyDirectorManager; code that may run outside
// that span uses the pointer version and tests it.
DirectorManager& GetDirectorManager()
{
    return *s_Manager;
}

// A second call keeps the existing manager.
void CreateDirectorManager()
{
    if (s_Manager != nullptr)
    {
        return;
    }
    GetPlayableConnectionPool();
    void* const memory = NewWithLabel(sizeof(DirectorManager), MemoryLabel::Director, 16, __FILE__, __LINE__);
    s_Manager = ::new (memory) DirectorManager();
}

void DestroyDirectorManager()
{
    if (s_Manager == nullptr)
    {
        return;
    }
    // The global stays set until the manager is deleted, so players called during shutdown can
    // still reach it.
    s_Manager->Shutdown();
    DeleteWithLabel(s_Manager, MemoryLabel::Director);
    s_Manager = nullptr;
    // Every managed node is gone; the pooled records go with the manager.
    GetPlayableConnectionPool().Destroy();
}
