#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Platform/SensorReports.h"

// The frame number the queue stamps its samples with; the test advances it
// while the sensor thread posts.
namespace
{
std::atomic<uint32_t> gAccelerometerTestFrame{1};
}

uint32_t GetTouchFrameNumber()
{
    return gAccelerometerTestFrame.load();
}

namespace
{
TEST(AccelerometerThreadTests, ASensorThreadPostingPastTheLimitLosesOnlyTheExtraSamples)
{
    ResetSensorReadings();
    std::atomic<bool> posted{false};
    std::thread sensor(
        [&posted]
        {
            for (int i = 0; i <= kMaxAccelerometerSamples; ++i)
                QueueAccelerometerSample(1.0f, static_cast<float>(i), 0.0f, i * 0.01);
            posted = true;
        });
    // The main thread reads while the samples arrive.
    int seen = 0;
    while (!posted.load())
        seen = std::max(seen, GetAccelerometerSampleCount());
    sensor.join();
    EXPECT_LE(seen, kMaxAccelerometerSamples);
    EXPECT_EQ(GetAccelerometerSampleCount(), kMaxAccelerometerSamples);

    // The next frame's first sample empties the queue, even from another thread.
    gAccelerometerTestFrame = 2;
    std::thread next([] { QueueAccelerometerSample(0.0f, 0.0f, 1.0f, 5.0); });
    next.join();
    EXPECT_EQ(GetAccelerometerSampleCount(), 1);
}
} // namespace
