/*
 * Runs ID lookups on one thread against changes made by another, in two stress tests. In the
 * first, a loader registers objects while the main thread checks its own operations against a
 * plain unordered_map. In the second, a writer fills and clears an index range by range while a
 * reader asks for IDs already issued. In both, an atomic counter is stored with release after an
 * entry is in place and loaded with acquire by the other thread, which picks only IDs below that
 * count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/BaseObject/InstanceIDIndex.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Support/ScopeExit.h"

namespace
{

using InstanceIDMapConcurrencyTests = ObjectModelTest;

// The loading thread registers the objects it reads under the ID-map lock
// while the main thread creates, looks up and destroys its own objects.
TEST_F(InstanceIDMapConcurrencyTests, MainThreadOperationsAgreeWhileLoadingThreadRegisters)
{
    constexpr int32_t kLoadedCount = 20000;
    // Loaded IDs are 100000, 100002 and so on up to 139998. Runtime IDs are negative, so the two
    // threads never compete for an ID.
    constexpr int32_t kFirstLoadedID = 100000;
    std::atomic<int32_t> registeredCount{0};

    std::thread loader(
        [&]
        {
            for (int32_t i = 0; i < kLoadedCount; ++i)
            {
                // The object is built outside the lock and stays out of the map until
                // RegisterLoadedInstance, which keeps the locked section short.
                Object* object = Object::CreateByClassID(61, kFirstLoadedID + 2 * i, MemoryLabel::BaseObject,
                                                         CreationMode::RegisterLater);
                LockObjectIDMap();
                Object::RegisterLoadedInstance(object);
                UnlockObjectIDMap();
                // Stored after registration: a reader that sees i + 1 may expect the first i + 1
                // loaded IDs to be in the map.
                registeredCount.store(i + 1, std::memory_order_release);
            }
        });
    // A failed ASSERT returns early, and destroying a thread that is still joinable ends the
    // process. After the normal join below, this does nothing.
    const ScopeExit joinLoader(
        [&]
        {
            if (loader.joinable())
                loader.join();
        });

    std::unordered_map<int32_t, Object*> own;
    // IDs stay here after their objects are deleted, so later steps also look up IDs that must
    // give null.
    std::vector<int32_t> ownIDs;
    std::mt19937 random(99);
    std::uniform_int_distribution<int> operation(0, 3);
    for (int step = 0; step < 200000; ++step)
    {
        switch (operation(random))
        {
        case 0:
        {
            Object* object = Object::CreateByClassID(58, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
            own.emplace(object->GetInstanceID(), object);
            ownIDs.push_back(object->GetInstanceID());
            break;
        }
        case 1:
        {
            if (ownIDs.empty())
                break;
            const int32_t id = ownIDs[random() % ownIDs.size()];
            const auto found = own.find(id);
            ASSERT_EQ(Object::IDToPointer(id), found != own.end() ? found->second : nullptr);
            break;
        }
        case 2:
        {
            const int32_t done = registeredCount.load(std::memory_order_acquire);
            if (done == 0)
                break;
            // With done at 3, this picks 100000, 100002 or 100004. The loader deletes nothing, so
            // the object must be found.
            const int32_t id = kFirstLoadedID + 2 * static_cast<int32_t>(random() % done);
            Object* object = Object::IDToPointer(id);
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->GetInstanceID(), id);
            break;
        }
        default:
        {
            if (own.empty())
                break;
            const int32_t id = ownIDs[random() % ownIDs.size()];
            const auto found = own.find(id);
            if (found == own.end())
                break;
            Object::DeleteLocked(found->second);
            own.erase(found);
            break;
        }
        }
    }
    // The totals below hold only once the loader has registered its last object.
    loader.join();

    dynamic_array<int32_t> loaded(MemoryLabel::TempAlloc);
    Object::FindAllDerivedObjectIDs(61, loaded, true);
    ASSERT_EQ(loaded.size(), static_cast<size_t>(kLoadedCount));
    EXPECT_EQ(loaded.front(), kFirstLoadedID);
    EXPECT_EQ(loaded.back(), kFirstLoadedID + 2 * (kLoadedCount - 1));
    dynamic_array<int32_t> created(MemoryLabel::TempAlloc);
    Object::FindAllDerivedObjectIDs(58, created, false);
    EXPECT_EQ(created.size(), own.size());
}

// A reader looking up IDs whose objects are gone, while the writer clears
// whole leaves and takes them back for new IDs, finds nothing or the object
// of the ID it asked for, never another ID's.
TEST(InstanceIDIndexConcurrencyTests, StaleLookupsNeverMeetAnotherRangesEntries)
{
    // These pointers are only compared, never followed. Adding 16 keeps even ID 0 from giving
    // null.
    const auto pointerOf = [](const int32_t id)
    { return reinterpret_cast<Object*>(static_cast<uintptr_t>(static_cast<uint32_t>(id)) * 16 + 16); };
    InstanceIDIndex index;
    // A range is 512 IDs in steps of two: range 0 runs from -10 to -1032.
    constexpr int32_t kLeafIDs = 512;
    constexpr int32_t kRanges = 400;
    std::atomic<int32_t> issued{0};
    std::atomic<bool> done{false};
    std::atomic<int64_t> wrong{0};

    std::thread reader(
        [&]
        {
            std::mt19937 random(7);
            while (!done.load(std::memory_order_acquire))
            {
                const int32_t upTo = issued.load(std::memory_order_acquire);
                if (upTo == 0)
                    continue;
                const int32_t i = static_cast<int32_t>(random() % static_cast<uint32_t>(upTo));
                const int32_t id = -10 - 2 * i;
                Object* const found = index.find(id);
                // Null is a valid answer, since the writer may have cleared the ID by now; only
                // another ID's pointer counts as wrong.
                if (found != nullptr && found != pointerOf(id))
                    wrong.fetch_add(1, std::memory_order_relaxed);
            }
        });
    for (int32_t range = 0; range < kRanges; ++range)
    {
        // One leaf's IDs are set, then all cleared: the leaf goes back for the next range.
        for (int32_t j = 0; j < kLeafIDs; ++j)
        {
            const int32_t i = range * kLeafIDs + j;
            ASSERT_TRUE(index.set(-10 - 2 * i, pointerOf(-10 - 2 * i)));
            issued.store(i + 1, std::memory_order_release);
        }
        for (int32_t j = 0; j < kLeafIDs; ++j)
            index.clear(-10 - 2 * (range * kLeafIDs + j));
    }
    // The reader loops until it sees this flag, so the join must come after it.
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // 400 ranges issue 204,800 IDs, yet cleared leaves are reused, so the count doesn't grow with
    // them.
    EXPECT_LE(index.leaf_count(), 2u);
}

} // namespace
