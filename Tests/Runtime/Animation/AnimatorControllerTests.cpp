/*
 * Builds controller samples in a StoredController, writes them to bytes, reads those into a real
 * AnimatorController as native, byte-swapped or type-tree data, and compares what the controller
 * holds and writes back. FillSample supplies the valid sample and ReadSample the four read paths,
 * so a test can change one thing in the sample or its tree and see what loads. Other tests measure
 * single blob records, convert records of older layouts, and follow the messages a clip sends
 * through its controller to the controller's users. File-level statics carry what the message
 * handler hears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Runtime/Animation/Support/BlobTransferTestSupport.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Animation/Support/StoredController.h"
#include "Tests/Runtime/Objects/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tools/AnimationData/ClipBuilder.h"
#include "Tools/AnimationData/ControllerBuilder.h"

using namespace zivizad;

namespace
{
// Appends to the lists, so it expects a fresh StoredController. Tests depend on the counts made
// here: with 3 clips, 2 behaviour indices and 1 behaviour, clip index 3 and behaviour index 1 are
// the first values out of range.
void FillSample(StoredController& stored)
{
    stored.m_Name = "Hero";
    stored.m_Controller = ControllerBuilder(stored.allocator).BuildSample();
    // The size travels as a plain value and is not recomputed from the blob, so it need not match
    // the sample's real length.
    stored.m_ControllerSize = 3000;
    // A name table as files hold it: in ascending identifier order.
    std::vector<std::pair<uint32_t, std::string>> names = ControllerBuilder::SampleNames();
    // Pairs compare by identifier first. A loaded controller writes its table in that order, so an
    // unsorted table here would break the byte-for-byte comparisons.
    std::sort(names.begin(), names.end());
    for (const auto& [id, name] : names)
    {
        stored.m_TOS.push_back({id, EngineString(name.c_str())});
    }
    for (int32_t clip = 1; clip <= 3; ++clip)
    {
        PPtr<AnimationClip> pointer;
        // Gives the pointers instance IDs 10, 20 and 30. No clip objects are made for them; the
        // message test replaces the first two with real clips.
        pointer.SetInstanceID(clip * 10);
        stored.m_AnimationClips.push_back(pointer);
    }
    // In key order (state hash, then layer), as the lookup's binary search needs.
    stored.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.push_back(
        {{NameID("Idle"), 0}, {1, 1}});
    stored.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.push_back(
        {{NameID("Locomotion"), 0}, {0, 1}});
    // Two indices, both naming behaviour 0. The range {1, 1} of "Idle" covers the second of them
    // and {0, 1} of "Locomotion" the first.
    stored.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.push_back(0);
    stored.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.push_back(0);
    PPtr<MonoBehaviour> behaviour;
    behaviour.SetInstanceID(77);
    stored.m_StateMachineBehaviours.push_back(behaviour);
}

// Registers the two classes the tests create by class ID, and offers ways to get a controller or
// clip that has gone through a real read.
class AnimatorControllerTests : public ObjectModelTest
{
protected:
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClassInfo,
                               &AnimatorController::InitializeClass, nullptr, nullptr);
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // A clip with a muscle record of one streamed float curve per attribute (class 23).
    AnimationClip* NewClipAnimating(const std::vector<const char*>& attributes)
    {
        StoredClip stored;
        ClipBuilder builder;
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.AddKey(Keyframe(1.0f, 1.0f));
        // Curves and bindings are added in step, so binding i describes curve i. With path and
        // class fixed, two clips naming the same attribute animate the same property, which the
        // set-building test counts once.
        for (const char* const attribute : attributes)
        {
            builder.AddStreamed(curve);
            GenericBinding binding;
            binding.path = 3;
            binding.attribute = NameID(attribute);
            binding.classID = 23;
            stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        // The record lives in the allocator of the local StoredClip and ends with this function.
        // The clip returned gets its data from the written bytes instead.
        stored.m_MuscleClip = new (stored.allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        stored.m_MuscleClipSize = 100;
        AnimationClip* const clip = static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return clip;
    }

    AnimatorController* NewController()
    {
        return static_cast<AnimatorController*>(Object::CreateByClassID(
            AnimatorController::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
    }

    // kind 0 binary, 1 swapped, 2 type tree, 3 swapped type tree; the type-tree kinds
    // read through the stored tree as editTree leaves it.
    AnimatorController* ReadSample(StoredController& stored, const int kind, void (*editTree)(TypeTree&) = nullptr)
    {
        AnimatorController* const controller = NewController();
        const bool swap = kind == 1 || kind == 3;
        // The bytes are the same for a binary and a type-tree read; kinds 2 and 3 differ from 0
        // and 1 only in how they are interpreted.
        const std::vector<uint8_t> bytes = WriteBinary(stored, swap ? static_cast<int>(kTransferOptionSwapBytes) : 0);
        // Blocks of 256 bytes cut a longer stream into pieces, so the read has to cross block
        // boundaries. The cacher must outlive the transfer's use of it, hence End() before each
        // return.
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        if (kind < 2)
        {
            if (swap)
            {
                SwappedBinaryReadTransfer transfer(kTransferOptionSwapBytes);
                transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
                controller->TransferSwappedBinaryRead(transfer);
                transfer.GetCachedReader().End();
            }
            else
            {
                BinaryReadTransfer transfer;
                transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
                controller->TransferBinaryRead(transfer);
                transfer.GetCachedReader().End();
            }
            return controller;
        }
        TypeTree tree;
        // The tree describes the layout just written. An edit to it changes how the reader sees
        // the bytes but not the bytes themselves, which is how a test imitates data stored under
        // another field name.
        BuildTypeTree(stored, tree);
        if (editTree != nullptr)
            editTree(tree);
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), swap ? static_cast<int>(kTransferOptionSwapBytes) : 0,
                       MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        controller->TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
        return controller;
    }
};
} // namespace

// Pins the written size of single blob records. A field added, dropped or padded differently
// changes a size here even where a round trip would still succeed.
TEST(ControllerRecordTests, RecordsTakeTheirStoredSizes)
{
    memory::ChainedAllocator chain(4096);
    TransitionConstant transition;
    StateConstant state;
    SelectorStateConstant selector;
    BlendTreeNodeConstant leaf;
    EXPECT_EQ(WriteBlobRecord(transition, &chain).size(), 44u);
    EXPECT_EQ(WriteBlobRecord(state, &chain).size(), 52u);
    EXPECT_EQ(WriteBlobRecord(selector, &chain).size(), 12u);
    EXPECT_EQ(WriteBlobRecord(leaf, &chain).size(), 64u);
    // The leaf's three data records were created by the write and stay.
    EXPECT_FALSE(leaf.m_Blend2dData.IsNull());

    // Value-initialized, so the counts and arrays the loop leaves alone stay empty and contribute
    // only their 4-byte counts.
    ValueArray values{};
    // One count that fills a word and one that spills over: 4 bools give 4 + 4 + 20 = 28 bytes,
    // and 5 bools give 4 + 8 + 20 = 32.
    for (const uint32_t bools : {4u, 5u})
    {
        values.m_BoolCount = bools;
        values.m_BoolValues.Set(static_cast<bool*>(chain.Allocate(bools, 1)));
        std::memset(values.m_BoolValues.Get(), 1, bools);
        // The bools padded to 4 bytes, then five empty arrays.
        EXPECT_EQ(WriteBlobRecord(values, &chain).size(), 4u + (bools + 3) / 4 * 4 + 5u * 4u);
    }

    LayerConstant layer;
    ControllerBuilder builder(chain);
    layer.m_SkeletonMask.Set(builder.New<SkeletonMask>());
    // Two elements of a hash and a weight, 8 bytes each, make the mask's data 16 bytes and the
    // whole layer 56.
    builder.Values(layer.m_SkeletonMask->m_Data, {SkeletonMaskElement{1, 0.5f}, SkeletonMaskElement{2, 1.0f}});
    // Two indices, the mask of 3 words, the mask's count and 2 x 8 bytes, the binding,
    // blending mode, weight, two bools and 2 bytes of padding.
    EXPECT_EQ(WriteBlobRecord(layer, &chain).size(), 8u + 12u + 4u + 16u + 12u + 4u);
}

TEST_F(AnimatorControllerTests, AnEmptyControllerWritesSixtyBytesAfterItsName)
{
    AnimatorController* const controller = NewController();
    controller->m_ControllerSize = 123;
    const std::vector<uint8_t> bytes = WriteBinary(*controller);
    ASSERT_EQ(bytes.size(), 4u + 60u);
    // The first 4 bytes are the length of the empty name, so the size field starts at offset 4.
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + 4, 4);
    EXPECT_EQ(size, 123u); // as held, not the size written
    // With the size field taken off, 56 of the 60 bytes remain, and they must all be zero: empty
    // arrays and nothing uninitialized.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), std::vector<uint8_t>(56, 0));
    // A controller that was never read still has a constant here. Null is what a refused blob
    // leaves, as the test of bad indices shows.
    EXPECT_NE(controller->GetControllerConstant(), nullptr);
}

// The expected bytes come from the StoredController, not from the controller under test, so the
// comparison also proves that both declare the same fields in the same order.
TEST_F(AnimatorControllerTests, TheSampleRoundTripsByteForByteInEveryKind)
{
    StoredController stored;
    FillSample(stored);
    const std::vector<uint8_t> native = WriteBinary(stored);
    const std::vector<uint8_t> swapped = WriteBinary(stored, kTransferOptionSwapBytes);
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        AnimatorController* const controller = ReadSample(stored, kind);
        ASSERT_NE(controller->GetControllerConstant(), nullptr);
        // Each kind must end in the same state: whatever order the input had, the controller
        // writes both the native and the swapped form exactly.
        EXPECT_EQ(WriteBinary(*controller), native);
        EXPECT_EQ(WriteBinary(*controller, kTransferOptionSwapBytes), swapped);
        const ControllerConstant& blob = *controller->GetControllerConstant();
        ASSERT_EQ(blob.m_LayerArray.size(), 2u);
        EXPECT_EQ(blob.m_LayerArray[1]->m_SkeletonMask->m_Data[1].m_PathHash, NameID("Hips/Spine/Arm"));
        EXPECT_EQ(controller->GetStringFromID(NameID("Jump")), "Jump");
        // An identifier without an entry gives an empty string rather than an error.
        EXPECT_EQ(controller->GetStringFromID(12345), "");
        EXPECT_EQ(controller->GetBehaviourDescription().m_StateMachineBehaviourRanges[0].first.m_StateID,
                  NameID("Idle"));
        Object::DeleteLocked(controller);
    }

    // Reading twice into one controller keeps the blob root and rebuilds the name table.
    AnimatorController* const controller = ReadSample(stored, 0);
    const ControllerConstant* const root = controller->GetControllerConstant();
    // Shortens the table before the second read. One entry left afterwards shows that the old
    // names were dropped; merging the two tables would keep the earlier ones.
    stored.m_TOS.resize(1);
    BinaryReadTransfer transfer;
    const std::vector<uint8_t> bytes = WriteBinary(stored);
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    controller->TransferBinaryRead(transfer);
    transfer.GetCachedReader().End();
    // The same address means the second read filled the existing root in place, so a pointer to
    // the root taken before the read still points at it.
    EXPECT_EQ(controller->GetControllerConstant(), root);
    EXPECT_EQ(controller->m_TOS.size(), 1u);
}

// Imitates data stored under an older field name by renaming one node of the type tree. The binary
// kinds 0 and 1 read without a tree, so only kinds 2 and 3 apply.
TEST_F(AnimatorControllerTests, AConstantStoredUnderTheOlderLayerFieldNameLoadsItsLayers)
{
    // The class's start-up registers the older names.
    AnimatorController::InitializeClass();
    StoredController stored;
    FillSample(stored);
    const std::vector<uint8_t> native = WriteBinary(stored);
    // Captures nothing, because ReadSample takes a plain function pointer, to which only a lambda
    // without captures converts.
    const auto storeOlderName = [](TypeTree& tree)
    {
        uint32_t renamed = 0;
        for (uint32_t node = 0; node < tree.GetNodes().size(); ++node)
        {
            const TypeTreeIterator field(&tree, node);
            // The parent's type is compared as well, so that a field of the same name in another
            // record would keep its name.
            if (std::strcmp(field.Name(), "m_LayerArray") == 0 &&
                std::strcmp(field.Father().Type(), "ControllerConstant") == 0)
            {
                tree.SetFieldName(node, "m_HumanLayerArray");
                ++renamed;
            }
        }
        // Guards the test itself: if no node matched, the tree would be unedited and the checks
        // below would pass without touching the older name. In a lambda the assertion leaves only
        // the lambda.
        ASSERT_EQ(renamed, 1u);
    };
    for (const int kind : {2, 3})
    {
        SCOPED_TRACE(kind);
        AnimatorController* const controller = ReadSample(stored, kind, storeOlderName);
        ASSERT_NE(controller->GetControllerConstant(), nullptr);
        const ControllerConstant& blob = *controller->GetControllerConstant();
        ASSERT_EQ(blob.m_LayerArray.size(), 2u);
        EXPECT_EQ(blob.m_LayerArray[1]->m_SkeletonMask->m_Data[1].m_PathHash, NameID("Hips/Spine/Arm"));
        // Equal bytes show that the layers arrived complete and that the fields around them were
        // not disturbed by the rename.
        EXPECT_EQ(WriteBinary(*controller), native);
        Object::DeleteLocked(controller);
    }
}

// Feeds a table with identifiers 5, 5 and 3, unsorted and with a duplicate. Loading drops the
// second 5, and writing puts 3 in front.
TEST_F(AnimatorControllerTests, NameTablesKeepTheFirstEntryOfAnIdentifier)
{
    StoredController stored;
    stored.m_TOS.push_back({5, EngineString("first")});
    stored.m_TOS.push_back({5, EngineString("second")});
    stored.m_TOS.push_back({3, EngineString("three")});
    for (const int kind : {0, 2})
    {
        AnimatorController* const controller = ReadSample(stored, kind);
        EXPECT_EQ(controller->m_TOS.size(), 2u);
        EXPECT_EQ(controller->GetStringFromID(5), "first");
        // Written in ascending identifier order.
        const std::vector<uint8_t> bytes = WriteBinary(*controller);
        uint32_t firstKey = 0;
        // The first key lies at offset 48: 4 bytes of empty name, 40 bytes ahead of the table, and
        // the table's 4-byte entry count.
        std::memcpy(&firstKey, bytes.data() + 4 + 40 + 4, 4);
        EXPECT_EQ(firstKey, 3u);
        Object::DeleteLocked(controller);
    }
}

// Each case spoils one value of a valid sample, and the load must then leave the constant null and
// log a single error naming the controller. The check covers the whole blob at load, so one bad
// index anywhere refuses all of it.
TEST_F(AnimatorControllerTests, IndicesOutsideTheDataRefuseTheBlob)
{
    struct Case
    {
        const char* what;
        void (*spoil)(StoredController&);
    };
    // Most index cases use the first value past the end, the one an off-by-one comparison would
    // let through. Add a case here when the blob gains an index or a count that another array
    // depends on.
    const Case cases[] = {
        {"layer state machine", [](StoredController& s) { s.m_Controller->m_LayerArray[1]->m_StateMachineIndex = 2; }},
        {"layer motion set",
         [](StoredController& s) { s.m_Controller->m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {"blend tree of a motion set", [](StoredController& s)
         { s.m_Controller->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0] = 1; }},
        {"leaf clip",
         [](StoredController& s)
         {
             // A leaf's clip number indexes the controller's clip list, which holds 3 entries, so
             // 2 is the last valid one.
             s.m_Controller->m_StateMachineArray[1]
                 ->m_StateConstantArray[0]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ClipID = 3;
         }},
        {"child",
         [](StoredController& s)
         {
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[1] = 3;
         }},
        {"transition destination", [](StoredController& s)
         { s.m_Controller->m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 3; }},
        {"selector destination",
         [](StoredController& s)
         {
             // Destinations from 30000 up name selectors, counted from 30000. This machine has
             // selector 0 at 30000, and 30001 would be a selector 1 that it lacks.
             s.m_Controller->m_StateMachineArray[0]
                 ->m_SelectorStateConstantArray[0]
                 ->m_TransitionConstantArray[0]
                 ->m_Destination = 30001;
         }},
        {"default state", [](StoredController& s) { s.m_Controller->m_StateMachineArray[1]->m_DefaultState = 1; }},
        {"behaviour range", [](StoredController& s)
         { s.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges[1].second.m_Count = 3; }},
        {"behaviour ranges out of key order",
         [](StoredController& s)
         {
             // Both ranges stay valid on their own; only their order is wrong, which a binary
             // search would answer with misses.
             std::swap(s.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges[0],
                       s.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges[1]);
         }},
        {"behaviour ranges with one key twice",
         [](StoredController& s)
         {
             auto& ranges = s.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges;
             // Keys must ascend strictly: two ranges with the same state and layer would make the
             // lookup's answer depend on where the search lands.
             ranges[1].first = ranges[0].first;
         }},
        {"motion sets beyond the layers",
         [](StoredController& s)
         {
             zivizad::StateMachineConstant& machine = *s.m_Controller->m_StateMachineArray[1];
             machine.m_MotionSetCount = 3;
             // Takes the states away so that no state's arrays can disagree with the raised count.
             // What remains to refuse is a machine with 3 motion sets under 2 layers.
             machine.m_StateConstantArray.m_Size = 0;
         }},
        {"motion sets of a state",
         [](StoredController& s) { s.m_Controller->m_StateMachineArray[0]->m_MotionSetCount = 2; }},
        {"child not after its parent",
         [](StoredController& s)
         {
             // Index 0 is within the array but names the node itself. Requiring children to come
             // after their parent rules out such loops, so a walk down the tree ends.
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[0] = 0;
         }},
        {"thresholds of the children",
         [](StoredController& s)
         {
             // Shrinks the count alone, so the array is written shorter than the node's list of
             // children that it runs parallel to.
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend1dData->m_ChildThresholdArray.m_Size = 1;
         }},
        {"positions of the children",
         [](StoredController& s)
         {
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend2dData->m_ChildPositionArray.m_Size = 2;
         }},
        {"neighbour",
         [](StoredController& s)
         {
             // A neighbour is an index too, nested one array deeper: it names one of the node's
             // children and has to be checked against their number.
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend2dData->m_ChildNeighborListArray[0]
                 .m_NeighborArray[0] = 3;
         }},
        {"blend type",
         [](StoredController& s)
         {
             s.m_Controller->m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_BlendType = 5;
         }},
        {"behaviour index",
         [](StoredController& s) { s.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices[0] = 1; }},
    };
    // The sample is filled anew for every case and read both natively and through the type tree,
    // since both paths must end in the same check.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        StoredController stored;
        FillSample(stored);
        test.spoil(stored);
        for (const int kind : {0, 2})
        {
            // Lives for one read, so the count of exactly one message belongs to that read. A
            // second message would mean the check went on after refusing.
            ErrorLogCapture errors;
            AnimatorController* const controller = ReadSample(stored, kind);
            EXPECT_EQ(controller->GetControllerConstant(), nullptr);
            ASSERT_EQ(errors.Messages().size(), 1u);
            EXPECT_NE(errors.Messages()[0].find("'Hero'"), std::string::npos);
            Object::DeleteLocked(controller);
        }
    }

    // Destinations that name a selector, or nothing, are valid.
    StoredController stored;
    FillSample(stored);
    // The counterpart of the cases above: 30000 is selector 0 of this machine, and kNoDestination
    // stands for no target. A range check that compared only with the state count would refuse
    // both.
    stored.m_Controller->m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 30000;
    stored.m_Controller->m_StateMachineArray[0]
        ->m_StateConstantArray[0]
        ->m_TransitionConstantArray[0]
        ->m_DestinationState = kNoDestination;
    AnimatorController* const controller = ReadSample(stored, 0);
    EXPECT_NE(controller->GetControllerConstant(), nullptr);
}

namespace
{
// Older stored layouts of the state and blend-tree records.
struct StoredStateV2
{
    // The trees' leaves hold identifiers in this layout. The leaf infos stored after them are
    // needed to turn those into clip indices, so conversion can finish only once both arrays are
    // read.
    BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    // Not zero, so the test can tell a value taken from the data from one that was left at 0.
    float m_CycleOffset = 0.75f;
    BlobArray<LeafInfoConstant> m_LeafInfoArray;

    // Names the current record's type, so the tree built from this struct passes for an older
    // StateConstant.
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeConstantArray);
        TRANSFER(m_CycleOffset);
        TransferBlobArray(transfer, "m_LeafInfoArray", m_LeafInfoArray);
    }
};

// Holds the thresholds directly in the node, where the current record keeps them in a separate
// data record behind m_Blend1dData. It has no m_ClipID at all.
struct StoredNodeV1
{
    uint32_t m_BlendType = 0;
    std::vector<float> m_ChildThresholdArray = {0.0f, 0.5f, 1.0f};

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_BlendType);
        TRANSFER(m_ChildThresholdArray);
    }
};

// Lacks every field but the destination, so whatever else the converted record holds must come
// from its own initial values.
struct StoredTransitionWithoutExitTime
{
    uint32_t m_DestinationState = 2;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_DestinationState);
    }
};

// Writes an older layout and reads it into the current record. The tree comes from the stored
// struct's own Transfer, so it describes the bytes exactly, and the converting read matches its
// fields to the record by name.
template <class Stored, class Record>
void ReadOlder(Stored& stored, const int version, Record& record, memory::Allocator& allocator)
{
    TypeTree tree;
    BuildTypeTree(stored, tree);
    // The version is set on the root node only; bytes and fields stay the same. One stored struct
    // can therefore be read as several versions to show which conversions depend on the number.
    tree.GetNodes()[0].m_Version = version;
    ReadBlobRecordConverted(tree, WriteBlobRecord(stored, &allocator), record, &allocator);
}
} // namespace

TEST_F(AnimatorControllerTests, ConvertingReadsUpgradeOlderStatesAndNodes)
{
    memory::ChainedAllocator chain(4096);
    ControllerBuilder builder(chain);

    // A version 2 state: leaves name clips by identifier, found through the leaf infos.
    StoredStateV2 old;
    BlendTreeConstant* const tree = builder.New<BlendTreeConstant>();
    // Three leaves cover the outcomes: no clip, an identifier found in the second leaf info, and
    // one found in the first.
    OffsetPtr<BlendTreeNodeConstant>* const nodes = builder.Array(tree->m_NodeArray, 3);
    nodes[0].Set(builder.Leaf(kNoClip));
    nodes[1].Set(builder.Leaf(0xBEEF));
    nodes[2].Set(builder.Leaf(0xCAFE));
    builder.Array(old.m_BlendTreeConstantArray, 1)[0].Set(tree);
    LeafInfoConstant* const infos = builder.Array(old.m_LeafInfoArray, 2);
    // The new index is the info's offset plus the identifier's position in it: 0xCAFE is at
    // position 0 with offset 10, giving 10, and 0xBEEF is at position 2 with offset 5, giving 7.
    builder.Values(infos[0].m_IDArray, {0xCAFEu, 0x1u});
    builder.Values(infos[1].m_IDArray, {0x2u, 0x3u, 0xBEEFu});
    infos[1].m_IndexOffset = 5;
    infos[0].m_IndexOffset = 10;

    struct Case
    {
        int version;
        uint32_t leaf1, leaf2;
        float cycleOffset;
    };
    // Versions 1 and 2 have their identifiers replaced by 7 and 10, while version 3 keeps them as
    // stored. The cycle offset is taken over from version 2 on; version 1 ends at 0.
    for (const Case& test : {Case{1, 7, 10, 0.0f}, Case{2, 7, 10, 0.75f}, Case{3, 0xBEEF, 0xCAFE, 0.75f}})
    {
        SCOPED_TRACE(test.version);
        StateConstant state;
        ReadOlder(old, test.version, state, chain);
        ASSERT_EQ(state.m_BlendTreeConstantArray.size(), 1u);
        const BlendTreeConstant& read = *state.m_BlendTreeConstantArray[0];
        EXPECT_EQ(read.m_NodeArray[0]->m_ClipID, kNoClip);
        EXPECT_EQ(read.m_NodeArray[1]->m_ClipID, test.leaf1);
        EXPECT_EQ(read.m_NodeArray[2]->m_ClipID, test.leaf2);
        EXPECT_EQ(state.m_CycleOffset, test.cycleOffset);
    }

    // A version 1 node held its thresholds; a node without m_ClipID keeps "no clip".
    StoredNodeV1 node;
    // The same bytes are read under both versions. Only version 1 moves the thresholds into a new
    // data record; under version 2 the field has no counterpart and m_Blend1dData stays null.
    for (const int version : {1, 2})
    {
        BlendTreeNodeConstant read;
        ReadOlder(node, version, read, chain);
        EXPECT_EQ(read.m_ClipID, kNoClip);
        if (version == 1)
        {
            ASSERT_FALSE(read.m_Blend1dData.IsNull());
            ASSERT_EQ(read.m_Blend1dData->m_ChildThresholdArray.size(), 3u);
            EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
        }
        else
        {
            EXPECT_TRUE(read.m_Blend1dData.IsNull());
        }
    }

    // A transition stored without an exit time keeps its initial 0.9 and ordered interruption.
    StoredTransitionWithoutExitTime transition;
    TransitionConstant read;
    ReadOlder(transition, 1, read, chain);
    EXPECT_EQ(read.m_DestinationState, 2u);
    EXPECT_EQ(read.m_ExitTime, 0.9f);
    EXPECT_TRUE(read.m_OrderedInterruption);
}

namespace
{
// What the set looked like at the moment of a message. Plain values are copied because the set is
// rebuilt between messages, so a kept pointer could not show the earlier state.
struct HeardSet
{
    uint32_t floatCount;
    bool firstClipLeftOut;
};
// Static because the handler captures nothing; it must point at the controller before the first
// message arrives.
AnimatorController* s_Controller = nullptr;
std::vector<HeardSet> s_Heard;
} // namespace

// A clip notifies its controller, which rebuilds its binding set and then notifies its own users.
// The handler stands in for such a user and records the set it finds, so a message sent before the
// rebuild would show the old counts.
TEST_F(AnimatorControllerTests, AChangedOrDeletedClipRebuildsTheSetBeforeTheUsersHear)
{
    RegisterBuiltinMessageDefinitions(nullptr);
    CreateMessageHandler();
    AnimatorController::InitializeClass();
    RegisterMessageHandler(
        58, kOnDidModifyAnimatorController,
        [](Object*, int32_t, const MessageArgument&)
        {
            const ClipBindingSet* const set = s_Controller->GetClipBindingSet();
            s_Heard.push_back({set->floatBindingCount, set->clipSet->m_Clips[0].m_Clip == nullptr});
        },
        0);
    InitializeMessageHandlers();
    // Statics outlive the test, so entries of an earlier run in the same process have to go.
    s_Heard.clear();

    AnimationClip* const walk = NewClipAnimating({"m_Shared", "m_WalkOnly"});
    AnimationClip* const run = NewClipAnimating({"m_Shared"});
    StoredController stored;
    FillSample(stored);
    stored.m_AnimationClips[0] = PPtr<AnimationClip>(walk);
    stored.m_AnimationClips[1] = PPtr<AnimationClip>(run);
    AnimatorController* const controller = ReadSample(stored, 0);
    s_Controller = controller;
    EXPECT_EQ(controller->GetClipBindingSet(), nullptr) << "built after load";
    // Creates the binding set, which a read alone does not do, and registers the controller as a
    // user of its clips.
    controller->PostLoadSetup(0);
    ASSERT_NE(controller->GetClipBindingSet(), nullptr);
    // The two clips have three curves, but "m_Shared" is one property in both, so 2 distinct
    // bindings remain.
    EXPECT_EQ(controller->GetClipBindingSet()->floatBindingCount, 2u);
    EXPECT_EQ(controller->GetClipBindingSet()->clipSet->m_LayerCount, 2u);
    EXPECT_EQ(walk->GetUserList().GetSize(), 1) << "the controller uses its clips";
    EXPECT_EQ(controller->CopyAnimationClips().size(), 3u);

    Object* const animator = Object::CreateByClassID(58, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    UserListNode node(animator);
    controller->GetUsers().AddUser(node);
    // Renaming counts as a change but leaves the curves alone: the first message finds 2 floats.
    // The deletion that follows sends the second, by which time "m_WalkOnly" is gone.
    walk->SetName("Walk");
    Object::DeleteLocked(walk);
    ASSERT_EQ(s_Heard.size(), 2u);
    EXPECT_EQ(s_Heard[0].floatCount, 2u);
    EXPECT_FALSE(s_Heard[0].firstClipLeftOut);
    EXPECT_EQ(s_Heard[1].floatCount, 1u) << "the deleted clip's own curve is gone";
    EXPECT_TRUE(s_Heard[1].firstClipLeftOut);
    // The deleted clip's slot is emptied, not removed. Clip numbers in the blob are positions in
    // this array, so run has to stay at 1.
    EXPECT_EQ(controller->GetClipBindingSet()->clipSet->m_Clips[1].m_Clip, run->GetMuscleClip());

    // Takes the animator off the controller's user list before either object is deleted, and the
    // controller goes before run, the clip it uses.
    node.Clear();
    Object::DeleteLocked(controller);
    Object::DeleteLocked(run);
    Object::DeleteLocked(animator);
    s_Controller = nullptr;
    CleanupMessageHandler();
    ReleaseMessageDefinitionList(nullptr);
}
