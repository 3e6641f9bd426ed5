#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

class AtomicStack;
class DirectorPlayer;
class Playable;

// Where in the frame a graph's bindings are evaluated.
enum DirectorStage : uint32_t
{
    kDirectorFixedUpdate = 0,
    kDirectorFixedUpdateEnd = 1,
    kDirectorUpdate = 2,
    kDirectorPreLateUpdate = 3,
    kDirectorPreLateUpdateEnd = 4,
    kDirectorPostLateUpdate = 5,
    kDirectorPreRender = 6,
    kDirectorStageCount = 7,
};

// 0 and 1 advance by the frame's delta, 2 by the unscaled real-time delta, 3 manually.
enum DirectorTimeUpdateMode : uint32_t
{
    kDirectorGameTime = 1,
    kDirectorUnscaledGameTime = 2,
    kDirectorManualTime = 3,
};

class DirectorGraphState;

struct DirectorBinding
{
    DirectorGraphState* state;
    DirectorPlayer* player;
    int32_t outputIndex;
    Playable* root;
    uint64_t topologyHash; // the last hash the evaluation saw
    // Set by a job walk that met a node which cannot prepare on a worker.
    bool needsMainThread;
    // A serial binding whose player lets its walks run on workers, beside the serial
    // bindings next to it that let theirs.
    bool preparesInJob = false;
    // Set on a serial binding and its copy in the player's callback at the graph's stage when
    // that callback makes the binding's PrepareFrame walk itself
    // (DirectorPlayer::GetWalkingStageCallback): the stage's own walks pass it by, and the
    // callback's copy keeps the topology hash (WalkCallbackBinding).
    bool walkedByCallback = false;
};

using DirectorBindingList = dynamic_array<DirectorBinding>;
using DirectorStageFunction = void (*)(DirectorBindingList& bindings);

struct DirectorStageCallback
{
    DirectorStageFunction function;
    DirectorBindingList bindings;
};

// The local time and bindings of one played graph. Its time update mode and the frame
// data's advanced part share its first cache line: a time advance reads and writes that
// line alone.
class alignas(64) DirectorGraphState
{
public:
    DirectorGraphState();
    ~DirectorGraphState();

    void Advance(double delta);
    // With the time manager's scale as read for a pass over many states.
    void Advance(double delta, float timeScale);
    void SetTime(double time);
    double GetTime() const { return m_FrameData.m_Time; }
    // Binds root to the player: the root's output names the player's marker, and the
    // binding walk decides job eligibility and the first topology hash.
    void Bind(Playable* root, DirectorPlayer* player, int32_t outputIndex, ScriptingObject playerData);
    void Start();
    // True when the manager took the state's removal and frees it at its next stage;
    // otherwise the caller frees it.
    bool Stop();
    void SetTimeUpdateMode(uint32_t mode);
    uint32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Only while not started.
    void SetStage(uint32_t stage);
    uint32_t GetStage() const { return m_Stage; }
    bool IsStarted() const { return m_Started; }
    bool IsStopping() const { return m_Stopping; }
    PlayableFrameData& GetFrameData() { return m_FrameData; }
    const PlayableFrameData& GetFrameData() const { return m_FrameData; }
    size_t GetBindingCount() const { return m_Players.size(); }
    DirectorPlayer* GetPlayer(const size_t index) const { return m_Players[index]; }
    Playable* GetRoot(const size_t index) const { return m_Roots[index]; }
    int32_t GetOutputIndex(const size_t index) const { return m_OutputIndices[index]; }
    uint64_t GetTopologyHash(const size_t index) const { return m_TopologyHashes[index]; }

private:
    uint32_t m_TimeUpdateMode = kDirectorGameTime;
    PlayableFrameData m_FrameData;
    dynamic_array<DirectorPlayer*> m_Players;
    dynamic_array<Playable*> m_Roots;
    dynamic_array<uint64_t> m_TopologyHashes;
    dynamic_array<int32_t> m_OutputIndices;
    uint32_t m_Stage = kDirectorUpdate;
    bool m_Started = false;
    bool m_Stopping = false;
    ScriptingGCHandle m_PlayerDataHandle = kScriptingGCHandleNone;
};

// The four frame callbacks of one managed playable class; null where it has none.
struct ManagedPlayableCallbacks
{
    ScriptingMethod prepareFrame;
    ScriptingMethod processFrame;
    ScriptingMethod onSetTime;
    ScriptingMethod onSetPlayState;
};

// Advances every played graph's time and evaluates its bindings at fixed points of the
// player loop; keeps the managed playable callbacks and the queues through which
// managed playables are created and destroyed. Main thread, except the parallel parts
// of the time advance and of the job-eligible evaluations.
class DirectorManager
{
public:
    DirectorManager();
    virtual ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    void AdvanceFrameTimePlayers();
    void AdvanceFixedTimePlayers();
    void RunStage(uint32_t stage);

    // At once when no stage runs, else at the start of the next stage.
    void Register(DirectorGraphState* state);
    void QueueUnregister(DirectorGraphState* state);
    void RemoveGraphState(DirectorGraphState* state);
    // Frame-time states that play only this player leave at once.
    void RemovePlayer(const DirectorPlayer* player);

    // -1: the class defines none of the callbacks; else the 1-based set.
    int16_t GetCallbackSetIndex(ScriptingClass klass);
    const ManagedPlayableCallbacks* GetCallbackSet(int16_t index) const;
    void QueueNewPlayable(Playable* playable);
    void QueueDestroyPlayable(Playable* playable);

    // Every managed playable destroyed, the callback cache forgotten.
    void Flush();
    void Shutdown();

    // The PrepareFrame walk of a binding its stage callback walks (walkedByCallback), as the
    // stage's own walks make it: on the main thread, a topology change told to the player.
    static void WalkCallbackBinding(DirectorBinding& binding);
    // The same walk on a worker, with the nodes fetched at its start or not: false, nothing
    // walked, when it must run on the main thread. The topology hash it found is left for
    // the main thread (ApplyCallbackWalk) when it differs from the binding's.
    static bool WalkCallbackBindingInJob(const DirectorBinding& binding, bool prefetchNodes, uint64_t& topologyHash);
    // Whether WalkCallbackBindingInJob would walk the binding on a worker.
    static bool CanWalkCallbackBindingInJob(const DirectorBinding& binding);
    // The rest of that walk once its start node has prepared its frame; the topology hash.
    static uint64_t WalkPreparedBindingInJob(const DirectorBinding& binding);
    // On the main thread after a job walk whose hash differs: the change told to the player.
    static void ApplyCallbackWalk(DirectorBinding& binding, uint64_t topologyHash);

    // Advanced whenever a graph state's bindings join or leave the stage lists and their
    // callbacks' lists.
    static uint64_t GetBindingListEpoch() { return s_BindingListEpoch; }

    bool IsInStage() const { return m_InStage; }
    size_t GetLivePlayableCount() const { return m_LivePlayables.size(); }
    const DirectorBindingList& GetBindings(const uint32_t stage, const bool parallel) const
    {
        return parallel ? m_Parallel[stage] : m_Serial[stage];
    }

private:
    void AddGraphState(DirectorGraphState* state);
    void ProcessPendingRegistrations();
    void ProcessPendingRemovals();
    void ProcessPlayableQueues();
    void EvaluateBinding(DirectorBinding& binding);
    // A stage's parallel bindings in a job beside its serial walks [0, walks), then the
    // bindings the job left to the main thread.
    void EvaluateStageBindings(uint32_t stage, size_t walks);
    static void EvaluateParallelBinding(void* manager, uint32_t index);
    // Bindings whose job walk met a node that must prepare on the main thread run
    // again here and move to the serial list.
    void MoveMisfitsToSerial(uint32_t stage);
    // The walks of serial bindings [first, end), each of which prepares in a job, on the
    // workers; then, in order, the topology changes they found and the walks left to the
    // main thread. Returns the nodes the walks named.
    size_t EvaluateBindingsInJobs(DirectorBindingList& serial, size_t first, size_t end, bool prefetch);
    static void EvaluateJobBinding(void* manager, uint32_t index);

    inline static uint64_t s_BindingListEpoch = 1;
    DirectorBindingList m_Parallel[kDirectorStageCount];
    DirectorBindingList m_Serial[kDirectorStageCount];
    dynamic_array<DirectorStageCallback*> m_StageCallbacks[kDirectorStageCount];
    dynamic_array<DirectorGraphState*> m_FrameTimeStates;
    dynamic_array<DirectorGraphState*> m_FixedTimeStates;
    std::map<ScriptingClass, int16_t> m_CallbackSetCache;
    dynamic_array<ManagedPlayableCallbacks> m_CallbackSets;
    bool m_InStage = false;
    dynamic_array<Playable*> m_LivePlayables;
    AtomicStack* m_PendingRegistrations;
    AtomicStack* m_PendingRemovals;
    AtomicStack* m_CreatedPlayables;
    AtomicStack* m_DestroyedPlayables;
    uint32_t m_ParallelStage = 0;
    // Per stage, the nodes its serial walks named in its last run: the size that decides
    // whether the walks are fetched ahead.
    size_t m_SerialWalkRecords[kDirectorStageCount] = {};
    // Per stage, the serial bindings walked by their callbacks: a stage holding only those
    // skips its walk loop.
    size_t m_CallbackWalks[kDirectorStageCount] = {};
    bool m_PrefetchWalks = true;
    // What the job walks of EvaluateBindingsInJobs work on.
    struct JobWalk
    {
        uint64_t topologyHash;
        int32_t records;
        bool walked;
    };
    dynamic_array<JobWalk> m_JobWalks{MemoryLabel::Director};
    DirectorBinding* m_JobWalkBindings = nullptr;
    bool m_JobWalkPrefetch = false;
};

// The managed playable API's identifiers: 1, 2, 3, ... across all callers.
int32_t GenerateDirectorUniqueId();

// The process-wide manager: created with the animation module, which installs its
// player-loop hooks and scene callbacks; null before and after.
DirectorManager* GetDirectorManagerPtr();
DirectorManager& GetDirectorManager();
void CreateDirectorManager();
void DestroyDirectorManager();
