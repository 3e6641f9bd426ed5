/*
 * Drives a TimeManager with a hand-stepped clock and checks game time, real time and fixed steps,
 * then its serialized form and the clamping of loaded values. A test moves gClock and calls
 * Update, usually through Frame, then runs the fixed steps that are due. While StepFixedTime
 * returns true, the time getters answer from the fixed record; once it returns false they answer
 * from the frame's record again. The first two updates after a reset are special and ignore how
 * far the clock moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
double gClock = 0.0;

double FakeClock()
{
    return gClock;
}

// A time manager in its context slot, on a clock the test steps.
class TimeManagerTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        gClock = 100.0;
        m_Time = static_cast<TimeManager*>(
            Object::CreateByClassID(TimeManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        ASSERT_NE(m_Time, nullptr);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        // The clock goes in before ResetTime, since the reset takes the current clock reading as
        // the start of real time.
        m_Time->SetClock(&FakeClock);
        m_Time->ResetTime(true);
    }

    void TearDown() override
    {
        SetManagerInContext(kTimeManager, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override { RegisterAllClasses(); }

    // The two updates after a reset: frame count only, then one nominal step.
    void StartRunning()
    {
        m_Time->Update();
        gClock += 0.05;
        m_Time->Update();
    }

    void Frame(const double seconds)
    {
        gClock += seconds;
        m_Time->Update();
    }

    int FixedSteps()
    {
        int steps = 0;
        // Runs until no step is due, which needs a step size above zero. The final call, the one
        // returning false, also makes the frame's record the active one.
        while (m_Time->StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(TimeManagerTests, TheFirstUpdateOnlyCountsAndTheNextAdvancesOneNominalStepTimesTheScale)
{
    EXPECT_EQ(&GetTimeManager(), m_Time);
    for (const float scale : {1.0f, 0.5f, 3.0f})
    {
        m_Time->SetTimeScale(scale);
        m_Time->ResetTime(true);
        gClock += 7.0;
        m_Time->Update();
        // The first update leaves game time at 0 although 7 seconds have passed; the second adds
        // 0.02 times the scale, so 0.06 at scale 3. Real time is not held back and reads 7 + 5 =
        // 12.
        EXPECT_EQ(m_Time->GetCurTime(), 0.0);
        EXPECT_EQ(m_Time->GetFrameCount(), 1);
        EXPECT_EQ(m_Time->GetRenderFrameCount(), 1);

        gClock += 5.0; // whatever the clock says
        m_Time->Update();
        EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), 0.02 * scale) << scale;
        EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f * scale);
        EXPECT_EQ(m_Time->GetFrameCount(), 2);
        EXPECT_DOUBLE_EQ(m_Time->GetRealtimeAtLastUpdate(), 12.0);
    }
}

TEST_F(TimeManagerTests, AStallAdvancesAtMostTheMaximumStepAndIsNeverCaughtUp)
{
    StartRunning();
    const double before = m_Time->GetCurTime();
    Frame(2.0);
    // Game time is capped at 1/3 second while the real delta keeps the full 2. The 1.67 seconds
    // cut off are dropped: the next frame of 0.05 adds 0.05 and no more.
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime() - before, static_cast<double>(1.0f / 3.0f));
    EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 1.0f / 3.0f);
    EXPECT_DOUBLE_EQ(m_Time->GetRealtimeDelta(), 2.0);

    const double afterStall = m_Time->GetCurTime();
    Frame(0.05);
    EXPECT_NEAR(m_Time->GetCurTime() - afterStall, 0.05, 1e-9);
    Frame(0.05);
    EXPECT_NEAR(m_Time->GetCurTime() - afterStall, 0.10, 1e-9);
}

TEST_F(TimeManagerTests, AtScaleOneGameTimeIsTheClockMinusTheZeroTime)
{
    gClock = 1.0e6 + 0.123456789;
    m_Time->ResetTime(true);
    StartRunning();
    // Each update sets the zero time to the clock minus the game time.
    const double zeroTime = gClock - m_Time->GetCurTime();
    Frame(0.016666666666);
    // An exact comparison: game time has to come from one subtraction from the clock. Adding up
    // frame deltas could round differently, above all with a clock near a million.
    EXPECT_EQ(m_Time->GetCurTime(), gClock - zeroTime);
}

TEST_F(TimeManagerTests, FiftyMillisecondFramesRunFiveFixedStepsEveryTwoFrames)
{
    StartRunning();
    // The frame after the reset: the unadvanced first step, then one at 0.02.
    EXPECT_EQ(FixedSteps(), 2);

    // Each frame owes 0.05 / 0.02 = 2.5 steps, so a frame runs two or three and the remainder
    // carries over. Over 100 frames that is 5 seconds, or 250 steps, with none lost.
    int total = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(0.05);
        const int steps = FixedSteps();
        EXPECT_TRUE(steps == 2 || steps == 3) << frame << ": " << steps;
        total += steps;
        EXPECT_LE(m_Time->GetFixedTime().currentTime, m_Time->GetCurTime());
        EXPECT_EQ(m_Time->GetActiveTime().currentTime, m_Time->GetCurTime());
    }
    EXPECT_EQ(total, 250);
}

TEST_F(TimeManagerTests, TheFixedRecordIsActiveDuringAStep)
{
    StartRunning();
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    ASSERT_TRUE(m_Time->StepFixedTime());
    // The step is held as a float, and 0.02f widened to double is slightly under 0.02. So the
    // second step still falls within the frame's time, and a third, at about 0.04, does not.
    EXPECT_EQ(m_Time->GetCurTime(), static_cast<double>(0.02f));
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), m_Time->GetDynamicTime().currentTime);
}

TEST_F(TimeManagerTests, ZeroTimeScaleStopsTimeAfterOneUnadvancedFixedStep)
{
    m_Time->SetTimeScale(0.0f);
    m_Time->ResetTime(true);
    StartRunning();
    // The first step after a reset runs without moving time, so it is due even at scale 0. After
    // that a step would need game time above 0, which never comes.
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->StepFixedTime());
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.05);
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
        EXPECT_FALSE(m_Time->StepFixedTime());
    }
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
}

TEST_F(TimeManagerTests, TimeScaleOutsideZeroToOneHundredIsRefused)
{
    LogCapture capture;
    m_Time->SetTimeScale(100.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), 100.0f);
    EXPECT_TRUE(capture.Entries().empty());

    // NaN compares false with both limits, so a check that only asks for below 0 or above 100
    // would let it through. Each refusal must log and leave the earlier 100 in place.
    for (const float scale : {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        capture.Clear();
        m_Time->SetTimeScale(scale);
        EXPECT_EQ(m_Time->GetTimeScale(), 100.0f);
        EXPECT_NE(capture.Text().find("Time.timeScale is out of range. Needs to be between 0 and 100."),
                  std::string::npos)
            << scale;
    }
}

TEST_F(TimeManagerTests, LevelLoadsAndPausesAdvanceByOneNominalStep)
{
    StartRunning();
    Frame(0.5);
    const double loadedAt = m_Time->GetCurTime();
    m_Time->DidLoadLevel();
    EXPECT_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    // The frame after a level load adds nothing, though 3 seconds pass, and the one after it adds
    // one nominal step. The frame after a pause, further down, adds its 0.02 at once.
    Frame(3.0);
    EXPECT_EQ(m_Time->GetCurTime(), loadedAt);
    Frame(3.0);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.02, 1e-12);

    m_Time->MarkFirstFrameAfterPause();
    const double paused = m_Time->GetCurTime();
    Frame(10.0);
    EXPECT_NEAR(m_Time->GetCurTime() - paused, 0.02, 1e-12);
}

TEST_F(TimeManagerTests, SerializesItsThreeSettingsInOrder)
{
    const std::vector<uint8_t> golden = {
        0x0A, 0xD7, 0xA3, 0x3C, // Fixed Timestep 0.02
        0xAB, 0xAA, 0xAA, 0x3E, // Maximum Allowed Timestep 1/3
        0x00, 0x00, 0x80, 0x3F, // m_TimeScale 1
    };
    EXPECT_EQ(WriteObject(*m_Time), golden);

    TypeTree tree;
    BuildObjectTypeTree(*m_Time, tree);
    EXPECT_EQ(DumpTypeTree(tree), "TimeManager Base 12 0 0 1 0x0\n"
                                  "  float Fixed Timestep 4 1 0 1 0x0\n"
                                  "  float Maximum Allowed Timestep 4 2 0 1 0x0\n"
                                  "  float m_TimeScale 4 3 0 1 0x0\n");

    const std::vector<uint8_t> stored = {0x0A, 0xD7, 0x23, 0x3D, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(stored, *m_Time), 12u);
    EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), 0.04f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.5f);
    EXPECT_EQ(m_Time->GetTimeScale(), 2.0f);

    const std::vector<uint8_t> swapped = {0x3C, 0xA3, 0xD7, 0x0A, 0x3E, 0xAA, 0xAA, 0xAB, 0x3F, 0x80, 0x00, 0x00};
    ReadObject<SwappedBinaryReadTransfer>(swapped, *m_Time);
    EXPECT_EQ(WriteObject(*m_Time), golden);
}

TEST_F(TimeManagerTests, TheConvertingReadTakesWhatIsStoredAndKeepsTheRest)
{
    // A stored layout without the maximum step, its fields in another order.
    TypeTree stored;
    {
        TypeTreeBuildTransfer build(stored, kTransferOptionsNone);
        float scale = 0.25f;
        float fixed = 0.01f;
        build.BeginTransfer(CommonString::kBase, "TimeManager", nullptr, kNoTransferMetaFlags);
        build.Transfer(scale, "m_TimeScale");
        build.Transfer(fixed, "Fixed Timestep");
        build.EndTransfer();
    }
    const std::vector<uint8_t> bytes = {0x00, 0x00, 0x80, 0x3E, 0x0A, 0xD7, 0x23, 0x3C};
    // Sets the defaults first, because the stored layout lacks the maximum step and that field
    // must keep its 1/3.
    m_Time->Reset();
    ReadObjectConverted(stored, bytes, *m_Time);
    EXPECT_EQ(m_Time->GetTimeScale(), 0.25f);
    EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), 1.0f / 3.0f);
}

TEST_F(TimeManagerTests, LoadedValuesAreBroughtIntoRange)
{
    struct Case
    {
        float fixed, maximum, scale;
        float expectedFixed, expectedMaximum, expectedScale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.00001f, 1.0f, 1.0f, 0.0001f, 1.0f, 1.0f},
        {20.0f, 1.0f, 1.0f, 10.0f, 10.0f, 1.0f}, // the maximum step never stays below the fixed one
        {0.1f, 0.05f, 1.0f, 0.1f, 0.1f, 1.0f},
        // Stored NaNs would make the fixed steps run forever.
        {nan, nan, nan, 0.0001f, 0.0001f, 1.0f},
        {0.02f, 0.5f, 250.0f, 0.02f, 0.5f, 100.0f},
        {0.02f, 0.5f, -2.0f, 0.02f, 0.5f, 0.0f},
    };
    // The order of clamping matters: a fixed step of 20 is first cut to 10, and only then is the
    // maximum of 1 raised to that 10. A NaN scale falls back to 1, while a scale of 250 is cut to
    // 100 and -2 is raised to 0.
    for (const Case& c : cases)
    {
        uint8_t raw[12];
        std::memcpy(raw, &c.fixed, 4);
        std::memcpy(raw + 4, &c.maximum, 4);
        std::memcpy(raw + 8, &c.scale, 4);
        ReadObject<BinaryReadTransfer>(std::vector<uint8_t>(raw, raw + 12), *m_Time);
        m_Time->CheckConsistency();
        m_Time->PostLoadSetup(3);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed) << c.fixed;
        EXPECT_EQ(m_Time->GetMaximumDeltaTime(), c.expectedMaximum) << c.maximum;
        EXPECT_EQ(m_Time->GetTimeScale(), c.expectedScale) << c.scale;
        // The inverse has to follow the clamped step and not the loaded one: 20 is cut to 10, so
        // it must read 0.1.
        EXPECT_FLOAT_EQ(m_Time->GetFixedTime().inverseDeltaTime, 1.0f / c.expectedFixed);
    }

    // With the clamped NaN settings a frame still ends its fixed steps.
    m_Time->ResetTime(true);
    StartRunning();
    EXPECT_LT(FixedSteps(), 1000);
}
