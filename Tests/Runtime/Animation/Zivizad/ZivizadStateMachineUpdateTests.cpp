/*
 * Builds small state machines by hand and checks how one update moves them: which transitions may
 * interrupt a running one, how a requested state is entered, how long a state lasts, and whether
 * the cheap step matches a full update. InterruptionMachine serves the first three tests: a test
 * writes bool parameters or a goto request, calls Update, and reads the outcome from the memory
 * and output records. The last two tests build their own states from blend trees and clip lengths,
 * one state per table row. Memory carries the playing state from update to update, so the order of
 * parameter writes and updates within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tools/AnimationData/ControllerBuilder.h"

using namespace zivizad;

namespace
{
const char* const kParameters[] = {"Go", "First", "Second", "Late", "FromNext", "Self"};
constexpr uint32_t kGo = 0;
constexpr uint32_t kFirst = 1;
constexpr uint32_t kSecond = 2;
constexpr uint32_t kLate = 3;
constexpr uint32_t kFromNext = 4;
constexpr uint32_t kSelf = 5;
const char* const kStates[] = {"Base.A", "Base.B", "Base.C"};
constexpr int32_t kA = 0;
constexpr int32_t kB = 1;
constexpr int32_t kC = 2;

// States A, B and C of a second each, on six bool parameters. A's transitions, in order:
// to C on "First", to C on "Second", to B on "Go" (half a second, the one interrupted), to C
// on "Late", back to A on "Self" (allowed to or not); B's: to C on "FromNext".
struct InterruptionMachine
{
    // Fills the blob records first, since the memory, workspace, output and values are then
    // created from those finished records. The three arguments touch just two transitions: the
    // interruption settings go to the "Go" transition, the self permission to the "Self" one.
    InterruptionMachine(const int32_t interruptionSource, const bool ordered, const bool selfAllowed = false)
    {
        ControllerBuilder build(blob);
        parameters = build.New<ValueArrayConstant>();
        // The entries are raw blob memory, so each one is assigned whole before the constant
        // points at the block. Entry i is given bool slot i, which lets Set use the parameter's
        // number directly as its index into m_BoolValues.
        auto* const entries = static_cast<ValueConstant*>(blob.Allocate(6 * sizeof(ValueConstant), 4));
        for (uint32_t i = 0; i < 6; ++i)
            entries[i] = {NameID(kParameters[i]), 0, kBoolValue, i};
        parameters->m_Count = 6;
        parameters->m_Values.Set(entries);
        machine = build.New<StateMachineConstant>();
        std::vector<StateConstant*> states = build.Records(machine->m_StateConstantArray, 3);
        for (uint32_t i = 0; i < 3; ++i)
            states[i]->m_FullPathID = NameID(kStates[i]);
        // Every transition made here has one condition, that its bool parameter is true, and a
        // duration of 0.5. The states last one second, so that comes to half a second, or five
        // updates of the default delta.
        const auto to = [&build](const uint32_t destination, const uint32_t parameter)
        {
            TransitionConstant* const transition =
                build.Transition(destination, NameID(kParameters[parameter]), kConditionIf);
            transition->m_TransitionDuration = 0.5f;
            return transition;
        };
        // The position in this list matters: "Go" sits at index 2, with "First" and "Second"
        // before it and "Late" and "Self" after it. An ordered interruption considers just the
        // entries before the running one, so moving an entry would change the expected results.
        OffsetPtr<TransitionConstant>* const own = build.Array(states[kA]->m_TransitionConstantArray, 5);
        own[0].Set(to(kC, kFirst));
        own[1].Set(to(kC, kSecond));
        TransitionConstant* const go = to(kB, kGo);
        go->m_InterruptionSource = interruptionSource;
        go->m_OrderedInterruption = ordered;
        own[2].Set(go);
        own[3].Set(to(kC, kLate));
        TransitionConstant* const self = to(kA, kSelf);
        self->m_CanTransitionToSelf = selfAllowed;
        own[4].Set(self);
        build.Array(states[kB]->m_TransitionConstantArray, 1)[0].Set(to(kC, kFromNext));
        memory = CreateStateMachineMemory(*machine, heap);
        // The states carry no blend trees, so no room for tree nodes is asked for here or for the
        // output.
        workspace = CreateStateMachineWorkspace(*machine, 0, heap);
        output = CreateStateMachineOutput(*machine, 0, heap);
        values = CreateValueArray(*parameters, heap);
        workspace->m_Parameters = parameters;
    }

    // Releases the four heap objects in the reverse of the order they were made in, while the heap
    // member is still alive. The parameter and machine records are not freed one by one, as they
    // live in the blob allocator.
    ~InterruptionMachine()
    {
        DestroyValueArray(values, heap);
        DestroyStateMachineOutput(output, heap);
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyStateMachineMemory(memory, heap);
    }

    // The class holds raw pointers that its destructor frees, so a copy would free them twice.
    InterruptionMachine(const InterruptionMachine&) = delete;
    InterruptionMachine& operator=(const InterruptionMachine&) = delete;

    // A bool stays as written until a test writes it again; a parameter left true keeps its
    // transition's condition met on later updates.
    void Set(const uint32_t parameter, const bool value) { values->m_BoolValues.Get()[parameter] = value; }

    // Runs one full evaluation with a freshly zeroed input. Whatever persists between calls is in
    // the memory record, the parameter values and the request.
    void Update(const float delta = 0.1f)
    {
        StateMachineInput input{};
        input.m_DeltaTime = delta;
        input.m_Parameters = parameters;
        input.m_Values = values;
        // The request is passed on every update, but the tests raise m_ActiveGotoState in the
        // memory to have it acted on. With the flag down, the zeroed request starts nothing.
        input.m_GotoRequest = &request;
        EvaluateStateMachine(*machine, input, *workspace, *memory, *output);
    }

    memory::ChainedAllocator blob{8192};
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    ValueArrayConstant* parameters = nullptr;
    StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    ValueArray* values = nullptr;
    StateMachineGotoRequest request{};
};
} // namespace

// A to B runs (index 2 of A's list); one more parameter is set while it does.
TEST(ZivizadStateMachineUpdateTest, RunningTransitionsAreInterruptedByTheListsTheirSourceNames)
{
    const struct
    {
        int32_t source; // none, source, destination, source then destination, destination then source
        bool ordered;
        uint32_t parameter;
        bool interrupted;
    } cases[] = {
        {0, true, kFirst, false},    // no interruption source: nothing interrupts
        {1, true, kFirst, true},     // ordered: the transitions before the running one
        {1, true, kSecond, true},    //
        {1, true, kLate, false},     // ... not those after it
        {1, false, kLate, true},     // unordered: the whole source list
        {1, true, kFromNext, false}, // the destination's list is not asked
        {2, true, kFromNext, true},  // the destination's list (ordering ranks only the running one's)
        {2, true, kFirst, false},    // ... and not the source's
        {3, true, kFromNext, false}, // source then destination, ordered: stops at the source list
        {3, false, kFromNext, true}, // unordered: goes on to the destination's
        {4, true, kFromNext, true},  // destination then source: the destination's list first
        {4, true, kFirst, true},     // ... then the source's, up to the running transition
        {4, true, kLate, false},     //
        {4, false, kLate, true},     //
    };
    for (const auto& row : cases)
    {
        // The pointer difference is the row's index, so a failure names the table row it came
        // from.
        SCOPED_TRACE(&row - cases);
        InterruptionMachine machine(row.source, row.ordered);
        // The first update runs with all parameters false, so the machine is settled in A before
        // "Go" is raised.
        machine.Update();
        machine.Set(kGo, true);
        machine.Update();
        ASSERT_TRUE(machine.memory->m_InTransition);
        ASSERT_EQ(machine.memory->m_NextStateIndex, kB);
        // "Go" is lowered again so that the row's parameter is the single true condition when the
        // lists are searched.
        machine.Set(kGo, false);
        machine.Update();
        machine.Set(row.parameter, true);
        machine.Update();
        EXPECT_EQ(machine.output->m_Interrupted, row.interrupted);
        EXPECT_EQ(machine.memory->m_InInterruptedTransition, row.interrupted);
        EXPECT_TRUE(machine.memory->m_InTransition);
        // All the transitions that can interrupt lead to C, while the running one leads to B, so
        // the next state's index alone tells which of the two is under way.
        EXPECT_EQ(machine.memory->m_NextStateIndex, row.interrupted ? kC : kB);
        if (!row.interrupted)
            continue;
        // A stays the current state even when the interrupting transition came from B's list, as
        // in the rows with source 2: the blend leaves from the interrupted pose, not from B.
        EXPECT_EQ(machine.memory->m_CurrentStateIndex, kA);
        EXPECT_EQ(machine.output->m_NextStateMessages, kStateEnterMessages);
        // The new transition stands at 0 after the update that starts it, although that update had
        // a delta of 0.1.
        EXPECT_EQ(machine.memory->m_TransitionTime, 0.0f);
        // Kept to compare with after another update, which would have moved A's time on if it were
        // still playing.
        const float frozenAt = machine.memory->m_CurrentStatePreviousTime;
        // The interrupted source stands while the new transition runs, then C plays.
        machine.Set(row.parameter, false);
        machine.Update();
        EXPECT_FALSE(machine.output->m_Interrupted);
        EXPECT_EQ(machine.memory->m_CurrentStatePreviousTime, frozenAt);
        // The half-second transition has had one update of 0.1 since it began and needs about four
        // more. The bound of six leaves room for rounding and makes a transition that never ends
        // fail the checks below instead of looping for ever.
        for (int i = 0; i < 6 && machine.memory->m_InTransition; ++i)
            machine.Update();
        EXPECT_FALSE(machine.memory->m_InTransition);
        EXPECT_FALSE(machine.memory->m_InInterruptedTransition);
        EXPECT_EQ(machine.memory->m_CurrentStateIndex, kC);
    }
}

// Requests to play a state directly, as the owning layer's record carries them.
TEST(ZivizadStateMachineUpdateTest, ARequestedStateIsTransitionedToOnceItIsFound)
{
    // Interruption source 0 means that no listed transition may interrupt, which matters for the
    // last request of this test.
    InterruptionMachine machine(0, true);
    machine.Update();
    machine.Update();
    ASSERT_FALSE(machine.memory->m_InTransition);

    // A state no identifier names: the request waits.
    machine.request = {NameID("Base.Nowhere"), 0.25f, 0.5f, 0.1f, 0.0f, false};
    machine.memory->m_ActiveGotoState = true;
    machine.Update();
    EXPECT_FALSE(machine.memory->m_InTransition);
    EXPECT_TRUE(machine.memory->m_ActiveGotoState) << "tried again next update";

    // Just the identifier is replaced; the flag is still up from the failed attempt, so the same
    // request is retried with its offset and duration unchanged.
    machine.request.m_StateID = NameID("Base.C");
    machine.Update();
    EXPECT_FALSE(machine.memory->m_ActiveGotoState);
    EXPECT_TRUE(machine.memory->m_InTransition);
    EXPECT_TRUE(machine.memory->m_InDynamicTransition);
    EXPECT_EQ(machine.memory->m_NextStateIndex, kC);
    // The transition comes from the request and not from A's list, so it has no index there; -1
    // marks that.
    EXPECT_EQ(machine.memory->m_TransitionIndex, -1);
    EXPECT_FLOAT_EQ(machine.memory->m_TransitionTime, 0.1f);
    // 0.25 from the request plus 0.1 already run gives 0.35.
    EXPECT_FLOAT_EQ(machine.memory->m_NextStatePreviousTime, 0.35f) << "the offset and the time into it";
    // The request's last field is false, so its 0.5 is a share of the current state's length: 0.5
    // of one second is 0.5 seconds.
    EXPECT_FLOAT_EQ(machine.memory->m_TransitionDuration, 0.5f) << "half of A's one-second cycle";
    EXPECT_EQ(machine.output->m_NextStateMessages, kStateEnterMessages);
    EXPECT_FALSE(machine.output->m_Interrupted);
    for (int i = 0; i < 6 && machine.memory->m_InTransition; ++i)
        machine.Update();
    EXPECT_EQ(machine.memory->m_CurrentStateIndex, kC);
    // The dynamic mark has to go down with the end of the transition, or the next one, taken from
    // a state's list, would still count as requested.
    EXPECT_FALSE(machine.memory->m_InDynamicTransition);

    // Requested while a transition runs: that one is interrupted; without duration the state
    // plays in the same update.
    machine.request = {NameID("Base.A"), 0.0f, 0.0f, 0.0f, 0.0f, true};
    // Finding C lowered the flag, so each further request has to raise it again.
    machine.memory->m_ActiveGotoState = true;
    machine.Update();
    EXPECT_FALSE(machine.memory->m_InTransition);
    EXPECT_EQ(machine.memory->m_CurrentStateIndex, kA);
    machine.Set(kGo, true);
    machine.Update();
    ASSERT_TRUE(machine.memory->m_InTransition);
    // Sent while A to B runs. It interrupts although that transition's interruption source is 0,
    // so a request does not depend on the lists that limit ordinary interruptions.
    machine.request = {NameID("Base.C"), 0.0f, 0.25f, 0.0f, 0.0f, true};
    machine.memory->m_ActiveGotoState = true;
    machine.Update();
    EXPECT_TRUE(machine.output->m_Interrupted);
    EXPECT_TRUE(machine.memory->m_InInterruptedTransition);
    EXPECT_EQ(machine.memory->m_NextStateIndex, kC);
    EXPECT_FLOAT_EQ(machine.memory->m_TransitionDuration, 0.25f) << "fixed: in seconds";
}

// A's transition back into A: only when it may, or when it interrupts a running transition.
TEST(ZivizadStateMachineUpdateTest, ASelfTransitionStartsOnlyWhenAllowedOrWhileInTransition)
{
    // Outside any transition the permission decides: allowed, A becomes its own next state;
    // refused, nothing starts and the next index stays at -1.
    for (const bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed);
        InterruptionMachine machine(1, false, allowed);
        machine.Update();
        machine.Set(kSelf, true);
        machine.Update();
        EXPECT_EQ(machine.memory->m_InTransition, allowed);
        EXPECT_EQ(machine.memory->m_NextStateIndex, allowed ? kA : -1);
    }
    // Here the self transition is refused its permission, yet it must start because A to B is
    // already running. The search is unordered because "Self" stands at index 4, after the running
    // entry at index 2, and an ordered search would not reach it.
    InterruptionMachine machine(1, false, false);
    machine.Update();
    machine.Set(kGo, true);
    machine.Update();
    machine.Set(kGo, false);
    machine.Set(kSelf, true);
    machine.Update();
    EXPECT_TRUE(machine.output->m_Interrupted);
    EXPECT_EQ(machine.memory->m_NextStateIndex, kA);
}

// A state of one clip lasts the clip's length at its leaf's duration (its sign dropped); a
// missing clip, or a duration of nothing, counts one second, as for a blend nothing weighs.
TEST(ZivizadStateMachineUpdateTest, AOneClipStateLastsItsClipAtTheLeafsDuration)
{
    // Clip 0 at 1.0 gives 2 x 1.0 = 2 s, clip 1 at 0.5 gives 0.5 s, and clip 0 at -1.5 gives 2 x
    // 1.5 = 3 s. Clip 2 has no data and clip 5 is past the end of the clip table, so both fall
    // back to 1 s, as does the duration of 0.
    const struct
    {
        uint32_t clip;
        float duration;
        float expected;
    } cases[] = {
        {0, 1.0f, 2.0f}, {1, 0.5f, 0.5f}, {0, -1.5f, 3.0f}, {2, 1.0f, 1.0f}, {5, 1.0f, 1.0f}, {0, 0.0f, 1.0f},
    };
    constexpr uint32_t kCount = sizeof(cases) / sizeof(cases[0]);
    memory::ChainedAllocator blob{8192};
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    ControllerBuilder build(blob);
    StateMachineConstant* const machine = build.New<StateMachineConstant>();
    machine->m_MotionSetCount = 1;
    std::vector<StateConstant*> states = build.Records(machine->m_StateConstantArray, kCount);
    // State i gets row i as a tree of a single leaf, so the state index is also the row index in
    // the loops below.
    for (uint32_t i = 0; i < kCount; ++i)
    {
        BlendTreeNodeConstant* const leaf = build.Leaf(cases[i].clip);
        leaf->m_Duration = cases[i].duration;
        BlendTreeConstant* const tree = build.New<BlendTreeConstant>();
        build.Array(tree->m_NodeArray, 1)[0].Set(leaf);
        // The machine has one motion set, and this entry maps it to tree 0, the one tree the state
        // holds.
        build.Values(states[i]->m_BlendTreeConstantIndexArray, {0});
        build.Array(states[i]->m_BlendTreeConstantArray, 1)[0].Set(tree);
    }
    // Clip 0 lasts 2 s, clip 1 1 s; clip 2 is missing.
    ClipMuscleConstant lengths[2];
    // Clip 0 does not start at zero, so its length of 2 s must come from stop minus start; taking
    // the stop time alone would give 3.
    lengths[0].m_StartTime = 1.0f;
    lengths[0].m_StopTime = 3.0f;
    lengths[1].m_StartTime = 0.0f;
    lengths[1].m_StopTime = 1.0f;
    // Zeroing the table leaves the third entry's clip null. That is the missing clip, still inside
    // the count of 3, while clip 5 lies outside it.
    ControllerClipEntry clips[3] = {};
    clips[0].m_Clip = &lengths[0];
    clips[1].m_Clip = &lengths[1];
    StateMachineWorkspace* const workspace = CreateStateMachineWorkspace(*machine, 1, heap);
    StateMachineInput input{};
    input.m_Clips = clips;
    input.m_ClipCount = 3;
    // Without this room the loop below would take the tree walk at once, and the shorter way would
    // go unchecked.
    ASSERT_TRUE(workspace->m_FirstTreeHasRoom);
    // Exact comparison is right here: all the expected lengths can be held in a float without
    // rounding.
    for (uint32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(EvaluateStateDuration(*machine, i, input, *workspace), cases[i].expected)
            << "clip " << cases[i].clip << " at " << cases[i].duration;
    // The blend tree's walk comes to the same.
    workspace->m_FirstTreeHasRoom = false;
    for (uint32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(EvaluateStateDuration(*machine, i, input, *workspace), cases[i].expected)
            << "walked: clip " << cases[i].clip << " at " << cases[i].duration;
    DestroyStateMachineWorkspace(workspace, heap);
    StateMachineWorkspace* const roomless = CreateStateMachineWorkspace(*machine, 0, heap);
    EXPECT_FALSE(roomless->m_FirstTreeHasRoom) << "no room for a leaf";
    DestroyStateMachineWorkspace(roomless, heap);
}

// A quiet step of a state playing alone advances its duration, speed modifier and time as a
// whole update that starts nothing does: one-clip states (with a missing clip, a negative leaf
// duration) at the state's speed, with and without a float parameter driving it, and a blend.
TEST(ZivizadStateMachineUpdateTest, AQuietStepAdvancesAStateAsAWholeUpdate)
{
    // The duration of the blend row is not used, since it is applied to single leaves alone. The
    // driven rows read "Pace", which also steers the blend.
    const struct
    {
        uint32_t clip; // kNoClip: a blend of clips 0 and 1
        float duration;
        bool driven;
    } cases[] = {
        {0, 1.0f, false}, {0, -1.5f, true}, {1, 0.5f, true}, {2, 1.0f, true}, {kNoClip, 1.0f, true},
    };
    constexpr uint32_t kCount = sizeof(cases) / sizeof(cases[0]);
    memory::ChainedAllocator blob{8192};
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    ControllerBuilder build(blob);
    ValueArrayConstant* const parameters = build.New<ValueArrayConstant>();
    auto* const entries = static_cast<ValueConstant*>(blob.Allocate(sizeof(ValueConstant), 4));
    entries[0] = {NameID("Pace"), 0, kFloatValue, 0};
    parameters->m_Count = 1;
    parameters->m_Values.Set(entries);
    StateMachineConstant* const machine = build.New<StateMachineConstant>();
    machine->m_MotionSetCount = 1;
    std::vector<StateConstant*> states = build.Records(machine->m_StateConstantArray, kCount);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        BlendTreeConstant* tree = nullptr;
        if (cases[i].clip == kNoClip)
        {
            tree = build.Tree(0, NameID("Pace"), {0, 1});
        }
        else
        {
            BlendTreeNodeConstant* const leaf = build.Leaf(cases[i].clip);
            leaf->m_Duration = cases[i].duration;
            tree = build.New<BlendTreeConstant>();
            build.Array(tree->m_NodeArray, 1)[0].Set(leaf);
        }
        build.Values(states[i]->m_BlendTreeConstantIndexArray, {0});
        build.Array(states[i]->m_BlendTreeConstantArray, 1)[0].Set(tree);
        // The state's own speed of 1.5 stays apart from the speed modifier: the modifier is
        // expected to be the parameter's 0.3 or plain 1.0, never a product with 1.5.
        states[i]->m_Speed = 1.5f;
        // An identifier of 0 stands for no parameter, which leaves the modifier at 1.0.
        states[i]->m_SpeedParamID = cases[i].driven ? NameID("Pace") : 0;
    }
    ClipMuscleConstant lengths[2];
    lengths[0].m_StartTime = 1.0f;
    lengths[0].m_StopTime = 3.0f;
    // Values such as 0.7 and the 0.07 delta have no exact float form, so a different order of
    // operations in the two paths can show up in the last bit.
    lengths[1].m_StopTime = 0.7f;
    ControllerClipEntry clips[3] = {};
    clips[0].m_Clip = &lengths[0];
    clips[1].m_Clip = &lengths[1];
    ValueArray* const values = CreateValueArray(*parameters, heap);
    values->m_FloatValues.Get()[0] = 0.3f;
    StateMachineInput input{};
    input.m_DeltaTime = 0.07f;
    input.m_Parameters = parameters;
    input.m_Values = values;
    input.m_Clips = clips;
    input.m_ClipCount = 3;
    // Room for 3 nodes covers the blend over two clips, the largest tree here; a one-clip tree
    // gets by with 1.
    StateMachineWorkspace* const workspace = CreateStateMachineWorkspace(*machine, 3, heap);
    workspace->m_Parameters = parameters;
    StateMachineOutput* const output = CreateStateMachineOutput(*machine, 0, heap);
    // Two memories run side by side from the same start, one through the quiet step and one
    // through the full update, sharing the workspace, input and output.
    StateMachineMemory* const quiet = CreateStateMachineMemory(*machine, heap);
    StateMachineMemory* const whole = CreateStateMachineMemory(*machine, heap);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        for (StateMachineMemory* const memory : {quiet, whole})
        {
            memory->m_TransitionType = 0;
            memory->m_CurrentStateIndex = static_cast<int32_t>(i);
            memory->m_CurrentStatePreviousTime = 0.25f;
            // The duration of 9 and modifier of 4 belong to no row. If one path left them standing
            // while the other wrote its result, the comparison would fail.
            memory->m_CurrentStateDuration = 9.0f;
            memory->m_CurrentStateSpeedModifier = 4.0f;
        }
        // The quiet state has to be set up in the workspace before AdvancePlayingState relies on
        // it. It caches the leaf for a one-clip state, even one whose clip is missing, and leaves
        // it null for the blend.
        SetQuietState(*machine, static_cast<int32_t>(i), *workspace);
        ASSERT_EQ(workspace->m_QuietState, static_cast<int32_t>(i));
        EXPECT_EQ(workspace->m_QuietLeaf != nullptr, cases[i].clip != kNoClip) << "state " << i;
        for (int step = 0; step < 3; ++step)
        {
            AdvancePlayingState(*machine, input, *workspace, *quiet, *output);
            // Both paths write to the same output, so the quiet step's result is copied before the
            // full update overwrites it.
            const StateMachineOutput stepped = *output;
            EvaluateStateMachine(*machine, input, *workspace, *whole, *output);
            EXPECT_EQ(stepped.m_CurrentStateMessages, output->m_CurrentStateMessages);
            EXPECT_EQ(stepped.m_NextStateMessages, output->m_NextStateMessages);
            EXPECT_EQ(stepped.m_ExitStateMessages, output->m_ExitStateMessages);
            EXPECT_EQ(quiet->m_ExitStateIndex, whole->m_ExitStateIndex);
            // Comparing bits is stricter than comparing floats: it tells 0 from -0 and allows no
            // rounding difference, which would add up over many quiet steps.
            EXPECT_EQ(std::bit_cast<uint32_t>(quiet->m_CurrentStateDuration),
                      std::bit_cast<uint32_t>(whole->m_CurrentStateDuration))
                << "state " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(quiet->m_CurrentStateSpeedModifier),
                      std::bit_cast<uint32_t>(whole->m_CurrentStateSpeedModifier))
                << "state " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(quiet->m_CurrentStatePreviousTime),
                      std::bit_cast<uint32_t>(whole->m_CurrentStatePreviousTime))
                << "state " << i << ", step " << step;
        }
        // Equality of the two paths would also hold if both were wrong in the same way, so the
        // modifier is checked against its known value as well.
        EXPECT_EQ(quiet->m_CurrentStateSpeedModifier, cases[i].driven ? 0.3f : 1.0f) << "state " << i;
    }
    DestroyStateMachineMemory(whole, heap);
    DestroyStateMachineMemory(quiet, heap);
    DestroyStateMachineOutput(output, heap);
    DestroyStateMachineWorkspace(workspace, heap);
    DestroyValueArray(values, heap);
}
