/*
 * Tests the flat copy of a controller memory: one contiguous block linked by offsets, so that it
 * can be moved and read in place. TwoMachineMemory is the source, CopyOf runs it through the
 * writer into a blob, and At reads single fields back by byte position. The layout test pins down
 * these positions for native and swapped byte order, and the next test reads a copy through the
 * ordinary record types. The others cover records that add no further blocks and the registry of
 * former field names.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/FlatCopy.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

using namespace zivizad;

namespace
{
// A controller memory of two state machines (one and two motion sets), two layers and
// parameters with no bools, an int, two floats and a quaternion.
struct TwoMachineMemory
{
    TwoMachineMemory()
    {
        for (int i = 0; i < 2; ++i)
        {
            StateMachineMemory& m = machines[i];
            // Machine 0 gets one weight and machine 1 two, matching the lengths of weights0 and
            // weights1. A count above the array's length would have the copy read past it.
            m.m_MotionSetCount = static_cast<uint32_t>(i + 1);
            // The state and transition indices and the in-transition flag differ between the
            // machines, so a copy that mixed the two up would be noticed.
            m.m_CurrentStateIndex = 3 + i;
            m.m_NextStateIndex = -1;
            m.m_ExitStateIndex = 5;
            m.m_TransitionIndex = 6 + i;
            m.m_TransitionSourceStateIndex = -1;
            m.m_TransitionType = 2;
            m.m_CurrentStatePreviousTime = 0.25f;
            m.m_TransitionOffset = -0.5f;
            m.m_InTransition = i == 1;
            m.m_FixedTransition = true;
            pointers[i].Set(&machines[i]);
        }
        machines[0].m_MotionSetAutoWeightArray.Set(weights0);
        machines[1].m_MotionSetAutoWeightArray.Set(weights1);
        values.m_IntCount = 1;
        values.m_IntValues.Set(ints);
        values.m_FloatCount = 2;
        values.m_FloatValues.Set(floats);
        values.m_QuaternionCount = 1;
        values.m_QuaternionValues.Set(quaternions);
        memory.m_StateMachineCount = 2;
        memory.m_StateMachineMemory.Set(pointers);
        memory.m_LayerCount = 2;
        memory.m_LayerWeights.Set(layers);
        memory.m_Values.Set(&values);
        memory.m_FirstEval = 2;
        memory.m_InPlayback = true;
    }

    ControllerMemory memory{};
    OffsetPtr<StateMachineMemory> pointers[2];
    StateMachineMemory machines[2]{};
    float weights0[1] = {0.25f};
    float weights1[2] = {0.5f, 0.75f};
    float layers[2] = {1.0f, 0.5f};
    ValueArray values{};
    int32_t ints[1] = {7};
    float floats[2] = {1.5f, -2.0f};
    math::float4 quaternions[1] = {{0.0f, 0.6f, 0.0f, 0.8f}};
};

template <class T>
T At(const BlobWriteTransfer::Blob& blob, const size_t position)
{
    T value;
    // Copied out because a blob position need not be aligned for T. The range is not checked:
    // position plus sizeof(T) must lie within the blob.
    std::memcpy(&value, blob.data() + position, sizeof(T));
    return value;
}

BlobWriteTransfer::Blob CopyOf(const ControllerMemory& memory, const uint32_t flags)
{
    BlobWriteTransfer::Blob blob(MemoryLabel::Animation);
    BlobWriteTransfer writer(blob, flags, -2);
    WriteControllerMemoryCopy(writer, memory);
    return blob;
}

void ExpectSameMachine(const StateMachineMemory& a, const StateMachineMemory& b)
{
    // The weights' offsets are no use for comparison, since the same target lies at another
    // distance in the copy. So the weights are compared through the pointers and the plain fields
    // as bytes.
    EXPECT_EQ(a.m_MotionSetCount, b.m_MotionSetCount);
    for (uint32_t i = 0; i < a.m_MotionSetCount; ++i)
        EXPECT_EQ(a.m_MotionSetAutoWeightArray[i], b.m_MotionSetAutoWeightArray[i]);
    // Everything after the weights' pointer up to the unserialized last byte.
    const size_t from = offsetof(StateMachineMemory, m_CurrentStateIndex);
    const size_t to = offsetof(StateMachineMemory, m_PromotePending);
    EXPECT_EQ(
        std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from, to - from), 0);
}
} // namespace

TEST(ZivizadFlatCopyTests, AControllerMemoryLaysOutItsBlocksDepthFirstInBothByteOrders)
{
    const TwoMachineMemory source;
    // The flat size is that of the record alone, 48 bytes, not the 416 of the whole blob.
    EXPECT_EQ(ControllerMemoryFlatSize(source.memory), sizeof(ControllerMemory));
    const BlobWriteTransfer::Blob blob = CopyOf(source.memory, 0);
    // The value array ends at 376, its int at 380 and its floats at 388. Alignment to 16 moves the
    // quaternion on to 400, and its 16 bytes end at 416.
    ASSERT_EQ(blob.size(), 416u);
    // The memory, its pointer array at 48, the machines at 64 and 168 each followed by its
    // weights, the layer weights at 272, the value array at 280, its int, float and (at 16)
    // quaternion sections; the empty bool, position and scale sections append nothing.
    const struct
    {
        size_t field;
        int64_t target;
    } pointers[] = {{8, 48},   {48, 64},  {56, 168},       {64 + 8, 160},   {168 + 8, 264},
                    {24, 272}, {32, 280}, {280 + 24, 376}, {280 + 40, 380}, {280 + 72, 400}};
    // An offset counts from the pointer field itself, not from the start of the blob: field 56
    // with target 168 stores 112.
    for (const auto& pointer : pointers)
        EXPECT_EQ(At<int64_t>(blob, pointer.field), pointer.target - static_cast<int64_t>(pointer.field))
            << pointer.field;
    for (const size_t empty : {280 + 8, 280 + 56, 280 + 88})
        EXPECT_EQ(At<int64_t>(blob, empty), 0) << empty;
    EXPECT_EQ(At<uint32_t>(blob, 0), 2u);
    EXPECT_EQ(At<int32_t>(blob, 40), 2);
    EXPECT_EQ(At<uint8_t>(blob, 44), 1);
    EXPECT_EQ(At<int32_t>(blob, 168 + 16), 4) << "the second machine's current state";
    EXPECT_EQ(At<uint8_t>(blob, 168 + 88 + 1), 1) << "its in-transition flag";
    EXPECT_EQ(At<float>(blob, 264 + 4), 0.75f);
    EXPECT_EQ(At<float>(blob, 380 + 4), -2.0f);
    EXPECT_EQ(At<float>(blob, 400 + 12), 0.8f);

    // Swapped: every 32-bit value and offset turned, bytes as they are, same layout.
    const BlobWriteTransfer::Blob swapped = CopyOf(source.memory, kTransferOptionSwapBytes);
    ASSERT_EQ(swapped.size(), blob.size());
    for (const auto& pointer : pointers)
    {
        int64_t offset = At<int64_t>(swapped, pointer.field);
        SwapEndianBytes(offset);
        EXPECT_EQ(offset, pointer.target - static_cast<int64_t>(pointer.field)) << pointer.field;
    }
    uint32_t count = At<uint32_t>(swapped, 0);
    SwapEndianBytes(count);
    EXPECT_EQ(count, 2u);
    float weight = At<float>(swapped, 264 + 4);
    SwapEndianBytes(weight);
    EXPECT_EQ(weight, 0.75f);
    EXPECT_EQ(At<uint8_t>(swapped, 44), 1);

    // Byte for byte: the swapped copy is the native one with each field turned at its own
    // width (runs of count fields), and every byte outside the fields is zero in both.
    struct Run
    {
        size_t at, width, count;
    };
    // Width matters as much as position: {24, 8, 2} covers the pointers at 24 and 32, to the layer
    // weights and the value array. Turned as one field of 16 bytes, the two would change places.
    std::vector<Run> runs = {{0, 4, 1}, {8, 8, 1}, {16, 4, 1}, {24, 8, 2}, {40, 4, 1}, {44, 1, 1}, {48, 8, 2}};
    for (const size_t machine : {size_t{64}, size_t{168}})
    {
        // Positions relative to a machine's start: the motion set count, the weights' pointer, 18
        // four-byte fields from 16 to 87, then five one-byte flags from 88 to 92.
        for (const Run run : {Run{0, 4, 1}, Run{8, 8, 1}, Run{16, 4, 18}, Run{88, 1, 5}})
            runs.push_back({machine + run.at, run.width, run.count});
    }
    runs.insert(runs.end(), {{160, 4, 1}, {264, 4, 2}, {272, 4, 2}});
    for (size_t section = 0; section < 6; ++section)
        runs.insert(runs.end(), {{280 + section * 16, 4, 1}, {280 + section * 16 + 8, 8, 1}});
    runs.insert(runs.end(), {{376, 4, 3}, {400, 4, 4}});
    std::vector<uint8_t> expected(blob.size(), 0);
    std::vector<bool> covered(blob.size(), false);
    for (const Run& run : runs)
    {
        for (size_t field = run.at; field < run.at + run.width * run.count; field += run.width)
        {
            for (size_t b = 0; b < run.width; ++b)
            {
                // Mirrors the bytes inside one field: at width 4, byte 0 comes from byte 3 and
                // byte 1 from byte 2, while at width 1 a byte stays as it is. On a little-endian
                // machine the count 2, stored as 02 00 00 00, is expected as 00 00 00 02.
                expected[field + b] = blob.data()[field + run.width - 1 - b];
                covered[field + b] = true;
            }
        }
    }
    for (size_t i = 0; i < blob.size(); ++i)
    {
        EXPECT_EQ(swapped.data()[i], expected[i]) << i;
        // The initial fill already expects zero for such bytes in the swapped copy, so only the
        // native one is left to check. Examples are bytes 4 to 7 after the first count and 388 to
        // 399 before the quaternion.
        if (!covered[i])
        {
            EXPECT_EQ(blob.data()[i], 0) << "padding at " << i;
        }
    }
}

TEST(ZivizadFlatCopyTests, ACopyElsewhereIsUsedInPlace)
{
    const TwoMachineMemory source;
    const BlobWriteTransfer::Blob blob = CopyOf(source.memory, 0);
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding; 416
    // already is one. The block's alignment carries over to the quaternion, which starts at 400,
    // or 25 times 16.
    void* const block = std::aligned_alloc(16, (blob.size() + 15) / 16 * 16);
    std::memcpy(block, blob.data(), blob.size());
    // No pass over the pointers is needed first, as each offset is measured from its own field and
    // moves with the block.
    const ControllerMemory& copy = *static_cast<const ControllerMemory*>(block);
    EXPECT_EQ(copy.m_StateMachineCount, 2u);
    EXPECT_EQ(copy.m_FirstEval, 2);
    EXPECT_TRUE(copy.m_InPlayback);
    for (uint32_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(copy.m_StateMachineMemory[i].Get(), nullptr);
        ExpectSameMachine(*copy.m_StateMachineMemory[i], source.machines[i]);
    }
    EXPECT_EQ(copy.m_LayerWeights[1], 0.5f);
    const ValueArray& values = *copy.m_Values;
    EXPECT_EQ(values.m_BoolCount, 0u);
    EXPECT_TRUE(values.m_BoolValues.IsNull());
    EXPECT_EQ(values.m_IntValues[0], 7);
    EXPECT_EQ(values.m_FloatValues[0], 1.5f);
    EXPECT_EQ(values.m_FloatValues[1], -2.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.m_QuaternionValues.Get()) % 16, 0u);
    EXPECT_EQ(values.m_QuaternionValues[0].w, 0.8f);
    std::free(block);
}

TEST(ZivizadFlatCopyTests, NoStateMachinesAndAnAvatarMemoryAddNoBlocks)
{
    ControllerMemory empty{};
    const BlobWriteTransfer::Blob blob = CopyOf(empty, 0);
    EXPECT_EQ(blob.size(), sizeof(ControllerMemory));
    EXPECT_EQ(At<int64_t>(blob, 8), 0) << "no pointer array";

    AvatarMemory avatar;
    avatar.m_AvatarX.t = {1.0f, 2.0f, 3.0f, 0.0f};
    avatar.m_RightFootX.q = {0.0f, 0.0f, 0.6f, 0.8f};
    avatar.m_Pivot = {0.5f, 0.0f, -0.5f, 1.0f};
    avatar.m_PivotWeight = 0.25f;
    avatar.m_FirstEval = false;
    avatar.m_SkeletonPoseOutputReady = true;
    EXPECT_EQ(AvatarMemoryFlatSize(avatar), sizeof(AvatarMemory));
    BlobWriteTransfer::Blob avatarBlob(MemoryLabel::Animation);
    BlobWriteTransfer writer(avatarBlob, 0, -2);
    WriteAvatarMemoryCopy(writer, avatar);
    ASSERT_EQ(avatarBlob.size(), sizeof(AvatarMemory));
    // Stops right after m_SkeletonPoseOutputReady, so that any padding behind it, which the source
    // never set, stays out of the comparison.
    EXPECT_EQ(std::memcmp(avatarBlob.data(), &avatar, offsetof(AvatarMemory, m_SkeletonPoseOutputReady) + 1), 0);
}

TEST(ZivizadFlatCopyTests, OlderConstantFieldNamesAreRegistered)
{
    // The lookups below are handed no registry, so these calls fill a shared one and must come
    // first.
    RegisterAvatarConstantRenames();
    RegisterControllerConstantRenames();
    const struct
    {
        const char* type;
        const char* former;
        const char* current;
    } renames[] = {
        {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
        {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    };
    for (const auto& rename : renames)
    {
        // The lookup goes from the current name to the set of former ones. The assertion on null
        // comes before the set is used, because a field without renames may have no set.
        const FormerFieldNames* const former = FindFormerFieldNames(rename.type, rename.current);
        ASSERT_NE(former, nullptr) << rename.current;
        EXPECT_EQ(former->count(EngineString(rename.former)), 1u) << rename.former;
    }
}
