/*
 * Compares the sorted hash containers with simple references: a std::set, hand-written orders and
 * known differences. Keys may be added in any order and repeatedly; sorting and dropping
 * duplicates show only when a container is read. The content hash depends on that sorted form and
 * is kept until the next change, so the tests look at the dirty flag around reads and changes.
 * Differences between two containers are then checked by their keys alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Runtime/GI/SortedHashContainers.h"

namespace
{
struct KeyOrder
{
    // Gives std::set the containers' own key order, so both sequences can be compared element by
    // element.
    bool operator()(const Hash128& a, const Hash128& b) const { return GIKeyLess(a, b); }
};

Hash128 Key(const uint64_t first, const uint64_t second = 0)
{
    return Hash128(first, second);
}
} // namespace

// Random keys drawn from a small range (so many repeat), added, read and
// erased, always hold what a std::set of the same keys holds, in its order.
TEST(SortedHashContainersTest, ASetHoldsWhatAStdSetHolds)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937_64 random(12345);
    SortedHashSet set;
    std::set<Hash128, KeyOrder> reference;
    for (int round = 0; round < 200; ++round)
    {
        const int additions = int(random() % 20);
        for (int i = 0; i < additions; ++i)
        {
            // Only 8 x 6 = 48 different keys exist, so up to 19 additions in each of 200 rounds
            // repeat many of them.
            const Hash128 key = Key(random() % 8, random() % 6);
            set.Add(key);
            reference.insert(key);
        }
        if (random() % 3 == 0 && !reference.empty())
        {
            // A copy, since the element it comes from is destroyed by the erase below.
            const Hash128 gone = *std::next(reference.begin(), long(random() % reference.size()));
            EXPECT_TRUE(set.Erase(gone));
            reference.erase(gone);
        }
        ASSERT_EQ(set.size(), reference.size()) << round;
        EXPECT_TRUE(std::equal(set.begin(), set.end(), reference.begin(), reference.end())) << round;
        // Drawn from the same small range, so the lookup meets present as well as absent keys.
        const Hash128 probe = Key(random() % 8, random() % 6);
        EXPECT_EQ(set.Contains(probe), reference.count(probe) == 1) << round;
    }
}

TEST(SortedHashContainersTest, ContentHashesFollowTheKeysNotTheirOrder)
{
    SortedHashSet forward, backward;
    SortedHashMap map;
    for (uint64_t i = 1; i <= 5; ++i)
    {
        forward.Add(Key(i, i * 3));
        backward.Add(Key(6 - i, (6 - i) * 3));
        map.Add(SortedHashMapEntry{Key(i, i * 3), Key(100 + i)});
    }
    // Key (2, 6) was already added when i was 4, so this duplicate must not change the hash.
    backward.Add(Key(2, 6));
    EXPECT_EQ(forward.GetContentHash(), backward.GetContentHash());
    // Only keys are hashed: a map and a set of the same keys agree.
    EXPECT_EQ(map.GetContentHash(), forward.GetContentHash());
    // Reading the hash has just brought it up to date, which clears the flag until the next Add.
    EXPECT_FALSE(forward.IsHashDirty());
    forward.Add(Key(9));
    EXPECT_TRUE(forward.IsHashDirty());
    EXPECT_NE(forward.GetContentHash(), backward.GetContentHash());
    EXPECT_EQ(SortedHashSet().GetContentHash(), Hash128(0, 0));
}

TEST(SortedHashContainersTest, ErasingTheOnlyEntryLeavesAnEmptyHash)
{
    SortedHashMap map;
    map.Add(SortedHashMapEntry{Key(7, 7), Key(1)});
    EXPECT_NE(map.GetContentHash(), Hash128(0, 0));
    ASSERT_TRUE(map.Erase(Key(7, 7)));
    // Erasing must mark the hash as stale, or the next read would return the one computed for the
    // erased key.
    EXPECT_TRUE(map.IsHashDirty());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.GetContentHash(), Hash128(0, 0));
    EXPECT_FALSE(map.Erase(Key(7, 7)));
}

TEST(SortedHashContainersTest, KeysOrderByTheirUnsignedWords)
{
    SortedHashSet set;
    set.Add(Key(1, 0xFFFFFFFFFFFFFFFFull));
    set.Add(Key(1, 1));
    set.Add(Key(0xFFFFFFFFFFFFFFFFull, 0));
    set.Add(Key(1, 1));
    // Four additions with (1, 1) twice leave three keys. As signed numbers the words of all ones
    // would be -1 and sort first; here they sort last.
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0], Key(1, 1));
    EXPECT_EQ(set[1], Key(1, 0xFFFFFFFFFFFFFFFFull));
    EXPECT_EQ(set[2], Key(0xFFFFFFFFFFFFFFFFull, 0));
    // Sorting drops duplicates but keeps the storage.
    EXPECT_GE(set.capacity(), 4u);
}

TEST(SortedHashContainersTest, DifferencesListWhatToAddAndRemove)
{
    SortedHashMap empty;
    SortedHashSet wanted;
    for (uint64_t i = 1; i <= 3; ++i)
        wanted.Add(Key(i));
    SortedHashDifference<SortedHashMap, SortedHashSet> difference;
    // The result is the number of entries in both lists together, here 3 to add and 0 to remove.
    EXPECT_EQ(CalculateSortedHashDifference(empty, wanted, difference), 3u);
    EXPECT_EQ(difference.toAdd.size(), 3u);
    EXPECT_EQ(difference.toRemove.size(), 0u);

    // Equal keys: the content hashes agree and nothing is listed.
    SortedHashMap present;
    // Other values and another order than in the wanted set, neither of which may count as a
    // difference.
    present.Add(SortedHashMapEntry{Key(3), Key(30)});
    present.Add(SortedHashMapEntry{Key(1), Key(10)});
    present.Add(SortedHashMapEntry{Key(2), Key(20)});
    wanted.Add(Key(2));
    // The same difference object is used again, so the three entries from the first call must be
    // cleared.
    EXPECT_EQ(CalculateSortedHashDifference(present, wanted, difference), 0u);
    EXPECT_TRUE(difference.toAdd.empty() && difference.toRemove.empty());

    // A light list against another: one gone, one new, values carried.
    GILightList lights, wantedLights;
    lights.Add(GILightListEntry{Key(1), 11});
    lights.Add(GILightListEntry{Key(2), 22});
    wantedLights.Add(GILightListEntry{Key(3), 33});
    wantedLights.Add(GILightListEntry{Key(1), 11});
    SortedHashDifference<GILightList, GILightList> lightDifference;
    // Key 1 is in both lists, key 3 only in the wanted one and key 2 only in the present one,
    // which makes 2. Added entries come from the wanted list, removed ones from the present list.
    EXPECT_EQ(CalculateSortedHashDifference(lights, wantedLights, lightDifference), 2u);
    ASSERT_EQ(lightDifference.toAdd.size(), 1u);
    EXPECT_EQ(lightDifference.toAdd[0].instanceID, 33);
    ASSERT_EQ(lightDifference.toRemove.size(), 1u);
    EXPECT_EQ(lightDifference.toRemove[0].instanceID, 22);
}

TEST(SortedHashContainersTest, TheUniqueVectorStaysSorted)
{
    SortedUniqueHashVector keys;
    // Each insertion puts the key in its place at once: 5, then 1 5, then 1 3 5, after which the
    // repeated 1 and 5 change nothing.
    for (const uint64_t first : {5u, 1u, 3u, 1u, 5u})
        keys.Insert(Key(first));
    const std::vector<Hash128> expected = {Key(1), Key(3), Key(5)};
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), expected.begin(), expected.end()));
    // Inserting a key that is present returns a reference to the stored element, here the second
    // one.
    Hash128& again = keys.Insert(Key(3));
    EXPECT_EQ(&again, keys.begin() + 1);
}
