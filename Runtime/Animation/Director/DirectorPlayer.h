#pragma once

#include <cstdint>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

// A component that plays one playable graph: its state keeps the graph's local time and
// binding, and the director manager advances and evaluates it. Abstract: the Animator
// derives from it.
class DirectorPlayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 320;

    struct StageCallback
    {
        DirectorStageFunction function;
        uint32_t stage;
    };
    using StageCallbackList = dynamic_array<StageCallback>;

    explicit DirectorPlayer(MemoryLabel label);
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    // {ProcessFrameStageCallback, Update}.
    virtual void RegisterStageCallbacks(StageCallbackList& callbacks);
    virtual void OnGraphTopologyChanged(const PlayableFrameData& frame, Playable* root, int32_t outputIndex);
    // Whether the PrepareFrame walks of root, a graph no other player binds, may run on a
    // worker beside other such walks, when CanPrepareBindingInJob says so at the walk.
    virtual bool MayPrepareBindingInJob(const Playable*) const { return false; }
    // Asked on the worker before the walk: false leaves it to the main thread.
    virtual bool CanPrepareBindingInJob(const Playable*) const { return false; }
    // The player's stage callback that makes the PrepareFrame walk of root, a graph no other
    // player binds, itself (DirectorManager::WalkCallbackBinding) when registered at the
    // graph's stage; null for none. Asked once when the graph's state is registered.
    virtual DirectorStageFunction GetWalkingStageCallback(const Playable*) const { return nullptr; }
    virtual uint32_t GetTimeUpdateMode() const { return kDirectorGameTime; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Stops, then binds root in a new state and starts it.
    virtual void Play(Playable* root, ScriptingObject playerData);
    virtual void Stop();
    virtual void OnDirectorShutdown() {}
    virtual void ApplyStage();
    void PrepareForDelete() override;

    DirectorGraphState* GetGraphState() const { return m_State; }

    // Every binding's ProcessFrame walk.
    static void ProcessFrameStageCallback(DirectorBindingList& bindings);

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    DirectorGraphState* m_State = nullptr;
};
