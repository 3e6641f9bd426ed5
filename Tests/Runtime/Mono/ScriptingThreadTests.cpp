/*
 * Checks how native threads take part in the managed runtime: whether a collection respects
 * references on another thread's stack, and how attaching nests, runs out of slots and fails. The
 * tests steer their threads with atomic variables and join them before they check results. One
 * test shuts the runtime down and starts it again itself, so that the tests after it find it
 * running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedCollectorWatch.h"

namespace
{
class ScriptingThreadTests : public ::testing::Test
{
protected:
    void SetUp() override { SeamTests::InitializeSeamTests(); }
};
// The stage goes from 0 to 1 when the worker holds its object, and to 2 when the main thread has
// finished collecting. Each side writes only its own step and waits for the other's.
struct WorkerStage
{
    std::atomic<int> stage{0};
    std::atomic<int32_t> seen{0};
    std::atomic<bool> collected{false};
};

void* HoldObjectOnlyOnTheStack(void* userData)
{
    WorkerStage& shared = *static_cast<WorkerStage*>(userData);
    // The volatile pointer has to be really stored and read again, so the reference stays in this
    // frame during the wait.
    SeamTests::Base* volatile object = ManagedNew<SeamTests::Base>();
    object->m_Count = 42;
    // Set up before stage 1 is announced, so the watch already covers the first collection.
    ManagedCollectorWatch watch(object);
    shared.stage = 1;
    while (shared.stage != 2)
        Thread::Sleep(0.001);
    shared.collected = watch.WasCollected();
    shared.seen = object->m_Count;
    return nullptr;
}
} // namespace

TEST_F(ScriptingThreadTests, ObjectOnlyOnAnEngineThreadStackSurvivesMainThreadCollections)
{
    // Lives in this frame and is used by the worker through a pointer, so the test must not return
    // before WaitForExit.
    WorkerStage shared;
    Thread worker;
    worker.SetName("GCStackWorker");
    worker.Run(&HoldObjectOnlyOnTheStack, &shared);
    while (shared.stage != 1)
        Thread::Sleep(0.001);

    ManagedCollectWithClearStack();
    for (int index = 0; index < 2000; ++index) // reuse what a wrong collection freed
        ManagedNew<SeamTests::Base>()->m_Count = -1;
    shared.stage = 2;
    worker.WaitForExit();

    // A wrong collection shows in two ways: the watch reports it, or the reused memory holds the
    // -1 written by the loop above instead of 42.
    EXPECT_FALSE(shared.collected);
    EXPECT_EQ(shared.seen, 42);
}

TEST_F(ScriptingThreadTests, ThreadWhoseAttachFailsIsNotCountedAndGetsZeroWithAnError)
{
    ScriptingCleanupRuntime(); // a stopped runtime attaches no thread
    LogCapture log;
    // Both results start at the opposite of what is expected, so a lambda that failed to write
    // them would not pass.
    uint64_t attached = 1;
    bool detached = true;
    std::thread(
        [&]
        {
            attached = ScriptingAttachCurrentThread(ScriptingGetDomain());
            detached = ScriptingDetachCurrentThread();
        })
        .join();
    // Restarts the runtime before the checks, so that even a failing check leaves it running for
    // other tests.
    SeamTests::InitializeSeamTests();

    EXPECT_EQ(attached, 0u);
    EXPECT_FALSE(detached) << "the failed thread holds no slot";
    EXPECT_NE(log.Text().find("could not attach"), std::string::npos) << log.Text();
}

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
                // The second attach on the same thread must return the same value and take no
                // further slot, but it needs its own detach.
                const uint64_t first = ScriptingAttachCurrentThread(ScriptingGetDomain());
                const uint64_t nested = ScriptingAttachCurrentThread(ScriptingGetDomain());
                if (first != 0 && nested == first && ScriptingGetCurrentThread() != nullptr)
                    ++nestedOk;
                // Raised only after both attaches, so the main thread's count means that the slots
                // are really taken.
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
    // Without this wait the extra thread could find a slot still free and attach.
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
    // These checks do not leave the test on failure. An early return here would destroy threads
    // that are still joinable, which ends the process.
    EXPECT_EQ(fifth, 0u);
    EXPECT_FALSE(fifthHasRecord);
    EXPECT_FALSE(fifthDetached);

    release = true;
    for (std::thread& holder : holders)
        holder.join();
    // Each holder scores three times: for the nested attach, for still being attached after one
    // detach, and for being detached after two. With 4 slots that makes 12.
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
