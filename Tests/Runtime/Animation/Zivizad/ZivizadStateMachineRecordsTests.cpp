/*
 * Checks the records of a state machine: creation with initial values, lookups by identifier and
 * index, and the marking of triggers used by a transition. Constants are built by hand in the
 * fixture's blob allocator, while memory, output and workspace records are created from them on
 * m_Heap. Those sizes are derived from the constants, so a constant has to be filled in before the
 * records are created, and each record is given back to the same heap.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"

using namespace zivizad;

namespace
{
// State machines built in one blob.
class ZivizadStateMachineRecordsTest : public ::testing::Test
{
protected:
    // Builds a record in blob memory. The empty parentheses value-initialize it, so a test sets
    // only the fields it needs. No destructor is run for it.
    template <class T>
    T* New()
    {
        return new (m_Blob.Allocate(sizeof(T), 16)) T();
    }

    template <class T>
    T* Allocate(BlobArray<T>& array, const size_t count)
    {
        // A count of 0 still requests room for one element, so the allocation is never zero bytes,
        // while m_Size records the real count.
        T* const data = static_cast<T*>(m_Blob.Allocate(sizeof(T) * (count == 0 ? 1 : count), 16));
        for (size_t i = 0; i < count; ++i)
            new (data + i) T();
        array.m_Size = static_cast<uint32_t>(count);
        array.m_Data.Set(data);
        return data;
    }

    // Builds two levels: an array of offset pointers, and one separate record behind each. The
    // returned plain pointers let a test fill in the records without going through the array.
    template <class T>
    std::vector<T*> Records(BlobArray<OffsetPtr<T>>& array, const size_t count)
    {
        OffsetPtr<T>* const pointers = Allocate(array, count);
        std::vector<T*> records;
        for (size_t i = 0; i < count; ++i)
        {
            records.push_back(New<T>());
            pointers[i].Set(records.back());
        }
        return records;
    }

    memory::ChainedAllocator m_Blob{4096};
    memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
};
} // namespace

TEST_F(ZivizadStateMachineRecordsTest, RecordsStartAsTheMachineSaysAndGoWithoutLeaks)
{
    StateMachineConstant& machine = *New<StateMachineConstant>();
    // The default state is 1 rather than 0, so the current state index checked below cannot be
    // right by accident of zeroed memory.
    machine.m_DefaultState = 1;
    StateMachineMemory* const none = CreateStateMachineMemory(machine, m_Heap);
    EXPECT_TRUE(none->m_MotionSetAutoWeightArray.IsNull()) << "no motion sets, no weights";
    DestroyStateMachineMemory(none, m_Heap);

    // Two motion sets: the state plays a 3-node tree in the first, nothing in the second.
    machine.m_MotionSetCount = 2;
    StateConstant& state = *Records(machine.m_StateConstantArray, 2)[0];
    int32_t* const indices = Allocate(state.m_BlendTreeConstantIndexArray, 2);
    // The entry at a motion set's index selects a tree of this state, and -1 stands for none.
    indices[0] = 0;
    indices[1] = -1;
    Records(Records(state.m_BlendTreeConstantArray, 1)[0]->m_NodeArray, 3);
    EXPECT_NE(GetStateBlendTree(state, 0), nullptr);
    EXPECT_EQ(GetStateBlendTree(state, 1), nullptr);
    // Index 2 is past the two entries and gives null, like the explicit -1.
    EXPECT_EQ(GetStateBlendTree(state, 2), nullptr);

    StateMachineMemory* const memory = CreateStateMachineMemory(machine, m_Heap);
    ASSERT_FALSE(memory->m_MotionSetAutoWeightArray.IsNull());
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray.Get()[1], 0.0f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1);
    EXPECT_EQ(memory->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(memory->m_TransitionType, kTransitionStarted);
    StateMachineOutput* const output = CreateStateMachineOutput(machine, 4, m_Heap);
    EXPECT_EQ(output->m_CurrentStateMessages, kNoStateMessage);
    EXPECT_EQ(output->m_NextStateMessages, kNoStateMessage);
    StateMachineWorkspace* const workspace = CreateStateMachineWorkspace(machine, 4, m_Heap);
    ASSERT_EQ(workspace->m_BlendTrees->m_Count, 2u);
    // Both motion sets get a workspace for three nodes, even the second, for which the state has
    // no tree. The leaf count is the 4 passed at creation.
    for (uint32_t set = 0; set < 2; ++set)
    {
        EXPECT_EQ(workspace->m_BlendTrees->m_Workspaces[set]->m_NodeCount, 3u) << "the largest tree";
        EXPECT_EQ(workspace->m_BlendTrees->m_Outputs[set]->m_LeafCount, 4u);
        EXPECT_EQ(workspace->m_BlendTrees->m_Inputs[set]->m_Values, nullptr);
    }
    EXPECT_EQ(workspace->m_Parameters, nullptr);
    DestroyStateMachineWorkspace(workspace, m_Heap);
    DestroyStateMachineOutput(output, m_Heap);
    DestroyStateMachineMemory(memory, m_Heap);
    // Destroying null is allowed for both kinds of record.
    DestroyStateMachineWorkspace(nullptr, m_Heap);
    DestroyStateMachineMemory(nullptr, m_Heap);
}

TEST_F(ZivizadStateMachineRecordsTest, LookupsFindStatesTransitionsAndInterruptionLists)
{
    StateMachineConstant& machine = *New<StateMachineConstant>();
    const std::vector<StateConstant*> states = Records(machine.m_StateConstantArray, 3);
    // The identifiers overlap on purpose: 7 is the path of state 0 and the name of state 1, and 9
    // is the full path of state 1 and the name of state 2. States are searched in order and each
    // is tested on its name, path and full path, so the lower state wins, not the kind of
    // identifier.
    states[0]->m_NameID = 5;
    states[0]->m_PathID = 7;
    states[1]->m_NameID = 7;
    states[1]->m_FullPathID = 9;
    states[2]->m_NameID = 9;
    EXPECT_EQ(FindStateByID(machine, 7), 0) << "the earlier state's path before the later's name";
    EXPECT_EQ(FindStateByID(machine, 9), 1);
    EXPECT_EQ(FindStateByID(machine, 5), 0);
    EXPECT_EQ(FindStateByID(machine, 11), -1);

    const std::vector<TransitionConstant*> any = Records(machine.m_AnyStateTransitionConstantArray, 1);
    const std::vector<TransitionConstant*> own = Records(states[1]->m_TransitionConstantArray, 2);
    StateMachineMemory* const memory = CreateStateMachineMemory(machine, m_Heap);
    // The source index picks the list: 1 means the transitions of state 1, and -1 means those from
    // any state. The transition index then picks the entry, and its initial -1 means that no
    // transition is running.
    memory->m_TransitionSourceStateIndex = 1;
    EXPECT_EQ(GetActiveTransition(machine, *memory), nullptr) << "no transition index, whatever the source";
    memory->m_TransitionIndex = 1;
    EXPECT_EQ(GetActiveTransition(machine, *memory), own[1]);
    memory->m_TransitionSourceStateIndex = -1;
    memory->m_TransitionIndex = 0;
    EXPECT_EQ(GetActiveTransition(machine, *memory), any[0]);
    memory->m_CurrentStateIndex = 1;
    memory->m_NextStateIndex = 2;
    // The first argument is the kind of list: 1 is the current state, with its two transitions, 2
    // is the next state, which has none, and 0 is the any state list with one.
    EXPECT_EQ(TransitionListCount(1, machine, *memory), 2u);
    EXPECT_EQ(TransitionListCount(2, machine, *memory), 0u);
    EXPECT_EQ(TransitionListCount(0, machine, *memory), 1u);
    DestroyStateMachineMemory(memory, m_Heap);

    // Rows: interruption source 0-4; columns: the running transition from any state, the
    // current state, elsewhere.
    const int32_t positions[5][3] = {{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 2}, {0, 2, 1}};
    // A value is the place of that list in the search, and -1 leaves it out. Sources 3 and 4 use
    // all three lists and differ in whether the current state's comes second or third.
    for (int32_t source = 0; source < 5; ++source)
    {
        for (int32_t kind = 0; kind < 3; ++kind)
            EXPECT_EQ(InterruptionListPosition(source, kind), positions[source][kind]) << source << ", " << kind;
    }
}

TEST_F(ZivizadStateMachineRecordsTest, OnlyTriggersTestedTrueAreConsumed)
{
    ValueArrayConstant* const parameters = CreateValueArrayConstant(kBoolValue, 3, m_Heap);
    parameters->m_Values.Get()[0] = {1, 0, kTriggerValue, 0};
    parameters->m_Values.Get()[1] = {2, 0, kBoolValue, 1};
    parameters->m_Values.Get()[2] = {3, 0, kTriggerValue, 2};
    TransitionConstant& transition = *New<TransitionConstant>();
    const std::vector<ConditionConstant*> conditions = Records(transition.m_ConditionConstantArray, 4);
    // Parameters 1 and 3 are triggers and 2 is a bool. Mode 1 is the test for true, so of the four
    // conditions only the first, on trigger 3, may set a flag. Parameter 42 is not declared and
    // has to be passed over.
    const uint32_t tests[4][2] = {{1, 3}, {2, 1}, {1, 2}, {1, 42}}; // mode, parameter
    for (size_t i = 0; i < 4; ++i)
    {
        conditions[i]->m_ConditionMode = tests[i][0];
        conditions[i]->m_EventID = tests[i][1];
    }
    // The flags are indexed by the last number of a parameter entry, so trigger 3 is expected at
    // consumed[2].
    uint8_t consumed[3] = {0, 0, 0};
    StateMachineWorkspace workspace{};
    workspace.m_ConsumedTriggers = consumed;
    workspace.m_ConsumedTriggerCount = 3;
    MarkConsumedTriggers(transition.m_ConditionConstantArray.begin(), 4, parameters, workspace);
    EXPECT_EQ(consumed[0], 0) << "tested by another mode";
    EXPECT_EQ(consumed[1], 0) << "a bool";
    EXPECT_EQ(consumed[2], 1);
    DestroyValueArrayConstant(parameters, m_Heap);
}
