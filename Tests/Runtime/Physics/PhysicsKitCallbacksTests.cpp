/*
 * Checks the services the engine hands to the physics kit: error reporting, memory, completion
 * tasks and the job dispatcher. The first three are tested by calling the shared objects directly,
 * without a scene. The dispatcher is tested through the scene fixture, which steps a real manager
 * with and without worker threads and expects the same messages and the same simulated time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
TEST(PhysicsKitCallbacksTests, ErrorStreamLogsByKitCode)
{
    struct Case
    {
        PhysicsKit::ErrorCode code;
        size_t lines;
        bool error;
        bool carriesFileAndLine;
    };
    // Warnings produce no line. Debug information gives one plain line without its source, and the
    // two real errors give one error line that names the file and line.
    const Case cases[] = {
        {PhysicsKit::kErrorDebugWarning, 0, false, false}, {PhysicsKit::kErrorPerfWarning, 0, false, false},
        {PhysicsKit::kErrorDebugInfo, 1, false, false},    {PhysicsKit::kErrorInvalidParameter, 1, true, true},
        {PhysicsKit::kErrorInternal, 1, true, true},
    };
    for (const Case& c : cases)
    {
        // Both captures are created anew for each case, so the counts start from zero.
        LogCapture console;
        ErrorLogCapture log;
        GetPhysicsErrorStream().ReportError(c.code, "kit says", "KitSource.cpp", 77);
        ASSERT_EQ(log.Messages().size(), c.lines) << c.code;
        ASSERT_EQ(console.Entries().size(), c.lines) << c.code;
        // The checks below read element 0, which does not exist for the silent codes.
        if (c.lines == 0)
            continue;
        EXPECT_EQ(log.Messages()[0], "kit says") << c.code;
        const std::string& text = console.Entries()[0].text;
        EXPECT_EQ(text.find("KitSource.cpp") != std::string::npos, c.carriesFileAndLine) << text;
        EXPECT_EQ(text.find("77") != std::string::npos, c.carriesFileAndLine) << text;
        // Level 0 is the error level here, so the debug information line must have another level.
        EXPECT_EQ(console.Entries()[0].level == 0, c.error) << c.code;
    }
}

TEST(PhysicsKitCallbacksTests, AllocatorGivesAlignedBlocks)
{
    NovodexAllocator& allocator = GetPhysicsAllocator();
    // None of these sizes is a multiple of 16, so the alignment has to come from the allocator and
    // not from the request.
    for (const size_t size : {1u, 3u, 24u, 100u, 4097u})
    {
        void* const block = allocator.Allocate(size, "Test", __FILE__, __LINE__);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16u, 0u) << size;
        // Writes the last byte asked for, so a block that is too short can show up under a memory
        // checker.
        static_cast<char*>(block)[size - 1] = 1;
        allocator.Deallocate(block);
    }
    allocator.Deallocate(nullptr);
}

TEST(PhysicsKitCallbacksTests, CompletionTaskIsNamedAndRunsOnce)
{
    CompletionTask& task = GetMainSceneCompletionTask();
    EXPECT_STREQ(task.GetName(), "Completion Task");
    EXPECT_STREQ(GetClothSceneCompletionTask().GetName(), "Completion Task");
    // No step has been started in this test. The step test below expects the same task to be done
    // after each FixedUpdate.
    EXPECT_FALSE(task.IsDone());
}

// The step completes with the main thread's help whatever the worker count.
class PhysicsStepWorkerTests : public PhysicsSceneTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The job system starts before the scene and is cleaned up after it, so the scene has its
        // workers for its whole life.
        InitializeJobSystem(GetParam());
        PhysicsSceneTest::SetUp();
    }
    void TearDown() override
    {
        PhysicsSceneTest::TearDown();
        CleanupJobSystem();
    }
};

TEST_P(PhysicsStepWorkerTests, StepsCompleteAndDeliver)
{
    ASSERT_EQ(GetJobQueueWorkerThreadCount(), static_cast<uint32_t>(GetParam()));
    EXPECT_EQ(GetPhysicsJobDispatcher().GetWorkerCount(), static_cast<uint32_t>(GetParam()));
    TestBoxCollider& trigger = MakeBox("Trigger");
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other");
    ClearHeard();
    for (int step = 0; step < 20; ++step)
    {
        if (step == 3)
            InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
        m_Manager->FixedUpdate();
        EXPECT_TRUE(GetMainSceneCompletionTask().IsDone());
    }
    // One injected touch gives one message for each side. A count of 2 after all 20 steps shows
    // that the 16 steps after the injection did not repeat it.
    EXPECT_EQ(Heard("OnTriggerEnter").size(), 2u);
    EXPECT_NEAR(m_Manager->GetTotalSimulationTime(), 20.0 * static_cast<double>(m_Time->GetFixedDeltaTime()), 1e-9);
}

// With 0 workers the main thread has to finish the step alone; with 4 it shares the work.
INSTANTIATE_TEST_SUITE_P(Workers, PhysicsStepWorkerTests, ::testing::Values(0, 4));
} // namespace
