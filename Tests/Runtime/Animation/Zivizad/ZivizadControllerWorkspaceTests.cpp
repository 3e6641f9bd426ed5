/*
 * Checks the lifetime of a controller's run-time records: the values they start with, the sizes
 * they take from the constant, and the order in which their blocks are freed. Constants are built
 * into a local blob, the records come from a separate allocator, and what is created from an
 * allocator is destroyed with the same one. Where the number or order of frees matters, a
 * CountingAllocator logs the blocks and its lists are compared. The last test asks the leak
 * checker while the records are still in use.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/AddressPoisoning.h"
#if defined(DEROZ_ADDRESS_POISONING)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tools/AnimationData/ClipBuilder.h"
#include "Tools/AnimationData/ControllerBuilder.h"

using namespace zivizad;

// The sample controller: layer weights 1 and 0.5, parameters Speed, DirectionX, DirectionY
// (default 1) and the trigger Jump; the base machine's largest tree has 4 nodes.
TEST(ZivizadControllerWorkspaceTest, MemoryAndWorkspaceStartFromTheConstant)
{
    memory::ChainedAllocator blob{4096};
    const ControllerConstant& controller = *ControllerBuilder(blob).BuildSample();
    memory::ZivizadAllocator heap{MemoryLabel::Animation};

    ControllerMemory* const memory = CreateControllerMemory(controller, heap);
    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights.Get()[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights.Get()[1], 0.5f);
    EXPECT_EQ(memory->m_Values->m_FloatValues.Get()[2], 1.0f) << "the parameters' defaults";
    EXPECT_EQ(memory->m_StateMachineMemory.Get()[1]->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_FirstEval, 0);

    ControllerWorkspace* const workspace = CreateControllerWorkspace(controller, heap);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    // Of the sample's four parameters only the trigger Jump counts, not the three floats. The flag
    // array therefore has one entry, which starts at 0.
    EXPECT_EQ(CountConsumableValues(controller), 1u);
    ASSERT_NE(workspace->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(workspace->m_ConsumedTriggers[0], 0);
    EXPECT_EQ(workspace->m_StateMachineOutput[0]->m_CurrentStateMessages, kNoStateMessage);
    const MotionSetBlendTrees& base = *workspace->m_StateMachineWorkspace[0]->m_BlendTrees;
    ASSERT_EQ(base.m_Count, 1u);
    // Sized by the machine's largest tree, so the one workspace has room for whichever state's
    // tree is evaluated. The second machine gets by with a single node.
    EXPECT_EQ(base.m_Workspaces[0]->m_NodeCount, 4u);
    EXPECT_EQ(base.m_Outputs[0]->m_LeafCount, 4u);
    EXPECT_EQ(workspace->m_StateMachineWorkspace[1]->m_BlendTrees->m_Workspaces[0]->m_NodeCount, 1u);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);

    // Without bool or trigger parameters there is no trigger array.
    ControllerConstant& bare = *ControllerBuilder(blob).New<ControllerConstant>();
    ControllerWorkspace* const empty = CreateControllerWorkspace(bare, heap);
    EXPECT_EQ(empty->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(empty->m_StateMachineCount, 0u);
    DestroyControllerWorkspace(empty, heap);
    ControllerMemory* const emptyMemory = CreateControllerMemory(bare, heap);
    // With nothing set in the constant the memory gets no value record at all, so m_Values has to
    // be checked before use.
    EXPECT_TRUE(emptyMemory->m_Values.IsNull());
    DestroyControllerMemory(emptyMemory, heap);
    DestroyControllerWorkspace(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
}

namespace
{
// Every block handed out since the mark is freed exactly once.
void ExpectEachFreedOnce(const CountingAllocator& counting, const size_t mark)
{
    // Only the allocated list is cut at the mark. The freed list is compared whole, so frees from
    // before the mark must have been cleared. Sorting drops the order but keeps duplicates: a
    // double free makes the freed list longer and a leak makes it shorter, and either fails.
    std::vector<void*> allocated(counting.allocated.begin() + static_cast<std::ptrdiff_t>(mark),
                                 counting.allocated.end());
    std::vector<void*> freed = counting.freed;
    std::sort(allocated.begin(), allocated.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, allocated);
}
} // namespace

// Entry 0: three streamed curves and two constants, stored count 2; entry 1 without a clip;
// entry 2: one streamed curve.
TEST(ZivizadControllerWorkspaceTest, ClipMemorySetsHoldEveryWholeClipAndFreeEachBlockOnce)
{
    memory::ChainedAllocator blob{4096};
    AnimationCurve ramp;
    ramp.AddKey(Keyframe(0.0f, 0.0f));
    ramp.AddKey(Keyframe(1.0f, 1.0f));
    ClipBuilder wide;
    for (int i = 0; i < 3; ++i)
        wide.AddStreamed(ramp);
    // Constants follow the streamed curves in the output: indices 0 to 2 are the ramps, 3 holds 7
    // and 4 holds 8.
    wide.AddConstant(7.0f);
    wide.AddConstant(8.0f);
    ClipBuilder narrow;
    narrow.AddStreamed(ramp);
    ClipMuscleConstant wideClip;
    wideClip.m_Clip.Set(wide.Build(blob));
    ClipMuscleConstant narrowClip;
    narrowClip.m_Clip.Set(narrow.Build(blob));

    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    ControllerClipSet* const clips = CreateControllerClipSet(3, 1, 0, heap);
    // The set keeps the addresses of these local records, so they must outlive it. Entry 1 is left
    // without a clip, which gives it a null memory below.
    clips->m_Clips[0].m_Clip = &wideClip;
    clips->m_Clips[0].m_CurveCount = 2;
    clips->m_Clips[2].m_Clip = &narrowClip;
    clips->m_Clips[2].m_CurveCount = 1;

    for (const bool stored : {true, false})
    {
        SCOPED_TRACE(stored ? "stored counts" : "whole clips");
        // A fresh allocator for each round, so its lists cover exactly one set and the mark can be
        // 0.
        CountingAllocator counting;
        ClipMemorySet* const set = CreateClipMemorySet(*clips, stored, counting);
        ASSERT_EQ(set->m_Count, 3u);
        ASSERT_NE(set->m_Memories[0], nullptr);
        EXPECT_EQ(set->m_Memories[1], nullptr);
        ASSERT_NE(set->m_Memories[2], nullptr);
        // With stored counts, the 2 is used up by the three streamed curves and leaves 0
        // constants. For the whole clip, five curves less three streamed leave 2.
        EXPECT_EQ(set->m_Memories[0]->m_ConstantCount, stored ? 0u : 2u);
        // Sampling writes every streamed curve whatever the stored count, so the shared
        // output holds the widest clip whole; constants only as far as the memory counts.
        EvaluateClip(*wideClip.m_Clip, 0.5f, *set->m_Memories[0], *set->m_Output);
        EXPECT_NEAR(set->m_Output->m_Values[2], 0.5f, 1e-5f);
        // With no constants counted, index 4 keeps the zero that the output was created with.
        EXPECT_EQ(set->m_Output->m_Values[4], stored ? 0.0f : 8.0f);
        DestroyClipMemorySet(set, counting);
        ExpectEachFreedOnce(counting, 0);
        EXPECT_EQ(counting.freed.back(), static_cast<void*>(set)) << "the record last";
    }
    DestroyClipMemorySet(nullptr, heap);
    DestroyControllerClipSet(clips, heap);
}

TEST(ZivizadControllerWorkspaceTest, LayerInputsRuntimeConstantsAndParameterValuesFreeInTheirOrder)
{
    memory::ChainedAllocator blob{4096};
    const ControllerConstant& controller = *ControllerBuilder(blob).BuildSample();
    CountingAllocator counting;

    ControllerLayerInputs* const inputs = CreateControllerLayerInputs(controller, counting);
    EXPECT_EQ(inputs->m_Weight, 1.0f);
    EXPECT_EQ(inputs->m_Words[0] | inputs->m_Words[1], 0u);
    ASSERT_NE(inputs->m_Layers, nullptr);
    EXPECT_EQ(inputs->m_Layers[1].m_StateID, 0u);
    EXPECT_FALSE(inputs->m_Layers[1].m_FixedDuration);
    // Saved now, because the record that holds this pointer is gone after the destroy call.
    void* const layers = inputs->m_Layers;
    DestroyControllerLayerInputs(inputs, counting);
    EXPECT_EQ(counting.freed, (std::vector<void*>{layers, inputs}));

    // A controller constant put together at run time.
    counting.freed.clear();
    ControllerConstant* const built = memory::NewRecord<ControllerConstant>(counting, 16);
    // The entries stay zeroed, which reads as null, so only the two arrays and the record itself
    // are there to be freed.
    auto* const layerArray = static_cast<OffsetPtr<LayerConstant>*>(
        memory::AllocateZeroedArray(counting, 2, sizeof(OffsetPtr<LayerConstant>), 8));
    auto* const machineArray = static_cast<OffsetPtr<StateMachineConstant>*>(
        memory::AllocateZeroedArray(counting, 1, sizeof(OffsetPtr<StateMachineConstant>), 8));
    built->m_LayerArray.m_Size = 2;
    built->m_LayerArray.m_Data.Set(layerArray);
    built->m_StateMachineArray.m_Size = 1;
    built->m_StateMachineArray.m_Data.Set(machineArray);
    DestroyControllerConstantRecord(built, counting);
    EXPECT_EQ(counting.freed, (std::vector<void*>{layerArray, machineArray, built}));

    // Parameters: floats, ints, bools, then the record.
    counting.freed.clear();
    ValueArray* const parameters = CreateValueArray(*controller.m_Values, counting);
    ASSERT_FALSE(parameters->m_FloatValues.IsNull());
    ASSERT_FALSE(parameters->m_BoolValues.IsNull());
    // The list is taken before the destroy call, while the offsets can still be resolved. The int
    // section is optional here, but the bool section must exist because the trigger Jump is stored
    // in it.
    std::vector<void*> expected{parameters->m_FloatValues.Get()};
    if (!parameters->m_IntValues.IsNull())
        expected.push_back(parameters->m_IntValues.Get());
    expected.push_back(parameters->m_BoolValues.Get());
    expected.push_back(parameters);
    DestroyParameterValues(parameters, counting);
    EXPECT_EQ(counting.freed, expected);
    DestroyParameterValues(nullptr, counting);
    DestroyControllerLayerInputs(nullptr, counting);
    DestroyControllerConstantRecord(nullptr, counting);
}

// A controller's memory holds its machines' records, its weights and values
// through offset pointers only: in use, with each block its own heap
// allocation, the leak checker does not take them for leaks.
TEST(ZivizadControllerWorkspaceTest, MemoryInUseIsNotReportedByTheLeakCheck)
{
#if !defined(DEROZ_ADDRESS_POISONING)
    GTEST_SKIP() << "built without the address checker";
#else
    SystemHeapAllocator heap;
    memory::ChainedAllocator blob{4096};
    const ControllerConstant& controller = *ControllerBuilder(blob).BuildSample();
    // Checked once beforehand so that a leak from elsewhere is not blamed on the controller
    // memory. The recoverable check reports through its return value and may be repeated, so the
    // same call serves again below.
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a leak before the memory was made";
    ControllerMemory* const memory = CreateControllerMemory(controller, heap);
    // The checker searches memory for whole addresses, while an offset pointer holds only a
    // distance. A block reached through offsets alone would be reported here unless it is made
    // known to the checker in another way.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    DestroyControllerMemory(memory, heap);
#endif
}
