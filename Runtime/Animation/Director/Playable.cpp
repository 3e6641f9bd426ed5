#include "Runtime/Animation/Director/Playable.h"

#include <atomic>
#include <cstring>
#include <new>
#include <typeinfo>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
bool IsNode(const Playable* const node)
{
    return node != nullptr && node != kPlayableBoundToPlayer;
}

uint64_t RotateLeftOne(const uint64_t value)
{
    return (value << 1) | (value >> 63);
}

PlayableFrameInfo FrameInfoOf(const PlayableFrameData& frame)
{
    PlayableFrameInfo info{};
    info.m_UpdateId = frame.m_UpdateId;
    info.m_Time = frame.m_Time;
    info.m_LastTime = frame.m_LastTime;
    info.m_TimeScale = frame.m_TimeScale;
    return info;
}

int32_t BitsOf(const float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint64_t HashTermOf(const Playable& node)
{
    return RotateLeftOne(node.GetVersion() * 0x106689d45497fdb5ull);
}

// Advanced by every connection call and node destruction: a flattened walk made at
// another value may name ports, nodes or versions that are gone.
void AdvanceConnectionEpoch()
{
    g_ConnectionEpoch.fetch_add(1, std::memory_order_relaxed);
}

uint64_t ConnectionEpoch()
{
    return g_ConnectionEpoch.load(std::memory_order_relaxed);
}
} // namespace

void Playable::AdvanceWalkVisitEpoch()
{
    g_WalkVisitEpoch.fetch_add(1, std::memory_order_relaxed);
}

void Playable::TellWatchers()
{
    for (Playable* node = this; node != nullptr; node = node->GetOutput(0))
    {
        if (node->TakeWatchedChange())
            return;
    }
}

// The fields the walk reads in place of the base class's virtual getters.
struct PlayableFields
{
    static int32_t PlayState(const Playable& node) { return node.m_PlayState; }
    static int16_t CallbackSetIndex(const Playable& node) { return node.m_CallbackSetIndex; }
};

// One node of a flattened subtree, in walk order (parents before children, inputs in
// port order). Every linked child is listed, whatever its weight or play state.
struct PlayableWalkRecord
{
    Playable* node;
    const float* weight; // of the parent's input port naming the node; null for the start
    int32_t parent;      // record index; -1 for the start
    uint32_t end : 31;   // one past the subtree's last record
    // The node is a Playable itself, not of a derived class: its play state, job
    // eligibility and PrepareFrame are the base class's, read from its fields.
    uint32_t plain : 1;
};
static_assert(sizeof(PlayableWalkRecord) == 24, "a record is three words");

// What only a walk whose connections change midway reads, beside each record.
struct PlayableWalkLinks
{
    uint64_t hashTerm;          // what the walk took into the hash for the node
    const PlayablePort* inputs; // the node's input ports when the record was made
    uint32_t inputCount;
    int32_t portIndex; // of the record's port in the parent's inputs
};

// One block: this header, then capacity records, links and weights. The weights are
// what the walk in progress reached the nodes with, for subtrees too large for the
// walk's own buffer.
struct PlayableWalkCache
{
    uint64_t epoch;
    int32_t count;
    int32_t capacity;
    // Set while a walk over these records runs: a walk from the same node started by one
    // of its callbacks follows the links, so the records stay as the first walk read them.
    bool inUse;
    // Every node is an animation node with one output: no managed code runs in the walk and
    // no other walk reaches the nodes.
    bool animationTree;

    PlayableWalkRecord* Records() { return reinterpret_cast<PlayableWalkRecord*>(this + 1); }
    PlayableWalkLinks* Links() { return reinterpret_cast<PlayableWalkLinks*>(Records() + capacity); }
    float* Weights() { return reinterpret_cast<float*>(Links() + capacity); }
};
static_assert(sizeof(PlayableWalkCache) % alignof(PlayableWalkRecord) == 0, "records follow the header");

Playable::Playable(const ScriptingObject managed)
    : m_Managed(managed), m_Connections(GetPlayableConnectionPool().Acquire(0))
{
    m_Connections->outputs.push_back(PlayablePort{0.0f, nullptr});
    SyncInputView();
    if (managed == nullptr)
    {
        return;
    }
    m_GCHandle = ScriptingGCHandleNew(managed);
    // Without a director the callbacks are looked up when first needed.
    m_CallbackSetIndex = 0;
    if (DirectorManager* const manager = GetDirectorManagerPtr())
    {
        m_CallbackSetIndex = manager->GetCallbackSetIndex(ScriptingObjectGetClass(managed));
        manager->QueueNewPlayable(this);
    }
}

const ManagedPlayableCallbacks* Playable::ResolveCallbacks()
{
    DirectorManager* const manager = GetDirectorManagerPtr();
    if (manager == nullptr || m_Managed == nullptr)
    {
        return nullptr;
    }
    if (m_CallbackSetIndex == 0)
    {
        m_CallbackSetIndex = manager->GetCallbackSetIndex(ScriptingObjectGetClass(m_Managed));
    }
    return manager->GetCallbackSet(m_CallbackSetIndex);
}

void Playable::InvokeManaged(const ScriptingMethod method, const PlayableFrameInfo* const info,
                             const ScriptingObject playerData, const bool withPlayerData, const float* const time,
                             const int32_t* const state)
{
    if (method.IsNull() || m_Managed == nullptr)
    {
        return;
    }
    ScriptingInvocation invocation(method);
    invocation.target = m_Managed;
    PlayableFrameInfo copy{};
    if (info != nullptr)
    {
        copy = *info;
        invocation.AddStruct(&copy);
    }
    if (withPlayerData)
    {
        invocation.AddObject(playerData);
    }
    if (time != nullptr)
    {
        invocation.AddFloat(*time);
    }
    if (state != nullptr)
    {
        invocation.AddEnum(*state);
    }
    // An exception is logged against nothing and the walk goes on.
    ScriptingException exception = nullptr;
    invocation.Invoke(&exception);
}

Playable::~Playable()
{
    AdvanceConnectionEpoch();
    if (m_WalkCache != nullptr)
    {
        FreeWithLabel(m_WalkCache, MemoryLabel::Director);
    }
    GetPlayableConnectionPool().Release(m_Connections);
}

Playable* Playable::Create(const ScriptingObject managed)
{
    void* const memory = NewWithLabel(sizeof(Playable), MemoryLabel::Director, alignof(Playable), __FILE__, __LINE__);
    return ::new (memory) Playable(managed);
}

void Playable::Destroy(Playable* const playable)
{
    if (playable == nullptr)
    {
        return;
    }
    playable->ReleaseResources();
    playable->ForgetNeighbours();
    DeleteWithLabel(playable, MemoryLabel::Director); // runs the destructor, then frees
}

void Playable::InvalidateWalks()
{
    AdvanceConnectionEpoch();
}

void Playable::ForgetNeighbours()
{
    InvalidateWalks();
    for (PlayablePort& input : m_Connections->inputs)
    {
        Playable* const child = input.node;
        if (IsNode(child) && !child->m_Connections->outputs.empty() && child->m_Connections->outputs[0].node == this)
        {
            child->m_Connections->outputs[0].node = nullptr;
        }
        input.node = nullptr;
    }
    for (PlayablePort& output : m_Connections->outputs)
    {
        if (!IsNode(output.node))
        {
            continue;
        }
        for (PlayablePort& parentInput : output.node->m_Connections->inputs)
        {
            if (parentInput.node == this)
            {
                parentInput.node = nullptr;
            }
        }
        output.node = nullptr;
    }
}

void Playable::PrepareFrame(const PlayableFrameData& frame)
{
    if (m_CallbackSetIndex < 1)
    {
        return;
    }
    if (const ManagedPlayableCallbacks* const callbacks = ResolveCallbacks())
    {
        const PlayableFrameInfo info = FrameInfoOf(frame);
        InvokeManaged(callbacks->prepareFrame, &info, nullptr, false, nullptr, nullptr);
    }
}

void Playable::SetTime(const double time)
{
    if (m_CallbackSetIndex >= 1)
    {
        if (const ManagedPlayableCallbacks* const callbacks = ResolveCallbacks())
        {
            const float localTime = static_cast<float>(time);
            InvokeManaged(callbacks->onSetTime, nullptr, nullptr, false, &localTime, nullptr);
        }
    }
    for (const PlayablePort& input : m_Connections->inputs)
    {
        if (IsNode(input.node))
        {
            input.node->SetTime(time);
        }
    }
}

void Playable::SetPlayState(const int32_t state)
{
    if (m_PlayState != state)
    {
        AdvanceWalkVisitEpoch();
    }
    m_PlayState = state;
    if (m_CallbackSetIndex >= 1)
    {
        if (const ManagedPlayableCallbacks* const callbacks = ResolveCallbacks())
        {
            InvokeManaged(callbacks->onSetPlayState, nullptr, nullptr, false, nullptr, &state);
        }
    }
    for (const PlayablePort& input : m_Connections->inputs)
    {
        if (IsNode(input.node))
        {
            input.node->SetPlayState(state);
        }
    }
}

void Playable::PropagateToInputs(void* const first, void* const second)
{
    for (const PlayablePort& input : m_Connections->inputs)
    {
        if (IsNode(input.node))
        {
            input.node->PropagateToInputs(first, second);
        }
    }
}

void Playable::ProcessFrame(int32_t, const PlayableFrameData& frame, void*)
{
    if (m_CallbackSetIndex == -1)
    {
        return;
    }
    const ManagedPlayableCallbacks* const callbacks = ResolveCallbacks();
    if (callbacks != nullptr && m_CallbackSetIndex >= 1)
    {
        const PlayableFrameInfo info = FrameInfoOf(frame);
        InvokeManaged(callbacks->processFrame, &info, frame.m_PlayerData, true, nullptr, nullptr);
    }
}

void Playable::ReleaseResources()
{
    if (m_GCHandle != kScriptingGCHandleNone)
    {
        ScriptingGCHandleFree(m_GCHandle);
        m_GCHandle = kScriptingGCHandleNone;
    }
}

bool Playable::SetInputConnection(Playable* const node, const int32_t port)
{
    ++m_Version;
    InvalidateWalks();
    dynamic_array<PlayablePort>& inputs = m_Connections->inputs;
    if (port == -1)
    {
        if (inputs.size() + 1 >= inputs.capacity())
        {
            m_Connections = GetPlayableConnectionPool().Grow(m_Connections);
        }
        m_Connections->inputs.push_back(PlayablePort{1.0f, node});
        SyncInputView();
        return true;
    }
    if (port < -1 || static_cast<size_t>(port) >= inputs.size() || inputs[port].node == kPlayableBoundToPlayer)
    {
        return false;
    }
    inputs[port].node = node;
    return true;
}

bool Playable::SetOutputConnection(Playable* const node, int32_t port)
{
    ++m_Version;
    InvalidateWalks();
    if (port < -1)
    {
        return false;
    }
    if (port == -1)
    {
        port = 0;
    }
    dynamic_array<PlayablePort>& outputs = m_Connections->outputs;
    if (static_cast<size_t>(port) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (IsNode(outputs[port].node))
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 port));
        return false;
    }
    outputs[port].node = node;
    return true;
}

bool Playable::IsAncestorOrSelf(const Playable* node) const
{
    // Parents are followed through output port 0; the walk ends at a root.
    while (IsNode(node))
    {
        if (node == this)
        {
            return true;
        }
        const dynamic_array<PlayablePort>& outputs = node->m_Connections->outputs;
        node = outputs.empty() ? nullptr : outputs[0].node;
    }
    return false;
}

bool Playable::Connect(Playable* const source, Playable* const target, const int32_t sourceOutputPort,
                       const int32_t targetInputPort)
{
    if (IsNode(source) && IsNode(target) && source->IsAncestorOrSelf(target))
    {
        ErrorString(
            "Cannot connect a playable below itself or below one of its own inputs: the graph must stay a tree");
        return false;
    }
    if (IsNode(target) && !target->SetInputConnection(source, targetInputPort))
    {
        return false;
    }
    if (source != nullptr && !source->SetOutputConnection(target, sourceOutputPort))
    {
        return false;
    }
    return true;
}

void Playable::DisconnectInput(const int32_t port)
{
    dynamic_array<PlayablePort>& inputs = m_Connections->inputs;
    if (static_cast<uint32_t>(port) >= inputs.size())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port));
        return;
    }
    InvalidateWalks();
    Playable* const child = inputs[port].node;
    if (IsNode(child) && !child->m_Connections->outputs.empty())
    {
        child->m_Connections->outputs[0].node = nullptr;
    }
    inputs[port].node = nullptr;
}

void Playable::ClearInputs()
{
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        DisconnectInput(port);
    }
    // The fresh record keeps output port 0 (and what it names), so the node stays
    // connectable as a source.
    const PlayablePort output =
        m_Connections->outputs.empty() ? PlayablePort{0.0f, nullptr} : m_Connections->outputs[0];
    InvalidateWalks();
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    pool.Release(m_Connections);
    m_Connections = pool.Acquire(0);
    m_Connections->outputs.push_back(output);
    SyncInputView();
}

Playable* Playable::GetOutput(const int32_t index) const
{
    const dynamic_array<PlayablePort>& outputs = m_Connections->outputs;
    return static_cast<uint32_t>(index) < outputs.size() && IsNode(outputs[index].node) ? outputs[index].node : nullptr;
}

void CallPlayablePrepareFrame(const PlayableFrameData& frame, Playable& node, Playable*, void*, void*, void*)
{
    node.PrepareFrame(frame);
}

ScriptingObject GetPlayableScriptingObject(const Playable* const playable)
{
    return IsNode(playable) ? playable->GetManaged() : nullptr;
}

namespace
{
// What every level of one walk shares, so that the recursion passes three values.
struct GraphWalk
{
    PlayableGraphVisitor& visitor;
    const PlayableFrameData& frame;
    void* a;
    void* b;
    void* c;
};

void VisitNode(GraphWalk& walk, Playable* node, Playable* parent, float weight);

// One input port of a node reached with weight: the child walked, or passed by.
void VisitPort(GraphWalk& walk, const PlayablePort port, Playable* const node, const float weight)
{
    Playable* const child = port.node == kPlayableBoundToPlayer ? nullptr : port.node;
    if (child != nullptr && walk.visitor.followPlayingInputs && child->GetPlayState() == kPlayStatePlaying)
    {
        VisitNode(walk, child, node, weight * port.weight);
    }
    else if (BitsOf(port.weight) >= 1 && child != nullptr)
    {
        VisitNode(walk, child, node, port.weight * weight);
    }
}

// The walk over the linked nodes, for a node whose callback has run.
void VisitInputs(GraphWalk& walk, Playable* const node, const float weight)
{
    // Read after the callback, since a callback may connect or disconnect inputs.
    const PlayablePort* const inputs = node->GetInputPorts();
    const int32_t count = node->GetInputCount();
    for (int32_t i = 0; i < count; ++i)
    {
        __builtin_prefetch(inputs[i].node);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        VisitPort(walk, inputs[i], node, weight);
    }
    walk.visitor.topologyHash ^= HashTermOf(*node);
}

void VisitNode(GraphWalk& walk, Playable* const node, Playable* const parent, const float weight)
{
    PlayableGraphVisitor& visitor = walk.visitor;
    // The ports and the children are fetched while the callback runs.
    __builtin_prefetch(node->GetInputPorts());
    if (visitor.allCanPrepareInJob && !node->CanPrepareInJob())
    {
        visitor.allCanPrepareInJob = false;
    }
    if (weight > 0.0f && visitor.callback != nullptr)
    {
        visitor.callback(walk.frame, *node, parent, walk.a, walk.b, walk.c);
    }
    VisitInputs(walk, node, weight);
}

int32_t CountSubtree(const Playable& node)
{
    int32_t count = 1;
    const PlayablePort* const inputs = node.GetInputPorts();
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
    {
        if (inputs[i].node != nullptr && inputs[i].node != kPlayableBoundToPlayer)
        {
            count += CountSubtree(*inputs[i].node);
        }
    }
    return count;
}

void AppendSubtree(PlayableWalkCache& cache, Playable* const node, const PlayablePort* const port, const int32_t parent,
                   const int32_t portIndex)
{
    const int32_t index = cache.count++;
    cache.animationTree = cache.animationTree && node->IsAnimationPlayable() && node->GetOutputCount() == 1;
    const PlayablePort* const inputs = node->GetInputPorts();
    const int32_t count = node->GetInputCount();
    cache.Links()[index] = PlayableWalkLinks{HashTermOf(*node), inputs, static_cast<uint32_t>(count), portIndex};
    for (int32_t i = 0; i < count; ++i)
    {
        Playable* const child = inputs[i].node;
        if (child != nullptr && child != kPlayableBoundToPlayer)
        {
            AppendSubtree(cache, child, &inputs[i], index, i);
        }
    }
    cache.Records()[index] =
        PlayableWalkRecord{node, port != nullptr ? &port->weight : nullptr, parent, static_cast<uint32_t>(cache.count),
                           typeid(*node) == typeid(Playable) ? 1u : 0u};
}

// The flattened subtree below node, in its cache (made or grown as needed).
PlayableWalkCache& Flatten(PlayableWalkCache*& cache, Playable* const node, const uint64_t epoch)
{
    const int32_t count = CountSubtree(*node);
    if (cache == nullptr || cache->capacity < count)
    {
        if (cache != nullptr)
        {
            FreeWithLabel(cache, MemoryLabel::Director);
        }
        const size_t bytes =
            sizeof(PlayableWalkCache) +
            static_cast<size_t>(count) * (sizeof(PlayableWalkRecord) + sizeof(PlayableWalkLinks) + sizeof(float));
        cache = static_cast<PlayableWalkCache*>(
            MallocWithLabel(bytes, alignof(PlayableWalkCache), MemoryLabel::Director, 0, __FILE__, __LINE__));
        cache->capacity = count;
        cache->inUse = false;
    }
    cache->count = 0;
    cache->animationTree = true;
    AppendSubtree(*cache, node, nullptr, -1, -1);
    cache->epoch = epoch;
    return *cache;
}

// A callback at record changed the connections: the nodes whose subtrees are not done
// (the record and its ancestors) leave the hash, then the rest of the walk follows the
// links as a walk without records would: the record's inputs, then each ancestor's
// later inputs through the ports it read before its children ran, and its hash.
void FinishLinkedWalk(GraphWalk& walk, PlayableWalkCache& cache, const float* const weights, int32_t record)
{
    const PlayableWalkRecord* const records = cache.Records();
    const PlayableWalkLinks* const links = cache.Links();
    uint64_t& hash = walk.visitor.topologyHash;
    for (int32_t open = record; open >= 0; open = records[open].parent)
    {
        hash ^= links[open].hashTerm;
    }
    VisitInputs(walk, records[record].node, weights[record]);
    for (int32_t parent = records[record].parent; parent >= 0; record = parent, parent = records[parent].parent)
    {
        const PlayableWalkLinks& above = links[parent];
        for (uint32_t i = static_cast<uint32_t>(links[record].portIndex) + 1; i < above.inputCount; ++i)
        {
            VisitPort(walk, above.inputs[i], records[parent].node, weights[parent]);
        }
        hash ^= HashTermOf(*records[parent].node);
    }
}

// The walk over the records: the same callbacks, order, weights and hash as the walk
// over the links, without recursion or reading one node to find the next. A port of
// positive weight is walked whatever the child's play state, so the state is asked only
// behind the others. The PrepareFrame walk calls the nodes directly.
template <bool kPrepareFrame>
void VisitRecords(GraphWalk& walk, PlayableWalkCache& cache, Playable* const parent, const float weight)
{
    constexpr int32_t kBufferedWeights = 64;
    float buffer[kBufferedWeights];
    PlayableGraphVisitor& visitor = walk.visitor;
    const PlayableWalkRecord* const records = cache.Records();
    const int32_t count = cache.count;
    float* const weights = count <= kBufferedWeights ? buffer : cache.Weights();
    const bool followPlaying = kPrepareFrame || visitor.followPlayingInputs;
    const uint64_t epoch = cache.epoch;
    bool allCanPrepareInJob = visitor.allCanPrepareInJob;
    uint64_t hash = visitor.topologyHash;
    // Every node and port the walk may read is fetched at once, so their misses overlap.
    for (int32_t i = 0; visitor.prefetchNodes && i < count; ++i)
    {
        __builtin_prefetch(records[i].node);
        __builtin_prefetch(records[i].weight);
    }
    for (int32_t i = 0; i < count;)
    {
        const PlayableWalkRecord& record = records[i];
        Playable& node = *record.node;
        const bool plain = record.plain;
        float reached = weight;
        if (i != 0)
        {
            const float portWeight = *record.weight;
            if (BitsOf(portWeight) < 1 && !(followPlaying && (plain ? PlayableFields::PlayState(node)
                                                                    : node.GetPlayState()) == kPlayStatePlaying))
            {
                i = static_cast<int32_t>(record.end);
                continue;
            }
            reached = weights[record.parent] * portWeight;
        }
        weights[i] = reached;
        hash ^= HashTermOf(node);
        const int16_t callbackSet = PlayableFields::CallbackSetIndex(node);
        if (allCanPrepareInJob && !(plain ? callbackSet == -1 : node.CanPrepareInJob()))
        {
            allCanPrepareInJob = false;
        }
        ++i;
        if (!(reached > 0.0f))
        {
            continue;
        }
        if constexpr (kPrepareFrame)
        {
            // A plain node's PrepareFrame does nothing without managed callbacks.
            const bool prepared = i == 1 && visitor.startPrepared;
            if ((plain && callbackSet < 1) || prepared)
            {
                continue;
            }
            node.PrepareFrame(walk.frame);
        }
        else if (visitor.callback != nullptr)
        {
            visitor.callback(walk.frame, node, record.parent < 0 ? parent : records[record.parent].node, walk.a, walk.b,
                             walk.c);
        }
        if (ConnectionEpoch() != epoch)
        {
            visitor.topologyHash = hash;
            visitor.allCanPrepareInJob = allCanPrepareInJob;
            FinishLinkedWalk(walk, cache, weights, i - 1);
            return;
        }
    }
    visitor.topologyHash = hash;
    visitor.allCanPrepareInJob = allCanPrepareInJob;
}
} // namespace

void PrefetchPlayableWalk(const Playable* const node)
{
    if (node == nullptr || node->m_WalkCache == nullptr)
    {
        return;
    }
    // The header and the records of a small graph.
    const char* const block = reinterpret_cast<const char*>(node->m_WalkCache);
    for (int32_t line = 0; line < 3; ++line)
    {
        __builtin_prefetch(block + 64 * line);
    }
}

void PrefetchPlayableWalkNodes(const Playable* const node)
{
    if (node == nullptr || node->m_WalkCache == nullptr)
    {
        return;
    }
    PlayableWalkCache& cache = *node->m_WalkCache;
    const PlayableWalkRecord* const records = cache.Records();
    for (int32_t i = 0; i < cache.count; ++i)
    {
        __builtin_prefetch(records[i].node);
        __builtin_prefetch(records[i].weight);
    }
}

bool IsAnimationTreeWalk(Playable* const node)
{
    if (node == nullptr || (node->m_WalkCache != nullptr && node->m_WalkCache->inUse))
    {
        return false;
    }
    const uint64_t epoch = ConnectionEpoch();
    if (node->m_WalkCache == nullptr || node->m_WalkCache->epoch != epoch)
    {
        Flatten(node->m_WalkCache, node, epoch);
    }
    return node->m_WalkCache->animationTree;
}

int32_t PlayableWalkRecordCount(const Playable* const node)
{
    return node != nullptr && node->m_WalkCache != nullptr ? node->m_WalkCache->count : 0;
}

void VisitPlayableGraph(PlayableGraphVisitor& visitor, const PlayableFrameData& frame, Playable* const node,
                        Playable* const parent, void* const a, void* const b, void* const c, const float weight)
{
    if (node == nullptr)
    {
        return;
    }
    if (parent == nullptr)
    {
        visitor.topologyHash = 0;
        visitor.allCanPrepareInJob = visitor.askJobEligibility;
    }
    GraphWalk walk{visitor, frame, a, b, c};
    // The start node's ports, which its children's weights are read from first, are fetched
    // beside the block.
    __builtin_prefetch(node->m_InputPorts);
    PlayableWalkCache* cache = node->m_WalkCache;
    if (cache != nullptr && cache->inUse)
    {
        VisitNode(walk, node, parent, weight);
        return;
    }
    const uint64_t epoch = ConnectionEpoch();
    if (cache == nullptr || cache->epoch != epoch)
    {
        cache = &Flatten(node->m_WalkCache, node, epoch);
    }
    cache->inUse = true;
    if (visitor.callback == &CallPlayablePrepareFrame && visitor.followPlayingInputs)
    {
        VisitRecords<true>(walk, *cache, parent, weight);
    }
    else
    {
        VisitRecords<false>(walk, *cache, parent, weight);
    }
    cache->inUse = false;
}
