#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Platform/UIKit/RunLoop.h"

namespace
{
class RunLoopTests : public ::testing::Test
{
protected:
    void TearDown() override { ResetRunLoop(); }
};

std::string gRunLoopTrace;

TEST_F(RunLoopTests, ATurnRunsWhatWasQueuedBeforeItMainQueueFirst)
{
    gRunLoopTrace.clear();
    PerformOnNextTurn([](void*) { gRunLoopTrace += "next "; }, nullptr);
    DispatchMainAsync(
        [](void*)
        {
            gRunLoopTrace += "main ";
            // Queued during the turn: waits for the next one.
            DispatchMainAsync([](void*) { gRunLoopTrace += "later "; }, nullptr);
        },
        nullptr);
    EXPECT_TRUE(RunLoopHasPendingTasks());
    EXPECT_EQ(RunLoopRunOneTurn(), 2);
    EXPECT_EQ(gRunLoopTrace, "main next ");
    EXPECT_EQ(RunLoopRunOneTurn(), 1);
    EXPECT_EQ(gRunLoopTrace, "main next later ");
    EXPECT_FALSE(RunLoopHasPendingTasks());
}

TEST_F(RunLoopTests, DisplayLinksFireOnEveryIntervalthVirtualTick)
{
    struct Counter
    {
        int fired = 0;
        double lastTime = 0.0;
    } counter;
    CADisplayLink* const link = CADisplayLink::Create(
        [](void* data)
        {
            Counter& c = *static_cast<Counter*>(data);
            ++c.fired;
            c.lastTime = CACurrentMediaTime();
        },
        &counter);
    // Not added yet: nothing fires.
    RunLoopAdvanceDisplayTick();
    EXPECT_EQ(counter.fired, 0);
    link->AddToRunLoop();
    link->SetFrameInterval(3);
    for (int i = 0; i < 8; ++i)
        RunLoopAdvanceDisplayTick();
    EXPECT_EQ(GetDisplayTickCount(), 9);
    EXPECT_EQ(counter.fired, 3);
    EXPECT_DOUBLE_EQ(counter.lastTime, 9.0 / 60.0);
    EXPECT_DOUBLE_EQ(link->GetTimestamp(), 9.0 / 60.0);

    // Paused links skip their ticks; intervals below 1 become 1.
    link->SetPaused(true);
    RunLoopAdvanceDisplayTick();
    link->SetPaused(false);
    link->SetFrameInterval(0);
    EXPECT_EQ(link->GetFrameInterval(), 1);
    EXPECT_EQ(RunLoopAdvanceDisplayTick(), 1);
    EXPECT_EQ(counter.fired, 4);
    link->Invalidate();
    EXPECT_EQ(RunLoopAdvanceDisplayTick(), 0);
}
// A window run's ticks: each waits for its moment on the wall clock, yet
// the media time is the tick's own, as in a headless run.
TEST_F(RunLoopTests, PacedVirtualTicksWaitForTheirMomentButKeepTheTicksMediaTime)
{
    SetRunLoopTickPacing(true);
    EXPECT_TRUE(IsRunLoopVirtualTime());
    RunLoopAdvanceDisplayTick();
    const auto first = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        RunLoopAdvanceDisplayTick();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    EXPECT_GE(waited, 5.0 / 60.0 - 0.002);
    EXPECT_EQ(GetDisplayTickCount(), 6);
    EXPECT_DOUBLE_EQ(CACurrentMediaTime(), 6.0 / 60.0);

    // Without pacing the ticks run at once, still on the virtual clock.
    SetRunLoopTickPacing(false);
    RunLoopAdvanceDisplayTick();
    EXPECT_DOUBLE_EQ(CACurrentMediaTime(), 7.0 / 60.0);
}
} // namespace
