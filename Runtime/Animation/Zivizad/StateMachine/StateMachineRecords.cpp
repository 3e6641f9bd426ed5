/*
 * Allocates and frees the records that a state machine's update works on, and answers small
 * lookups over its constant data. The memory starts out naming the default state with no
 * transition running, the output starts with no messages pending, and the workspace gets its
 * blend-tree buffers sized once for the largest tree, so switching states needs no new buffers. A
 * record has to go back to the allocator it came from, and the blocks it owns are freed before it
 * because their addresses are read from it. The lookups check state, motion set and transition
 * indices against the constant's arrays and answer null, -1 or 0 when one is out of range.
 */
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"

namespace zivizad
{
namespace
{
constexpr uint64_t kStateMemoryAlignment = 64;

template <class T>
T** NewPointers(memory::Allocator& allocator, const uint32_t count)
{
    return static_cast<T**>(memory::AllocateZeroedArray(allocator, count, sizeof(T*), alignof(T*)));
}

// Null is filtered out here, before the allocator sees it.
void FreeStateBlock(void* const block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Free(block);
}

// Takes the maximum node count over the states and motion sets, so one workspace per motion set
// can serve whichever state is playing. Trees of 3, 7 and 5 nodes give 7; a machine without trees
// gives 0.
uint32_t LargestBlendTree(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (const OffsetPtr<StateConstant>& state : constant.m_StateConstantArray)
    {
        // GetStateBlendTree takes a reference, so a null entry has to be skipped before the
        // dereference.
        if (state.IsNull())
            continue;
        for (uint32_t motionSet = 0; motionSet < constant.m_MotionSetCount; ++motionSet)
        {
            if (const BlendTreeConstant* const tree = GetStateBlendTree(*state, motionSet))
                largest = std::max(largest, tree->m_NodeArray.size());
        }
    }
    return largest;
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    // On a cache line of its own: a frame in a state reads and writes bytes 16 to 63 alone.
    StateMachineMemory* const state = memory::NewRecord<StateMachineMemory>(allocator, kStateMemoryAlignment);
    state->m_MotionSetCount = constant.m_MotionSetCount;
    if (constant.m_MotionSetCount != 0)
    {
        float* const weights =
            static_cast<float*>(memory::AllocateZeroedArray(allocator, constant.m_MotionSetCount, sizeof(float), 4));
        ::ExemptFromLeakCheck(weights);
        state->m_MotionSetAutoWeightArray.Set(weights);
    }
    // The index names the default state before it is entered; m_TransitionType below is what tells
    // the two situations apart.
    state->m_CurrentStateIndex = static_cast<int32_t>(constant.m_DefaultState);
    state->m_NextStateIndex = -1;
    state->m_ExitStateIndex = -1;
    // 1 is also what AdvanceQuietClipState stores for a state whose speed no parameter drives.
    state->m_CurrentStateSpeedModifier = 1.0f;
    state->m_NextStateSpeedModifier = 1.0f;
    state->m_ExitStateSpeedModifier = 1.0f;
    // With -1 here GetActiveTransition returns null without looking at the source state.
    state->m_TransitionIndex = -1;
    // On its own, -1 does not mean that nothing runs: it selects the any-state list. Test
    // m_TransitionIndex first.
    state->m_TransitionSourceStateIndex = -1;
    state->m_TransitionType = kTransitionStarted;
    return state;
}

void DestroyStateMachineMemory(StateMachineMemory* const state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    FreeStateBlock(state->m_MotionSetAutoWeightArray.Get(), allocator);
    allocator.Free(state);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, uint32_t, memory::Allocator& allocator)
{
    StateMachineOutput* const output = memory::NewRecord<StateMachineOutput>(allocator, alignof(StateMachineOutput));
    // The message fields need explicit values because "none" is 128, not 0.
    output->m_CurrentStateMessages = kNoStateMessage;
    output->m_NextStateMessages = kNoStateMessage;
    output->m_ExitStateMessages = kNoStateMessage;
    return output;
}

// Frees the record alone. m_LayerPlayables is set by the caller and is left untouched.
void DestroyStateMachineOutput(StateMachineOutput* const output, memory::Allocator& allocator)
{
    FreeStateBlock(output, allocator);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, const uint32_t leafCount,
                                                   memory::Allocator& allocator)
{
    const uint32_t nodes = LargestBlendTree(constant);
    const uint32_t count = constant.m_MotionSetCount;
    MotionSetBlendTrees* const trees = memory::NewRecord<MotionSetBlendTrees>(allocator, alignof(MotionSetBlendTrees));
    trees->m_Count = count;
    trees->m_Inputs = NewPointers<BlendTreeInput>(allocator, count);
    trees->m_Outputs = NewPointers<BlendTreeOutput>(allocator, count);
    trees->m_Workspaces = NewPointers<BlendTreeWorkspace>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        trees->m_Inputs[i] = CreateBlendTreeInput(nullptr, allocator);
        trees->m_Outputs[i] = CreateBlendTreeOutput(leafCount, allocator);
        trees->m_Workspaces[i] = CreateBlendTreeWorkspace(nodes, allocator);
    }
    StateMachineWorkspace* const workspace =
        memory::NewRecord<StateMachineWorkspace>(allocator, alignof(StateMachineWorkspace));
    workspace->m_BlendTrees = trees;
    // The count test comes first, since with no motion sets there is no element 0 to read.
    workspace->m_FirstTreeHasRoom =
        count > 0 && trees->m_Workspaces[0]->m_NodeCount > 0 && trees->m_Outputs[0]->m_LeafCount > 0;
    // No state is quiet until SetQuietState names one. AdvancePlayingState reads through the state
    // record, so it needs that call first.
    workspace->m_QuietState = -1;
    workspace->m_QuietStateConstant = nullptr;
    workspace->m_QuietLeaf = nullptr;
    return workspace;
}

// Frees what CreateStateMachineWorkspace made. The parameters and the consumed-trigger bytes are
// set by the caller and are not freed here.
void DestroyStateMachineWorkspace(StateMachineWorkspace* const workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    if (MotionSetBlendTrees* const trees = workspace->m_BlendTrees)
    {
        // m_Count bounds the loop, so it must still be the count the three pointer arrays were
        // made with.
        for (uint32_t i = 0; i < trees->m_Count; ++i)
        {
            DestroyBlendTreeInput(trees->m_Inputs[i], allocator);
            DestroyBlendTreeOutput(trees->m_Outputs[i], allocator);
            DestroyBlendTreeWorkspace(trees->m_Workspaces[i], allocator);
        }
        FreeStateBlock(trees->m_Inputs, allocator);
        FreeStateBlock(trees->m_Outputs, allocator);
        FreeStateBlock(trees->m_Workspaces, allocator);
        allocator.Free(trees);
    }
    allocator.Free(workspace);
}

// Goes from motion set to tree through an index array, so several sets can share one tree. With
// indices 0, -1, 0, sets 0 and 2 get tree 0 and set 1 gets null.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, const uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexArray.size())
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantArray.size())
        return nullptr;
    const OffsetPtr<BlendTreeConstant>& tree = state.m_BlendTreeConstantArray[static_cast<uint32_t>(index)];
    return tree.IsNull() ? nullptr : tree.Get();
}

int32_t FindStateByID(const StateMachineConstant& constant, const uint32_t id)
{
    const uint32_t count = constant.m_StateConstantArray.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (constant.m_StateConstantArray[i].IsNull())
            continue;
        const StateConstant& state = *constant.m_StateConstantArray[i];
        // The three identifiers are compared within one state before moving to the next, so array
        // order outranks the kind of match: if an id is state 0's name and state 2's full path,
        // the result is 0.
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const BlobArray<OffsetPtr<TransitionConstant>>* list = &constant.m_AnyStateTransitionConstantArray;
    if (memory.m_TransitionSourceStateIndex != -1)
    {
        // A negative source other than -1 becomes a huge unsigned value and fails the range test
        // below.
        const uint32_t source = static_cast<uint32_t>(memory.m_TransitionSourceStateIndex);
        if (source >= constant.m_StateConstantArray.size() || constant.m_StateConstantArray[source].IsNull())
            return nullptr;
        list = &constant.m_StateConstantArray[source]->m_TransitionConstantArray;
    }
    // The index counts within the chosen list: index 2 is the third any-state transition with
    // source -1, but state 4's third transition with source 4.
    const uint32_t index = static_cast<uint32_t>(memory.m_TransitionIndex);
    return index < list->size() ? (*list)[index].Get() : nullptr;
}

uint32_t TransitionListCount(const int32_t list, const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    // An absent state, such as a next state of -1, counts 0 transitions.
    const auto stateList = [&](const int32_t state) -> uint32_t
    {
        if (state < 0 || static_cast<uint32_t>(state) >= constant.m_StateConstantArray.size() ||
            constant.m_StateConstantArray[static_cast<uint32_t>(state)].IsNull())
            return 0;
        return constant.m_StateConstantArray[static_cast<uint32_t>(state)]->m_TransitionConstantArray.size();
    };
    if (list == 1)
        return stateList(memory.m_CurrentStateIndex);
    if (list == 2)
        return stateList(memory.m_NextStateIndex);
    // Any list number other than 1 and 2 lands here, 0 included.
    return constant.m_AnyStateTransitionConstantArray.size();
}

// Kind 0 comes first whatever the interruption source. Sources 1 and 2 admit one further kind,
// while 3 and 4 admit both in opposite orders: kind 2 is at position 2 under source 3 and at
// position 1 under source 4. Other sources give -1 for kinds 1 and 2.
int32_t InterruptionListPosition(const int32_t interruptionSource, const int32_t sourceKind)
{
    if (sourceKind == 0)
        return 0;
    switch (interruptionSource)
    {
    case 1:
        return sourceKind == 1 ? 1 : -1;
    case 2:
        return sourceKind == 2 ? 1 : -1;
    case 3:
        return sourceKind == 1 ? 1 : (sourceKind == 2 ? 2 : -1);
    case 4:
        return sourceKind == 2 ? 1 : (sourceKind == 1 ? 2 : -1);
    default:
        return -1;
    }
}

// Sets marks in the workspace only; the parameter values are not changed here. Marking the same
// trigger twice has no further effect.
void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* const conditions, const uint32_t count,
                          const ValueArrayConstant* const parameters, StateMachineWorkspace& workspace)
{
    if (parameters == nullptr || workspace.m_ConsumedTriggers == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Mode 1 is kConditionIf in StateMachineEvaluation.h.
        if (conditions[i].IsNull() || conditions[i]->m_ConditionMode != 1)
            continue;
        const int32_t found = FindValueIndex(parameters, conditions[i]->m_EventID);
        if (found < 0)
            continue;
        const ValueConstant& parameter = parameters->m_Values.Get()[found];
        // Mode 1 can name a parameter of another type, so the type is checked before marking. The
        // byte is chosen by m_Index, not by the position found: a trigger at position 5 with
        // m_Index 2 marks byte 2.
        if (parameter.m_Type == kTriggerValue && parameter.m_Index < workspace.m_ConsumedTriggerCount)
            workspace.m_ConsumedTriggers[parameter.m_Index] = 1;
    }
}

void DestroyParameterValues(ValueArray* const values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    // The sections go before the record, which holds their addresses.
    memory::FreeArray(values->m_FloatValues, allocator);
    memory::FreeArray(values->m_IntValues, allocator);
    memory::FreeArray(values->m_BoolValues, allocator);
    memory::FreeArray(values->m_PositionValues, allocator);
    memory::FreeArray(values->m_QuaternionValues, allocator);
    memory::FreeArray(values->m_ScaleValues, allocator);
    allocator.Free(values);
}
} // namespace zivizad
