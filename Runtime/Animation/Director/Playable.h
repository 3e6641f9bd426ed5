#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "Runtime/Animation/Director/PlayableConnectionPool.h"
#include "Runtime/Mono/ScriptingTypes.h"

// A node of a playable graph: weighted input ports naming its children and one output
// port naming its parent (or the marker of a root bound to a player). Nodes come from
// managed code, with a managed object behind them, or natively as animation playables.
// Every connection call advances the node's version, which the traversal's topology
// hash follows. Nodes are created, connected and destroyed on the main thread.
struct ManagedPlayableCallbacks;
struct PlayableFrameData;
struct PlayableFrameInfo;
struct PlayableFields;
struct PlayableGraphVisitor;
struct PlayableWalkCache;

// Written into output port 0 of a graph's root by the player that binds it; every
// accessor reads it as no node.
Playable* const kPlayableBoundToPlayer = reinterpret_cast<Playable*>(2);

constexpr int32_t kPlayStatePlaying = 1;

class Playable
{
public:
    // A node of a managed object (null for a native node): playing, one empty output.
    explicit Playable(ScriptingObject managed = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // Under the Director label. A managed object's node is queued with the director
    // (when there is one) and gets the managed class's frame callbacks. Destroy releases
    // the node at once: its resources, then the neighbours' ports naming it, then the
    // node; the director destroys managed nodes through its queue.
    static Playable* Create(ScriptingObject managed);
    static void Destroy(Playable* playable);

    // Animation nodes (native pose producers) answer true: a flag their base sets, read
    // without a call.
    bool IsAnimationPlayable() const { return m_IsAnimationNode; }
    // Only nodes without managed frame callbacks may prepare on a worker.
    virtual bool CanPrepareInJob() const { return m_CallbackSetIndex == -1; }
    virtual void PrepareFrame(const PlayableFrameData& frame);
    // For a PrepareFrame soon after: starts fetching the node's own data it reads beyond the
    // node's first line. Nothing by default.
    virtual void PrefetchFrameState() const {}
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(int32_t state);
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void PropagateToInputs(void* first, void* second);
    virtual void ProcessFrame(int32_t outputIndex, const PlayableFrameData& frame, void* player);
    virtual void ReleaseResources();
    // Port -1 appends an input; an existing port is overwritten (its weight kept).
    virtual bool SetInputConnection(Playable* node, int32_t port);
    // Port -1 is port 0; a taken port or one past the outputs is refused with a message.
    virtual bool SetOutputConnection(Playable* node, int32_t port);

    // The target's input first, then the source's output. A connection that would close
    // a cycle (source is target or one of its ancestors) is refused.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    void DisconnectInput(int32_t port);
    // Every input disconnected; a fresh record keeps one empty output port.
    void ClearInputs();
    // Ignored for a negative weight or a port outside the inputs. An unchanged weight is
    // not stored again, so that the port's line stays shared with the threads reading it.
    void SetInputWeight(const int32_t port, const float weight)
    {
        if (!(weight < 0.0f) && static_cast<uint32_t>(port) < m_InputCount &&
            std::bit_cast<uint32_t>(m_InputPorts[port].weight) != std::bit_cast<uint32_t>(weight))
        {
            // A walk passes a port by unless its weight's bits, read as a signed integer, are positive.
            if ((std::bit_cast<int32_t>(m_InputPorts[port].weight) >= 1) != (std::bit_cast<int32_t>(weight) >= 1))
                AdvanceWalkVisitEpoch();
            TellWatchersOfChange();
            m_InputPorts[port].weight = weight;
        }
    }
    // From now on, before one of the node's input weights changes (or what a derived node tells
    // of), the node and then its ancestors are told (TakeWatchedChange) until one takes it.
    void WatchChanges() { m_Watched = true; }
    // -1 for a port outside the inputs.
    float GetInputWeight(const int32_t port) const
    {
        return static_cast<uint32_t>(port) < m_InputCount ? m_InputPorts[port].weight : -1.0f;
    }

    int32_t GetInputCount() const { return static_cast<int32_t>(m_InputCount); }
    // The input ports in port order, GetInputCount of them: read in place by walks.
    const PlayablePort* GetInputPorts() const { return m_InputPorts; }
    int32_t GetOutputCount() const { return static_cast<int32_t>(m_Connections->outputs.size()); }
    // Null for an index outside the ports, an empty port or the bound marker.
    Playable* GetInput(const int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= m_InputCount)
            return nullptr;
        Playable* const node = m_InputPorts[index].node;
        return node != kPlayableBoundToPlayer ? node : nullptr;
    }
    Playable* GetOutput(int32_t index) const;
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    ScriptingObject GetManaged() const { return m_Managed; }
    // Clears the managed object's link when it lets go of the node.
    void DetachManaged() { m_Managed = nullptr; }
    uint64_t GetVersion() const { return m_Version; }
    // Whether PrepareFrame calls the managed class (the base's does nothing otherwise).
    bool HasManagedFrameCallbacks() const { return m_CallbackSetIndex >= 1; }

protected:
    // A watched node at or below this one is about to change: true when this node takes the
    // change, so that no ancestor is told.
    virtual bool TakeWatchedChange() { return false; }
    void TellWatchersOfChange()
    {
        if (m_Watched)
            TellWatchers();
    }
    void SetCallbackSetIndex(const int16_t index) { m_CallbackSetIndex = index; }
    void MarkAnimationNode() { m_IsAnimationNode = true; }

private:
    friend struct PlayableFields;
    static void AdvanceWalkVisitEpoch();
    [[gnu::noinline]] void TellWatchers();
    friend void PrefetchPlayableWalk(const Playable* node);
    friend void PrefetchPlayableWalkNodes(const Playable* node);
    friend int32_t PlayableWalkRecordCount(const Playable* node);
    friend bool IsAnimationTreeWalk(Playable* node);
    // The nodes the last flattened walk from node named (0 before one).
    int32_t PlayableWalkRecordCount(const Playable* node);
    friend void VisitPlayableGraph(PlayableGraphVisitor& visitor, const PlayableFrameData& frame, Playable* node,
                                   Playable* parent, void* a, void* b, void* c, float weight);

    // The managed class's callbacks, looked up once (index 0 resolves first).
    const ManagedPlayableCallbacks* ResolveCallbacks();
    void InvokeManaged(ScriptingMethod method, const PlayableFrameInfo* info, ScriptingObject playerData,
                       bool withPlayerData, const float* time, const int32_t* state);
    bool IsAncestorOrSelf(const Playable* node) const;
    void ForgetNeighbours();
    // After this node's ports or version changed: the flattened walks of every graph
    // containing it (this node and its ancestors) are rebuilt before their next use.
    void InvalidateWalks();
    // After the record or its input count changed.
    void SyncInputView()
    {
        m_InputPorts = m_Connections->inputs.data();
        m_InputCount = static_cast<uint32_t>(m_Connections->inputs.size());
    }

    // What a walk reads of every node it reaches (besides the vtable), then of its start
    // node, kept together at the front.
    uint64_t m_Version = 1;
    int32_t m_PlayState = kPlayStatePlaying;
    // -1: no managed frame callbacks (native nodes); 0: not resolved yet; 1 or more:
    // the managed class's callbacks.
    int16_t m_CallbackSetIndex = -1;
    bool m_IsAnimationNode = false;
    bool m_Watched = false;
    // The flattened form of the subtree, made by the first walk starting at this node.
    PlayableWalkCache* m_WalkCache = nullptr;
    // The record's input ports seen from the node; the input accessors go through it, so
    // the record itself stays unread.
    PlayablePort* m_InputPorts = nullptr;
    uint32_t m_InputCount = 0;
    ScriptingGCHandle m_GCHandle = kScriptingGCHandleNone;
    ScriptingObject m_Managed;
    PlayableConnections* m_Connections;
};

// The managed object's node, or null (a null object, the marker).
ScriptingObject GetPlayableScriptingObject(const Playable* playable);

// A depth-first walk with a callback before the children and a topology hash after
// them. With followPlayingInputs, playing children are walked whatever their weight.
// A walk keeps the subtree below its start node as a flat array of node records, made
// again after any connection call; weights and play states are
// read as the walk reaches them. A callback changing the subtree's connections leaves
// the rest of that walk to the linked nodes. One thread at a time walks a graph (the
// callbacks change its nodes).
struct PlayableGraphVisitor
{
    using Callback = void (*)(const PlayableFrameData& frame, Playable& node, Playable* parent, void* a, void* b,
                              void* c);

    Callback callback = nullptr;
    bool allCanPrepareInJob = true;
    uint64_t topologyHash = 0;
    bool followPlayingInputs = false;
    // A flattened walk fetches all its nodes and ports at its start, so their misses overlap.
    bool prefetchNodes = true;
    // Off, the walk asks no node CanPrepareInJob and allCanPrepareInJob comes back false.
    bool askJobEligibility = true;
    // A PrepareFrame walk whose start node has prepared its frame already: the rest of the
    // walk, with the same hash.
    bool startPrepared = false;
};

// The callback of the PrepareFrame walks: the node's PrepareFrame.
void CallPlayablePrepareFrame(const PlayableFrameData& frame, Playable& node, Playable* parent, void* a, void* b,
                              void* c);

// For a walk from node soon after: start fetching its flattened form, then (once that
// has arrived) the nodes and ports it names.
void PrefetchPlayableWalk(const Playable* node);
void PrefetchPlayableWalkNodes(const Playable* node);

// Whether the walk from node (flattened first when it is not) reaches animation nodes
// alone, each with one output: a tree that runs no managed code and that no other root's
// walk reaches. False while a walk from node runs.
bool IsAnimationTreeWalk(Playable* node);

// Advanced by every connection call and node destruction. Read inline, as the memory epoch:
// every settled Animator's frame asks it.
inline std::atomic<uint64_t> g_ConnectionEpoch{1};
inline uint64_t PlayableConnectionEpoch()
{
    return g_ConnectionEpoch.load(std::memory_order_relaxed);
}

// Advanced whenever a node's play state is set or a port's weight turns positive or stops
// being so. While it and the connections stand, a walk reaches the nodes the last one did.
inline std::atomic<uint64_t> g_WalkVisitEpoch{1};
inline uint64_t WalkVisitEpoch()
{
    return g_WalkVisitEpoch.load(std::memory_order_relaxed);
}

// The root call passes a null parent and weight 1; a, b and c reach every callback.
void VisitPlayableGraph(PlayableGraphVisitor& visitor, const PlayableFrameData& frame, Playable* node, Playable* parent,
                        void* a, void* b, void* c, float weight);
