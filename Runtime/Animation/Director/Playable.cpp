#include "Runtime/Animation/Director/Playable.h"

#include <cstring>
#include <new>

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
} // namespace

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

void Playable::ForgetNeighbours()
{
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
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    pool.Release(m_Connections);
    m_Connections = pool.Acquire(0);
    m_Connections->outputs.push_back(output);
    SyncInputView();
}

void Playable::SetInputWeight(const int32_t port, const float weight)
{
    if (weight < 0.0f || static_cast<uint32_t>(port) >= m_InputCount)
    {
        return;
    }
    m_InputPorts[port].weight = weight;
}

Playable* Playable::GetOutput(const int32_t index) const
{
    const dynamic_array<PlayablePort>& outputs = m_Connections->outputs;
    return static_cast<uint32_t>(index) < outputs.size() && IsNode(outputs[index].node) ? outputs[index].node : nullptr;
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

void VisitNode(GraphWalk& walk, Playable* const node, Playable* const parent, const float weight)
{
    PlayableGraphVisitor& visitor = walk.visitor;
    // The ports and the children are fetched while the callback runs; they are read
    // after it, since a callback may connect or disconnect inputs.
    __builtin_prefetch(node->GetInputPorts());
    if (visitor.allCanPrepareInJob && !node->CanPrepareInJob())
    {
        visitor.allCanPrepareInJob = false;
    }
    if (weight > 0.0f && visitor.callback != nullptr)
    {
        visitor.callback(walk.frame, *node, parent, walk.a, walk.b, walk.c);
    }

    const PlayablePort* const inputs = node->GetInputPorts();
    const int32_t count = node->GetInputCount();
    for (int32_t i = 0; i < count; ++i)
    {
        __builtin_prefetch(inputs[i].node);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const PlayablePort port = inputs[i];
        Playable* const child = port.node == kPlayableBoundToPlayer ? nullptr : port.node;
        if (child != nullptr && visitor.followPlayingInputs && child->GetPlayState() == kPlayStatePlaying)
        {
            VisitNode(walk, child, node, weight * port.weight);
        }
        else if (BitsOf(port.weight) >= 1 && child != nullptr)
        {
            VisitNode(walk, child, node, port.weight * weight);
        }
    }

    visitor.topologyHash ^= RotateLeftOne(node->GetVersion() * 0x106689d45497fdb5ull);
}
} // namespace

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
        visitor.allCanPrepareInJob = true;
    }
    GraphWalk walk{visitor, frame, a, b, c};
    VisitNode(walk, node, parent, weight);
}
