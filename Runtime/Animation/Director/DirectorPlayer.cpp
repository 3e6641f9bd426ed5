/*
 * Runs one playable graph per component through a DirectorGraphState that exists only between Play
 * and Stop. Play configures, binds and starts a fresh state; from then on the stage callback walks
 * its bindings and calls ProcessFrame on the nodes. Time calls forward to the state and do
 * nothing, or return 0, without one.
 */
#include "Runtime/Animation/Director/DirectorPlayer.h"

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

DirectorPlayer::DirectorPlayer(const MemoryLabel label) : Behaviour(label)
{
}

template <class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(DirectorPlayer, "DirectorPlayer", 1)

void DirectorPlayer::RegisterClassInfo()
{
    // The base may already be registered by another class, so it is added only when absent.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "DirectorPlayer", sizeof(DirectorPlayer), nullptr, true);
}

void DirectorPlayer::RegisterStageCallbacks(StageCallbackList& callbacks)
{
    callbacks.push_back({&DirectorPlayer::ProcessFrameStageCallback, kDirectorUpdate});
}

void DirectorPlayer::OnGraphTopologyChanged(const PlayableFrameData&, Playable*, int32_t)
{
}

void DirectorPlayer::SetTime(const double time)
{
    if (m_State != nullptr)
        m_State->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_State != nullptr ? m_State->GetTime() : 0.0;
}

void DirectorPlayer::Play(Playable* const root, const ScriptingObject playerData)
{
    Stop();
    void* const memory = NewWithLabel(sizeof(DirectorGraphState), MemoryLabel::Director, alignof(DirectorGraphState),
                                      __FILE__, __LINE__);
    m_State = ::new (memory) DirectorGraphState();
    m_State->SetTimeUpdateMode(GetTimeUpdateMode());
    // Needs m_State assigned, and must precede Start because the stage can only be set while the
    // state is not started.
    ApplyStage();
    m_State->Bind(root, this, -1, playerData);
    m_State->Start();
}

void DirectorPlayer::Stop()
{
    if (m_State == nullptr)
        return;
    // A registered state leaves through the manager's removal queue, which frees it.
    if (!m_State->Stop())
        DeleteWithLabel(m_State, MemoryLabel::Director);
    // Cleared whoever frees the state, so a repeated Stop returns early.
    m_State = nullptr;
}

void DirectorPlayer::ApplyStage()
{
    if (m_State != nullptr)
        m_State->SetStage(kDirectorUpdate);
}

void DirectorPlayer::PrepareForDelete()
{
    // Runs before Stop, while m_State is still set; the manager is null outside the animation
    // module's lifetime.
    if (DirectorManager* const manager = GetDirectorManagerPtr())
        manager->RemovePlayer(this);
    Stop();
    Behaviour::PrepareForDelete();
}

void DirectorPlayer::ProcessFrameStageCallback(DirectorBindingList& bindings)
{
    for (DirectorBinding& binding : bindings)
    {
        PlayableGraphVisitor visitor;
        visitor.callback =
            [](const PlayableFrameData& frame, Playable& node, Playable*, void* player, void* outputIndex, void*)
        { node.ProcessFrame(static_cast<int32_t>(reinterpret_cast<intptr_t>(outputIndex)), frame, player); };
        // The index travels as a pointer-sized integer, so -1 survives the round trip. Weights
        // multiply down from 1.0: ports of 0.5 and 0.5 reach a node with 0.25, and a product of 0
        // skips its ProcessFrame.
        VisitPlayableGraph(visitor, binding.state->GetFrameData(), binding.root, nullptr, binding.player,
                           reinterpret_cast<void*>(static_cast<intptr_t>(binding.outputIndex)), nullptr, 1.0f);
    }
}
