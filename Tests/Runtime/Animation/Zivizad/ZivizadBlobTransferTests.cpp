/*
 * Checks that muscle records, poses and value arrays survive being written to bytes and read back,
 * in native and swapped byte order and through a type tree. Most tests write a record, sometimes
 * alter its bytes or its tree, read it into a new object and compare fields or the rewritten
 * bytes. Arrays and clips that a read creates come from the allocator passed to it, which must
 * outlive the record. A counting allocator with a limited budget shows how reads behave when
 * counts are too large or memory runs out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Animation/Support/BlobTransferTestSupport.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tools/AnimationData/ClipBuilder.h"

using namespace zivizad;

namespace
{
// Refuses every request after the first `budget` ones, counting what it was asked for.
class BudgetAllocator final : public memory::Allocator
{
public:
    explicit BudgetAllocator(const int budget) : m_Budget(budget), m_Chain(4096) {}

    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        // Counted before the budget is checked, so refused requests show up in both numbers too.
        ++requests;
        largest = std::max(largest, size);
        // A budget of 1 lets the first request through and leaves 0, so the second gets null. The
        // budget keeps falling below 0, and later requests stay refused.
        if (m_Budget-- <= 0)
        {
            return nullptr;
        }
        return m_Chain.Allocate(size, alignment);
    }
    // Memory stays in m_Chain, so pointers handed out remain usable after a Free.
    void Free(void*) override {}

    int requests = 0;
    uint64_t largest = 0;

private:
    int m_Budget;
    memory::ChainedAllocator m_Chain;
};

// The argument's type decides how many bytes are added, in the machine's own order: 1u adds four.
template <class T>
void AppendBytes(std::vector<uint8_t>& bytes, const T value)
{
    const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Copies instead of casting, because a record offset need not be aligned for T. Nothing checks the
// range: offset + sizeof(T) must lie within the bytes.
template <class T>
T ReadAt(const std::vector<uint8_t>& bytes, const size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A muscle record with every kind of content: a clip of streamed, dense and constant
// curves with its binding, value deltas, a reference pose, goals, hand poses and flags.
ClipMuscleConstant* MakeMuscleConstant(memory::Allocator& allocator)
{
    // The record and everything it points to come from the same allocator, so the result is usable
    // as long as that allocator lives.
    ClipMuscleConstant* const muscle = new (allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();

    ClipBuilder builder;
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 3.0f));
    builder.AddStreamed(curve, "Curve0");
    builder.SetDenseSampling(0.0f, 30.0f, 3);
    builder.AddDenseFrames({1.0f, 2.0f, 3.0f}, "Dense0");
    builder.AddConstant(7.0f, "Constant0");
    muscle->m_Clip.Set(builder.Build(allocator));

    // Size and data are set separately for these arrays, so the size must match the number of
    // elements allocated below.
    muscle->m_ValueArrayDelta.m_Size = 2;
    ValueDelta* const deltas = static_cast<ValueDelta*>(allocator.Allocate(2 * sizeof(ValueDelta), 4));
    deltas[0] = {1.0f, 2.0f};
    deltas[1] = {-3.0f, 4.5f};
    muscle->m_ValueArrayDelta.m_Data.Set(deltas);
    muscle->m_ValueArrayReferencePose.m_Size = 3;
    float* const pose = static_cast<float*>(allocator.Allocate(3 * sizeof(float), 4));
    pose[0] = 0.25f;
    pose[1] = 0.5f;
    pose[2] = 0.75f;
    muscle->m_ValueArrayReferencePose.m_Data.Set(pose);

    // Nested parts get values of their own, so a field that is skipped or read from the wrong
    // place changes the rewritten bytes.
    muscle->m_DeltaPose.m_GoalArray[2].m_WeightT = 0.5f;
    muscle->m_DeltaPose.m_LeftHandPose.m_DoFArray[19] = 1.5f;
    muscle->m_DeltaPose.m_RightHandPose.m_Grab = 2.5f;
    muscle->m_DeltaPose.m_TDoFArray[6] = {1.0f, 2.0f, 3.0f, 4.0f};
    muscle->m_StartX.t = {1.0f, 2.0f, 3.0f, 0.0f};
    muscle->m_StopTime = 2.0f;
    muscle->m_IndexArray[41] = 3;
    muscle->m_LoopTime = true;
    muscle->m_HeightFromFeet = true;
    return muscle;
}

// A value constant as older data stored it, without "m_Type".
struct OldValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Index = 0;
    // Reports the type name without the word old, so the tree built from this struct looks like
    // stored data of the current type with one field absent.
    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ID);
        TRANSFER(m_Index);
    }
};
struct OldConstant
{
    std::vector<OldValueConstant> m_ValueArray;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ValueArray);
    }
};

class NullRemapper final : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
    {
        // Counts the visits and returns the id unchanged, so a walk with this functor does not
        // alter the record.
        ++calls;
        return instanceID;
    }
    int calls = 0;
};
} // namespace

// The first 8 bytes leave 4088 free in a block of 4096, so the 4089th single byte is the one that
// opens a second block.
TEST(ZivizadBlobTransferTests, ChainedAllocatorOpensBlocksAsTheFormatAsks)
{
    memory::ChainedAllocator chain(4096);
    uint8_t* const first = static_cast<uint8_t*>(chain.Allocate(8, 16));
    EXPECT_EQ(chain.GetBlockCount(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    int opened = 0;
    for (int i = 1; i <= 4096; ++i)
    {
        chain.Allocate(1, 1);
        // The check for 0 keeps the first iteration at which the second block appeared.
        if (opened == 0 && chain.GetBlockCount() == 2)
        {
            opened = i;
        }
    }
    EXPECT_EQ(opened, 4089);

    memory::ChainedAllocator reserved(4096);
    reserved.Reserve(10000);
    EXPECT_EQ(reserved.GetBlockCount(), 1);
    EXPECT_EQ(reserved.GetLastBlockCapacity(), 10000u);
    // A second reservation opens another block even though nothing was taken from the first, and
    // the 9000 bytes that follow fit into it without a third.
    reserved.Reserve(10000);
    EXPECT_EQ(reserved.GetBlockCount(), 2);
    EXPECT_EQ(reserved.GetLastBlockCapacity(), 10000u);
    void* const after = reserved.Allocate(9000, 4);
    EXPECT_EQ(reserved.GetBlockCount(), 2);
    EXPECT_TRUE(reserved.Contains(after));
}

TEST(ZivizadBlobTransferTests, ANewMuscleRecordWritesItsDefaultsAndKeepsTheClipItCreated)
{
    memory::ChainedAllocator chain(4096);
    ClipMuscleConstant muscle;
    ASSERT_TRUE(muscle.m_Clip.IsNull());
    // Writing changes its source here: the null clip is created from the chain during the write,
    // which is why the record is not const and an allocator is passed.
    const std::vector<uint8_t> bytes = WriteBlobRecord(muscle, &chain);

    // Pose 1012, three transforms and the speed 160, the clip's counts 36, six floats 24,
    // the index table 4 + 620, two empty arrays 8, ten bools and two bytes of padding.
    ASSERT_EQ(bytes.size(), 1876u);
    // The translation takes 16 bytes and x, y and z of the rotation 12 more, so w sits at 28; 1 is
    // the value of an identity rotation.
    EXPECT_EQ(ReadAt<float>(bytes, 28), 1.0f); // m_RootX.q.w
    // The offsets add up to 1232, where the table's count is stored; the entry after it shows that
    // the table starts out as -1.
    EXPECT_EQ(ReadAt<int32_t>(bytes, 1012 + 160 + 36 + 24), 155);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 1012 + 160 + 36 + 24 + 4), -1);
    EXPECT_EQ(ReadAt<float>(bytes, 1012 + 160 + 36 + 4), 1.0f); // m_StopTime
    // Ten bools and two padding bytes end the record. The eighth bool is the one that is true by
    // default.
    const size_t bools = 1876 - 12;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + bools, bytes.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));

    // The record holds the zeroed clip (and its binding) the write created.
    ASSERT_FALSE(muscle.m_Clip.IsNull());
    EXPECT_TRUE(chain.Contains(muscle.m_Clip.Get()));
    EXPECT_EQ(GetClipCurveCount(*muscle.m_Clip), 0u);
    EXPECT_FALSE(muscle.m_Clip->m_Binding.IsNull());
    EXPECT_EQ(muscle.m_Clip->m_Binding->m_Count, 0u);
}

TEST(ZivizadBlobTransferTests, MuscleRecordsRoundTripInEveryKind)
{
    memory::ChainedAllocator source(4096);
    ClipMuscleConstant* const muscle = MakeMuscleConstant(source);
    // These bytes are the yardstick for all four kinds: whatever way a record was read, writing it
    // again must reproduce them.
    const std::vector<uint8_t> native = WriteBlobRecord(*muscle, &source);

    TypeTree tree;
    BuildTypeTree(*muscle, tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);

    struct Kind
    {
        const char* what;
        int kind;
    };
    for (const Kind& kind : {Kind{"binary", 0}, Kind{"swapped", 1}, Kind{"type tree", 2}, Kind{"swapped tree", 3}})
    {
        SCOPED_TRACE(kind.what);
        memory::ChainedAllocator chain(4096);
        ClipMuscleConstant* const read = new (chain.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
        // The first two kinds read by the fixed layout and report success; the other two follow
        // the type tree, with the swap option passed to the read when the bytes are swapped.
        switch (kind.kind)
        {
        case 0:
            EXPECT_TRUE(ReadBlobRecord<BinaryReadTransfer>(native, *read, &chain));
            break;
        case 1:
            EXPECT_TRUE(ReadBlobRecord<SwappedBinaryReadTransfer>(
                WriteBlobRecord(*muscle, &source, kTransferOptionSwapBytes), *read, &chain));
            break;
        case 2:
            ReadBlobRecordConverted(tree, native, *read, &chain);
            break;
        default:
            ReadBlobRecordConverted(tree, WriteBlobRecord(*muscle, &source, kTransferOptionSwapBytes), *read, &chain,
                                    kTransferOptionSwapBytes);
            break;
        }
        EXPECT_EQ(WriteBlobRecord(*read, &chain), native);
        // The clip and the deltas must lie in the reader's own chain, not in the source allocator
        // that still holds the original.
        EXPECT_TRUE(chain.Contains(read->m_Clip.Get()));
        EXPECT_TRUE(chain.Contains(read->m_ValueArrayDelta.begin()));
        EXPECT_EQ(read->m_ValueArrayDelta[1].m_Stop, 4.5f);
        EXPECT_EQ(read->m_IndexArray[41], 3);
    }

    // The blob holds no object references: the remapping walk visits nothing.
    NullRemapper remapper;
    PPtrRemapTransfer remap(kTransferOptionsNone, &remapper, true);
    muscle->Transfer(remap);
    EXPECT_EQ(remapper.calls, 0);
}

TEST(ZivizadBlobTransferTests, AStaticVectorKeepsItsCapacityAndReadsPastTheSurplus)
{
    // A pose whose goal array was stored with five goals.
    HumanPose pose;
    pose.m_GoalArray[3].m_HintWeightT = 3.0f;
    pose.m_LeftHandPose.m_Override = 9.0f;
    std::vector<uint8_t> stored = WriteBlobRecord(pose, nullptr);
    // A 48 byte transform and 32 more bytes come before the goal count, which puts the count at
    // offset 80.
    constexpr size_t kGoalCount = 48 + 32;
    constexpr size_t kGoalBytes = 76;
    ASSERT_EQ(ReadAt<int32_t>(stored, kGoalCount), 4);
    // The count is stored low byte first, so changing one byte turns 4 into 5.
    stored[kGoalCount] = 5;
    std::vector<uint8_t> extra(kGoalBytes, 0);
    std::memcpy(extra.data() + kGoalBytes - 4, "\0\0\x80\x3f", 4); // the fifth goal's hint weight 1.0
    // The insertion point is 80 + 4 + 4 * 76 = 388, right behind the fourth goal; everything after
    // it moves back by 76 bytes.
    stored.insert(stored.begin() + kGoalCount + 4 + 4 * kGoalBytes, extra.begin(), extra.end());

    TypeTree tree;
    BuildTypeTree(pose, tree);
    for (const bool converted : {false, true})
    {
        SCOPED_TRACE(converted ? "type tree" : "binary");
        // Both reads get no allocator, so the goals have to fit in the pose itself and the fifth
        // has no place to go.
        HumanPose read;
        if (converted)
        {
            ReadBlobRecordConverted(tree, stored, read, nullptr);
        }
        else
        {
            EXPECT_TRUE(ReadBlobRecord<BinaryReadTransfer>(stored, read, nullptr));
        }
        EXPECT_EQ(read.m_GoalArray[3].m_HintWeightT, 3.0f);
        // The hand pose is stored after the goals; if the surplus goal were not skipped, its bytes
        // would be read here instead.
        EXPECT_EQ(read.m_LeftHandPose.m_Override, 9.0f);
        EXPECT_EQ(read.m_LeftHandPose.m_GrabX.q.w, 1.0f);
        // Writing again gives the plain four-goal record, so the extra goal leaves no trace.
        EXPECT_EQ(WriteBlobRecord(read, nullptr), WriteBlobRecord(pose, nullptr));
    }
}

TEST(ZivizadBlobTransferTests, ConvertingReadsFillWhatOlderDataLacks)
{
    // Version 1 muscle records had no loop time: the loop blend stands for it.
    memory::ChainedAllocator chain(4096);
    ClipMuscleConstant old;
    // Loop time keeps its default of false, so the two versions give different results from the
    // same bytes.
    old.m_LoopBlend = true;
    const std::vector<uint8_t> bytes = WriteBlobRecord(old, &chain);
    for (const int version : {1, 2})
    {
        TypeTree tree;
        BuildTypeTree(old, tree);
        // Only the root's version changes, so the conversion depends on that number and not on a
        // different layout.
        tree.GetNodes()[0].m_Version = version;
        ClipMuscleConstant read;
        ReadBlobRecordConverted(tree, bytes, read, &chain);
        EXPECT_EQ(read.m_LoopTime, version == 1);
        EXPECT_TRUE(read.m_LoopBlend);
    }

    // Value constants stored without "m_Type" read back with type 10.
    OldConstant stored;
    // Each pair is an id and an index, in the order of the struct's members.
    stored.m_ValueArray = {{11, 1}, {22, 2}};
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ValueArrayConstant read{};
    ReadBlobRecordConverted(tree, WriteBinary(stored), read, &chain);
    ASSERT_EQ(read.m_Count, 2u);
    EXPECT_EQ(read.m_Values[1].m_ID, 22u);
    EXPECT_EQ(read.m_Values[1].m_Index, 2u);
    EXPECT_EQ(read.m_Values[0].m_Type, kUnreadValueType);
}

TEST(ZivizadBlobTransferTests, ReadsOfOutsideDataAllocateOnlyWhatTheDataHolds)
{
    // Counts beyond what is left: nothing is allocated, the read is marked corrupted.
    for (const uint32_t count : {5u, 0x20000000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bytes;
        AppendBytes(bytes, count);
        // Four bytes follow the count, too few for even five elements. 0x20000000 elements of 8
        // bytes make exactly 2^32, which a 32-bit size would turn into 0.
        AppendBytes(bytes, 1u);
        // The budget is generous, so the empty result must come from the check on the count and
        // not from a refused request.
        BudgetAllocator allocator(100);
        ValueArrayConstant constant{};
        ErrorLogCapture errors;
        EXPECT_FALSE(ReadBlobRecord<BinaryReadTransfer>(bytes, constant, &allocator));
        EXPECT_EQ(constant.m_Count, 0u);
        EXPECT_TRUE(constant.m_Values.IsNull());
        EXPECT_EQ(allocator.requests, 0);
        EXPECT_FALSE(errors.Messages().empty());
    }

    // An allocator with nothing left: the arrays stay empty and the fields after them read.
    memory::ChainedAllocator source(4096);
    ClipMuscleConstant* const muscle = MakeMuscleConstant(source);
    const std::vector<uint8_t> bytes = WriteBlobRecord(*muscle, &source);
    // With 0, 1 or 3 granted requests the read still succeeds. Array contents that found no memory
    // must be stepped over, or the index table and stop time after them would be read from the
    // wrong place.
    for (const int budget : {0, 1, 3})
    {
        SCOPED_TRACE(budget);
        BudgetAllocator allocator(budget);
        ClipMuscleConstant read;
        EXPECT_TRUE(ReadBlobRecord<BinaryReadTransfer>(bytes, read, &allocator));
        EXPECT_TRUE(read.m_ValueArrayDelta.empty());
        EXPECT_EQ(read.m_IndexArray[41], 3);
        EXPECT_EQ(read.m_StopTime, 2.0f);
        EXPECT_TRUE(read.m_HeightFromFeet);
        // A single request may not exceed the size of the record it is read from.
        EXPECT_LE(allocator.largest, bytes.size());
    }
}
