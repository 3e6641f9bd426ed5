#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <unordered_map>

#include "Runtime/Objects/BaseObject/InstanceIDIndex.h"
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"

namespace
{

Object* FakePointer(const int32_t id)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(static_cast<uint32_t>(id)) * 16 + 16);
}

TEST(InstanceIDToObjectMapTests, JenkinsHashMatchesKnownValues)
{
    const InstanceIDHash hash;
    // a * 4097 + 0x7ED55D16 first, the xor with 0xB55A4F09 and a >> 16 last.
    EXPECT_EQ(hash(0), 0x6B4ED927u);
    EXPECT_NE(hash(-12), hash(-14));
}

TEST(InstanceIDToObjectMapTests, MillionRandomOperationsAgreeWithUnorderedMap)
{
    InstanceIDToObjectMap map(32);
    std::unordered_map<int32_t, Object*> reference;
    std::mt19937 random(1234);
    // A small key range so that inserts, finds and erases keep meeting existing keys.
    std::uniform_int_distribution<int32_t> key(-3000, 3000);
    std::uniform_int_distribution<int> operation(0, 2);

    for (int step = 0; step < 1000000; ++step)
    {
        const int32_t id = key(random);
        switch (operation(random))
        {
        case 0:
        {
            const bool reserved = id == 0 || id == -1 || id == -2;
            const bool inserted = !reserved && reference.emplace(id, FakePointer(id)).second;
            ASSERT_EQ(map.insert(id, FakePointer(id)), inserted) << id;
            break;
        }
        case 1:
        {
            const auto found = reference.find(id);
            ASSERT_EQ(map.find(id), found != reference.end() ? found->second : nullptr) << id;
            break;
        }
        default:
            ASSERT_EQ(map.erase(id), reference.erase(id) != 0) << id;
            break;
        }
        ASSERT_EQ(map.size(), reference.size());
    }

    size_t visited = 0;
    for (const auto& [id, object] : map)
    {
        ASSERT_EQ(reference.at(id), object);
        ++visited;
    }
    EXPECT_EQ(visited, reference.size());
}

TEST(InstanceIDToObjectMapTests, InsertKeepsTheExistingObjectAndReservedKeysAreRefused)
{
    InstanceIDToObjectMap map(131072);
    EXPECT_EQ(map.bucket_count(), 131072u);
    EXPECT_TRUE(map.insert(-12, FakePointer(1)));
    EXPECT_FALSE(map.insert(-12, FakePointer(2)));
    EXPECT_EQ(map.find(-12), FakePointer(1));
    for (const int32_t reserved : {0, -1, -2})
    {
        EXPECT_FALSE(map.insert(reserved, FakePointer(3)));
        EXPECT_EQ(map.find(reserved), nullptr);
        EXPECT_FALSE(map.erase(reserved));
    }
}

// Lookups read an index split by the ID's bits: IDs that differ only in the
// sign, the lowest bit or the highest bits find their own objects.
TEST(InstanceIDToObjectMapTests, IDsFromAcrossTheRangeFindTheirOwnObjects)
{
    InstanceIDToObjectMap map(64);
    const int32_t ids[] = {1,
                           2,
                           3,
                           -3,
                           -4,
                           -12,
                           12,
                           1 << 20,
                           -(1 << 20),
                           (1 << 20) + 2,
                           INT32_MAX,
                           INT32_MIN,
                           INT32_MAX - 1,
                           INT32_MIN + 1,
                           0x40000000,
                           -0x40000000};
    for (const int32_t id : ids)
        ASSERT_TRUE(map.insert(id, FakePointer(id))) << id;
    for (const int32_t id : ids)
        EXPECT_EQ(map.find(id), FakePointer(id)) << id;
    for (const int32_t absent : {4, -5, 1 << 21, (1 << 20) + 4, INT32_MAX - 2})
        EXPECT_EQ(map.find(absent), nullptr) << absent;

    for (size_t index = 0; index < std::size(ids); index += 2)
        ASSERT_TRUE(map.erase(ids[index])) << ids[index];
    for (size_t index = 0; index < std::size(ids); ++index)
        EXPECT_EQ(map.find(ids[index]), index % 2 == 0 ? nullptr : FakePointer(ids[index])) << ids[index];
    // Erasing for another object leaves the entry findable.
    EXPECT_FALSE(map.erase(ids[1], FakePointer(ids[3])));
    EXPECT_EQ(map.find(ids[1]), FakePointer(ids[1]));
}

TEST(InstanceIDToObjectMapTests, ErasingForAnObjectLeavesAnotherObjectsEntry)
{
    InstanceIDToObjectMap map(64);
    ASSERT_TRUE(map.insert(40, FakePointer(1)));
    EXPECT_FALSE(map.erase(40, FakePointer(2)));
    EXPECT_FALSE(map.erase(41, FakePointer(1)));
    EXPECT_FALSE(map.erase(-1, FakePointer(1)));
    EXPECT_EQ(map.find(40), FakePointer(1));
    EXPECT_TRUE(map.erase(40, FakePointer(1)));
    EXPECT_EQ(map.find(40), nullptr);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_FALSE(map.erase(40, FakePointer(1)));
}

TEST(InstanceIDToObjectMapTests, GrowsAtHalfFullAndShrinksButNotBelowThirtyTwoBuckets)
{
    InstanceIDToObjectMap map(32);
    for (int32_t id = 1; id <= 16; ++id)
        map.insert(id, FakePointer(id));
    EXPECT_EQ(map.bucket_count(), 32u);
    map.insert(17, FakePointer(17));
    EXPECT_EQ(map.bucket_count(), 64u);

    for (int32_t id = 1; id <= 17; ++id)
        map.erase(id);
    map.insert(100, FakePointer(100));
    EXPECT_EQ(map.bucket_count(), 32u);
}

// Runtime IDs only ever move on: a game that creates and destroys objects for
// hours must hold leaves for the IDs alive, not for every ID it issued.
TEST(InstanceIDIndexTests, LeavesFollowTheIDsInUseAsIDsMoveOn)
{
    InstanceIDIndex index;
    constexpr int32_t kWindow = 1000;
    constexpr int32_t kIssued = 2000000;
    for (int32_t i = 0; i < kIssued; ++i)
    {
        const int32_t id = -10 - 2 * i;
        ASSERT_TRUE(index.set(id, FakePointer(id)));
        if (i >= kWindow)
            index.clear(-10 - 2 * (i - kWindow));
        if (i % 99991 == 0)
        {
            ASSERT_EQ(index.find(id), FakePointer(id));
            ASSERT_EQ(index.find(-10 - 2 * (i - kWindow)), nullptr);
        }
    }
    // A window of 1,000 IDs spans at most three leaves of 512.
    EXPECT_LE(index.leaf_count(), 4u);
    for (int32_t i = kIssued - kWindow; i < kIssued; ++i)
        ASSERT_EQ(index.find(-10 - 2 * i), FakePointer(-10 - 2 * i));

    // A leaf taken back for another range answers only for its new keys.
    InstanceIDIndex reused;
    ASSERT_TRUE(reused.set(-10, FakePointer(-10)));
    reused.clear(-10);
    ASSERT_TRUE(reused.set(-10 - 2 * 512 * 7, FakePointer(-10 - 2 * 512 * 7)));
    EXPECT_EQ(reused.leaf_count(), 1u);
    EXPECT_EQ(reused.find(-10), nullptr);
    EXPECT_EQ(reused.find(-10 - 2 * 512 * 7), FakePointer(-10 - 2 * 512 * 7));
    // Clearing an ID never set, or twice, leaves the count of the leaf alone.
    reused.clear(-12 - 2 * 512 * 7);
    reused.clear(-10);
    EXPECT_EQ(reused.find(-10 - 2 * 512 * 7), FakePointer(-10 - 2 * 512 * 7));
}

} // namespace
