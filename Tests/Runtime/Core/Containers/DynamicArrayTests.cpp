/*
 * Pins down when dynamic_array allocates, how large the new buffer is and who owns it. Growth by
 * push_back or insert, exact sizing by reserve and assign, and buffers supplied from outside are
 * watched through capacity(), data() and owns_data(). Several tests fill the array first, since
 * the growth rules show only when the next element does not fit.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
struct Keyframe
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};
static_assert(sizeof(Keyframe) == 16);
} // namespace

TEST(DynamicArrayTests, PushBackDoublesTheCapacityFromOne)
{
    dynamic_array<uint32_t> array(MemoryLabel::Utility);
    EXPECT_EQ(array.data(), nullptr);
    size_t capacities[5] = {};
    for (uint32_t i = 0; i < 5; ++i)
    {
        array.push_back(i * 10);
        // Capacity runs 1, 2, 4, 4, 8: the fourth element fits in the room for four and the fifth
        // doubles it.
        capacities[i] = array.capacity();
    }
    EXPECT_EQ(capacities[0], 1u);
    EXPECT_EQ(capacities[1], 2u);
    EXPECT_EQ(capacities[2], 4u);
    EXPECT_EQ(capacities[4], 8u);
    EXPECT_EQ(array[4], 40u);
    EXPECT_EQ(array.get_memory_label(), MemoryLabel::Utility);
}

TEST(DynamicArrayTests, ReserveAllocatesExactlyAndNeverShrinks)
{
    dynamic_array<Keyframe> array(MemoryLabel::Animation);
    array.reserve(7);
    EXPECT_EQ(array.capacity(), 7u);
    array.reserve(3);
    EXPECT_EQ(array.capacity(), 7u);
    EXPECT_TRUE(array.empty());
}

TEST(DynamicArrayTests, InsertGrowsToTheLargerOfDoubleAndNeeded)
{
    struct Case
    {
        size_t initialCapacity;
        size_t inserted;
        size_t expectedCapacity;
    };
    // The array is full before each insert, so the new capacity is the larger of 2 * capacity and
    // size + inserted: 2 and 3 give max(4, 5) = 5, 2 and 1 give max(4, 3) = 4. From zero, doubling
    // gives nothing and the needed count of 2 decides.
    for (const Case& test : {Case{2, 3, 5}, Case{2, 1, 4}, Case{4, 1, 8}, Case{0, 2, 2}})
    {
        dynamic_array<int> array(MemoryLabel::Utility);
        array.reserve(test.initialCapacity);
        for (size_t i = 0; i < test.initialCapacity; ++i)
            array.push_back(static_cast<int>(i));
        const int values[] = {100, 101, 102};
        // Insertion goes after the first element when there is one, so the test sees both an
        // element that stays and elements that move.
        int* const inserted = array.insert(array.begin() + (array.size() > 0 ? 1 : 0), values, values + test.inserted);
        EXPECT_EQ(array.capacity(), test.expectedCapacity) << test.initialCapacity << " + " << test.inserted;
        EXPECT_EQ(*inserted, 100);
        EXPECT_EQ(array.size(), test.initialCapacity + test.inserted);
        if (test.initialCapacity == 2)
        {
            EXPECT_EQ(array[0], 0);
            EXPECT_EQ(array.back(), 1);
        }
    }
}

TEST(DynamicArrayTests, InsertingFromItselfCopiesFirst)
{
    dynamic_array<int> array(MemoryLabel::Utility);
    for (int i = 0; i < 4; ++i)
        array.push_back(i);
    // The array is full at four, so this grows while the source range still points into the old
    // buffer. The values must be taken before the tail moves or the old buffer goes: 0, then 0 1 2
    // 3, then 1 2 3.
    array.insert(array.begin() + 1, array.begin(), array.end());
    const int expected[] = {0, 0, 1, 2, 3, 1, 2, 3};
    ASSERT_EQ(array.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(array[i], expected[i]);
}

TEST(DynamicArrayTests, AnOutsideBufferIsCopiedOnGrowthAndNeverFreed)
{
    int outside[3] = {7, 8, 9};
    dynamic_array<int> array(MemoryLabel::Utility);
    array.assign_external(outside, outside + 3);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.capacity(), 3u);
    EXPECT_EQ(array.data(), outside);

    // The three outside elements fill the capacity, so the push doubles it to 6 in an owned copy,
    // and later writes no longer reach outside.
    array.push_back(10);
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(array.data(), outside);
    EXPECT_EQ(array.capacity(), 6u);
    EXPECT_EQ(array[0], 7);
    EXPECT_EQ(array[3], 10);
    array[0] = 70;
    EXPECT_EQ(outside[0], 7);
}

TEST(DynamicArrayTests, AnOutsideBufferWithRoomIsFilledInPlaceUntilFull)
{
    int outside[3] = {0, 0, 0};
    dynamic_array<int> array(MemoryLabel::Utility);
    array.push_back(1);
    array.assign_external_room(outside, 3);
    EXPECT_TRUE(array.empty()) << "the owned buffer is given back";
    EXPECT_EQ(array.capacity(), 3u);
    array.push_back(7);
    // Elements 1 and 2 are filled with 8 and the size reaches exactly the room of 3, so nothing is
    // allocated yet.
    array.resize_initialized(3, 8);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.data(), outside);
    EXPECT_EQ(outside[0], 7);
    EXPECT_EQ(outside[2], 8);

    array.push_back(9);
    EXPECT_TRUE(array.owns_data()) << "past its room";
    EXPECT_EQ(array[3], 9);
    array[0] = 70;
    EXPECT_EQ(outside[0], 7);
    array.clear_dealloc();
    EXPECT_EQ(outside[1], 8) << "never freed";
}

TEST(DynamicArrayTests, AssignReservesExactlyAndCopiesThePayload)
{
    const Keyframe keys[] = {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.5f, 0.5f}, {2.0f, 0.0f, -1.0f, -1.0f}};
    dynamic_array<Keyframe> curve(MemoryLabel::Animation);
    curve.assign(keys, keys + 3);
    EXPECT_EQ(curve.capacity(), 3u);
    EXPECT_EQ(curve[1].value, 2.0f);

    dynamic_array<Keyframe> copy(curve);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[2].inSlope, -1.0f);
    copy.erase(copy.begin());
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].time, 1.0f);
    copy.resize_initialized(4, Keyframe{9.0f, 9.0f, 9.0f, 9.0f});
    EXPECT_EQ(copy[3].time, 9.0f);
    copy.clear_dealloc();
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.capacity(), 0u);
}
