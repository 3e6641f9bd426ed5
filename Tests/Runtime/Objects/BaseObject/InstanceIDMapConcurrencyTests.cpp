#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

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
    constexpr int32_t kFirstLoadedID = 100000;
    std::atomic<int32_t> registeredCount{0};

    std::thread loader(
        [&]
        {
            for (int32_t i = 0; i < kLoadedCount; ++i)
            {
                Object* object = Object::CreateByClassID(61, kFirstLoadedID + 2 * i, MemoryLabel::BaseObject,
                                                         CreationMode::RegisterLater);
                LockObjectIDMap();
                Object::RegisterLoadedInstance(object);
                UnlockObjectIDMap();
                registeredCount.store(i + 1, std::memory_order_release);
            }
        });
    const ScopeExit joinLoader(
        [&]
        {
            if (loader.joinable())
                loader.join();
        });

    std::unordered_map<int32_t, Object*> own;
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

} // namespace
