#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/StateMachine/StateMachineConstant.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

class AnimationPlayable;

// The per-Animator state of a state machine (current and next state, times, transition
// progress), its per-update output and workspace, and the small lookups of its update.
namespace zivizad
{
struct BlendTreeInput;
struct BlendTreeOutput;
struct BlendTreeWorkspace;
struct ValueArray;
struct ValueArrayConstant;

// A request to play a state directly, one per controller layer (the owning layer's reads
// it): the state's identifier (0 asks nothing), where the state starts (normalised), the
// transition's duration (in the current state's cycles, or seconds when fixed), the time
// already into the transition and seconds carried over.
struct StateMachineGotoRequest
{
    uint32_t m_StateID;
    float m_NormalizedOffset;
    float m_TransitionDuration;
    float m_TransitionTime;
    float m_CarriedSeconds;
    bool m_FixedDuration;
};
static_assert(sizeof(StateMachineGotoRequest) == 24, "three 64-bit words per layer");

// Sets of state-machine behaviour messages; kNoStateMessage means none.
constexpr int32_t kStateEnterMessages = 25;
constexpr int32_t kStateExitMessages = 26;
constexpr int32_t kStateUpdateMessages = 28;
constexpr int32_t kNoStateMessage = 128;

// Transition types: started, through an entry selector, through an exit selector.
constexpr int32_t kTransitionStarted = 1;
constexpr int32_t kTransitionThroughEntry = 2;
constexpr int32_t kTransitionThroughExit = 4;

struct StateMachineMemory
{
    uint32_t m_MotionSetCount;
    OffsetPtr<float> m_MotionSetAutoWeightArray; // one per motion set
    int32_t m_CurrentStateIndex;
    int32_t m_NextStateIndex;
    int32_t m_ExitStateIndex;
    int32_t m_TransitionIndex;            // -1: none running
    int32_t m_TransitionSourceStateIndex; // -1: the any-state list, else that state's
    int32_t m_TransitionType;
    float m_CurrentStatePreviousTime;
    float m_NextStatePreviousTime;
    float m_CurrentStateDuration;
    float m_NextStateDuration;
    float m_ExitStateDuration;
    float m_CurrentStateSpeedModifier;
    float m_NextStateSpeedModifier;
    float m_ExitStateSpeedModifier;
    float m_TransitionStartTime;
    float m_TransitionTime;
    float m_TransitionDuration;
    float m_TransitionOffset;
    bool m_InInterruptedTransition;
    bool m_InTransition;
    bool m_InDynamicTransition;
    bool m_ActiveGotoState;
    bool m_FixedTransition;
    bool m_PromotePending; // not serialized
};

struct StateMachineOutput
{
    bool m_IKOnFeet;
    int32_t m_CurrentStateMessages;
    int32_t m_NextStateMessages;
    int32_t m_ExitStateMessages;          // of the state a transition left in this update
    AnimationPlayable** m_LayerPlayables; // one per motion set, set by the caller
    bool m_Interrupted;
};

struct MotionSetBlendTrees
{
    BlendTreeInput** m_Inputs;
    BlendTreeOutput** m_Outputs;
    BlendTreeWorkspace** m_Workspaces;
    uint32_t m_Count;
};

struct StateMachineWorkspace
{
    MotionSetBlendTrees* m_BlendTrees;
    const ValueArrayConstant* m_Parameters; // set by the caller before each update
    uint8_t* m_ConsumedTriggers;            // one byte per bool or trigger value, set likewise
    uint32_t m_ConsumedTriggerCount;
    // The first motion set's blend-tree output and workspace have room for a leaf and a node
    // (fixed when made): a state of one clip takes its duration without reading them.
    bool m_FirstTreeHasRoom;
    // A state no transition can leave with the parameter values the controller's workspace
    // keeps as its quiet values, or -1; its record, and its one clip's leaf when its duration
    // is that clip's (else null). Set by SetQuietState.
    int32_t m_QuietState;
    const StateConstant* m_QuietStateConstant;
    const BlendTreeNodeConstant* m_QuietLeaf;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t nodeCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
// Blend-tree records for every motion set: outputs with room for leafCount leaves,
// workspaces for the largest tree of the state machine.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);

// The state's motion of a motion set; null without one.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// The first state whose full path, path or name (compared in this order) is the identifier; -1.
int32_t FindStateByID(const StateMachineConstant& constant, uint32_t id);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
// Transitions of the current state's list (1), the next state's (2) or the any-state list.
uint32_t TransitionListCount(int32_t list, const StateMachineConstant& constant, const StateMachineMemory& memory);
// Where the running transition's list stands among the lists tried for interruption; -1.
int32_t InterruptionListPosition(int32_t interruptionSource, int32_t sourceKind);
// Marks the triggers that conditions of mode 1 test as consumed.
void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                          const ValueArrayConstant* parameters, StateMachineWorkspace& workspace);
// A parameter value array: its float, int and bool sections, then any other section (a
// parameter array has none), then the record; null does nothing.
void DestroyParameterValues(ValueArray* values, memory::Allocator& allocator);
} // namespace zivizad
