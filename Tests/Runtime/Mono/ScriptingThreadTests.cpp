#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

namespace
{
class ScriptingThreadTests : public ::testing::Test
{
protected:
    void SetUp() override { SeamTests::InitializeSeamTests(); }
};
} // namespace

TEST_F(ScriptingThreadTests, FifthConcurrentThreadIsRefusedAndItsDetachFails)
{
    std::atomic<int> attached{0};
    std::atomic<bool> release{false};
    std::atomic<int> nestedOk{0};
    std::vector<std::thread> holders;
    for (int index = 0; index < kScriptingAttachSlotCount; ++index)
    {
        holders.emplace_back(
            [&]
            {
                const uint64_t first = ScriptingAttachCurrentThread(ScriptingGetDomain());
                const uint64_t nested = ScriptingAttachCurrentThread(ScriptingGetDomain());
                if (first != 0 && nested == first && ScriptingGetCurrentThread() != nullptr)
                    ++nestedOk;
                ++attached;
                while (!release)
                    std::this_thread::yield();
                ScriptingDetachCurrentThread();
                if (ScriptingGetCurrentThread() != nullptr)
                    ++nestedOk; // the outer attach still holds the slot
                ScriptingDetachCurrentThread();
                if (ScriptingGetCurrentThread() == nullptr)
                    ++nestedOk;
            });
    }
    while (attached != kScriptingAttachSlotCount)
        std::this_thread::yield();

    uint64_t fifth = 1;
    bool fifthDetached = true;
    bool fifthHasRecord = true;
    std::thread(
        [&]
        {
            fifth = ScriptingAttachCurrentThread(ScriptingGetDomain());
            fifthHasRecord = ScriptingGetCurrentThread() != nullptr;
            fifthDetached = ScriptingDetachCurrentThread();
        })
        .join();
    EXPECT_EQ(fifth, 0u);
    EXPECT_FALSE(fifthHasRecord);
    EXPECT_FALSE(fifthDetached);

    release = true;
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ(nestedOk, 3 * kScriptingAttachSlotCount);

    // The slots are free again.
    uint64_t later = 0;
    std::thread(
        [&]
        {
            later = ScriptingAttachCurrentThread(ScriptingGetDomain());
            ScriptingDetachCurrentThread();
        })
        .join();
    EXPECT_NE(later, 0u);
}
