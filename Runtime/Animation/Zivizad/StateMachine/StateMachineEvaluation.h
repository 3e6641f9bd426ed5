#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"

// One update of a state machine: the states' times advance, transitions whose conditions
// hold start (the triggers they test marked consumed), running transitions progress and
// finish, and the output says which behaviour messages each state has pending.
//
// The memory holds the playing state's normalised time in m_CurrentStatePreviousTime (the
// time the update reached) and likewise the next state's; m_TransitionTime is a running
// transition's progress from 0 to 1. A machine whose m_TransitionType is kTransitionStarted
// has not entered its default state yet: its first update with a non-zero delta does.
// A state that a transition left in this update is m_ExitStateIndex (else -1), normalised
// time 1, with its exit messages in the output.
namespace zivizad
{
struct ValueArray;

// Condition modes.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct StateMachineInput
{
    float m_DeltaTime;
    const ValueArrayConstant* m_Parameters;
    const ValueArray* m_Values;
    // Clip lengths for the states' durations; null entries count a length of 0.
    const ControllerClipEntry* m_Clips;
    uint32_t m_ClipCount;
    // The owning layer's request to play a state directly; may be null.
    const StateMachineGotoRequest* m_GotoRequest;
};

// Whether the conditions hold for the parameter values; a condition on a parameter that does
// not exist, or of an unknown mode, fails. stateTime is the normalised time exit-time
// conditions compare against.
bool ConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                    const ValueArrayConstant* parameters, const ValueArray* values, float stateTime);

// The state's duration for motion set 0 (1 second without a motion of positive duration),
// with the blend tree's weights left in the workspace's first motion set.
float EvaluateStateDuration(const StateMachineConstant& constant, uint32_t state, const StateMachineInput& input,
                            StateMachineWorkspace& workspace);

// Whether some transition from the state or from any state could start with the parameter
// values at some state time: its conditions other than exit times hold. Without one, an
// update of the machine playing the state alone starts nothing while the values stand.
bool StateCanBeLeft(const StateMachineConstant& constant, int32_t state, const ValueArrayConstant* parameters,
                    const ValueArray* values);

// Keeps the state (-1: none) in the workspace as one no transition can leave, with what
// AdvancePlayingState reads of it.
void SetQuietState(const StateMachineConstant& constant, int32_t state, StateMachineWorkspace& workspace);

// AdvancePlayingState for any quiet state: its blend tree weighed for its duration, its speed
// parameter read.
void AdvanceQuietStateInFull(const StateMachineConstant& constant, const StateMachineInput& input,
                             StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output);

// AdvancePlayingState's step of a quiet state of one clip whose speed no parameter drives, on
// the input's delta and clips: false, having written nothing, for any other state. Inline, the
// step every settled frame takes.
[[gnu::always_inline]] inline bool AdvanceQuietClipState(const float deltaTime, const ControllerClipEntry* const clips,
                                                         const uint32_t clipCount,
                                                         const StateMachineWorkspace& workspace,
                                                         StateMachineMemory& memory, StateMachineOutput& output)
{
    const BlendTreeNodeConstant* const leaf = workspace.m_QuietLeaf;
    const StateConstant& state = *workspace.m_QuietStateConstant;
    if (leaf == nullptr || state.m_SpeedParamID != 0)
        return false;
    output.m_NextStateMessages = kNoStateMessage;
    output.m_ExitStateMessages = kNoStateMessage;
    output.m_Interrupted = false;
    memory.m_ExitStateIndex = -1;
    // The clip's length at the leaf's duration, 1 second without a positive one.
    const ClipMuscleConstant* const clip =
        clips != nullptr && leaf->m_ClipID < clipCount ? clips[leaf->m_ClipID].m_Clip : nullptr;
    const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
    const float leafDuration = std::fabs(length * leaf->m_Duration);
    const float duration = leafDuration > 0.0f ? leafDuration : 1.0f;
    memory.m_CurrentStateDuration = duration;
    memory.m_CurrentStateSpeedModifier = 1.0f;
    // The duration is positive: 1 second stands in for none (or NaN).
    memory.m_CurrentStatePreviousTime += deltaTime * state.m_Speed / duration;
    output.m_CurrentStateMessages = kStateUpdateMessages;
    return true;
}

// EvaluateStateMachine for a machine playing its entered state alone (no transition running,
// none requested) whose quiet state it is, when no transition starts in this update: the
// state's duration and time advance.
inline void AdvancePlayingState(const StateMachineConstant& constant, const StateMachineInput& input,
                                StateMachineWorkspace& workspace, StateMachineMemory& memory,
                                StateMachineOutput& output)
{
    if (!AdvanceQuietClipState(input.m_DeltaTime, input.m_Clips, input.m_ClipCount, workspace, memory, output))
        AdvanceQuietStateInFull(constant, input, workspace, memory, output);
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output);
} // namespace zivizad
