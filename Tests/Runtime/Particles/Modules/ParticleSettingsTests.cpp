/*
 * Checks how particle settings are clamped and stored, and how the runtime clock uses them.
 * Validate is run on out-of-range input, a written settings object is read back into a fresh one,
 * and AdvanceTime takes length and looping from the settings while it changes the time, the loop
 * count and the queued sub-emissions in the state.
 */
#include <gtest/gtest.h>

#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

TEST(ParticleSettingsTests, ValidateKeepsValuesInRange)
{
    struct Case
    {
        float length, delay, speed;
        float expectedLength, expectedDelay, expectedSpeed;
    };
    // Length is held between 0.1 and 100000; delay and speed have a lower bound of 0.
    const Case cases[] = {
        {0.01f, 1.0f, 2.0f, 0.1f, 1.0f, 2.0f},
        {1e9f, -3.0f, -1.0f, 100000.0f, 0.0f, 0.0f},
        {5.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemSettings settings;
        settings.lengthInSec = c.length;
        settings.startDelay.scalar = c.delay;
        settings.speed = c.speed;
        settings.Validate();
        EXPECT_EQ(settings.lengthInSec, c.expectedLength);
        EXPECT_EQ(settings.startDelay.scalar, c.expectedDelay);
        EXPECT_EQ(settings.speed, c.expectedSpeed);
        EXPECT_TRUE(settings.startDelay.isOptimized);
    }
}

TEST(ParticleSettingsTests, WrittenSettingsReadBack)
{
    ParticleSystemSettings written;
    written.lengthInSec = 2.5f;
    written.randomSeed = 77;
    written.looping = false;
    written.scalingMode = 0;
    written.startDelay.scalar = 0.5f;
    // The sum below is 124 bytes: 48 for a two-key curve and 104 for startDelay as a whole.
    // isOptimized takes no room in it, so the read has to set it again.
    const std::vector<uint8_t> bytes = WriteBinary(written);
    // lengthInSec, the curve (scalar, two 2-key curves, mode), speed, seed, four bools, scaling mode.
    EXPECT_EQ(bytes.size(), 4u + (4 + 2 * (4 + 2 * 16 + 12) + 4) + 4 + 4 + 4 + 4);

    ParticleSystemSettings read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.lengthInSec, 2.5f);
    EXPECT_EQ(read.randomSeed, 77u);
    EXPECT_FALSE(read.looping);
    EXPECT_EQ(read.scalingMode, 0);
    EXPECT_EQ(read.startDelay.scalar, 0.5f);
    EXPECT_TRUE(read.startDelay.isOptimized);
}

TEST(ParticleRuntimeStateTests, TheCycleClockWrapsOrStops)
{
    ParticleSystemSettings settings;
    ParticleRuntimeState state;
    EXPECT_TRUE(state.stopped);
    EXPECT_TRUE(state.restartPending);
    EXPECT_EQ(state.shapeScale, Vector3f(1.0f, 1.0f, 1.0f));

    PendingSubEmission pending{};
    state.subEmitQueue = &pending;
    state.subEmitQueueCount = 1;
    // 4.9 + 0.2 passes the default length of 5 by 0.1: the remainder is kept, one loop is counted,
    // and the pending entry ages by the whole step.
    state.time = 4.9f;
    state.AdvanceTime(settings, 0.2f);
    EXPECT_NEAR(state.time, 0.1f, 1e-6f);
    EXPECT_EQ(state.loopCount, 1);
    EXPECT_EQ(pending.elapsed, 0.2f);
    // state only borrows the address of a local that is destroyed before it, so pointer and count
    // are cleared together.
    state.subEmitQueue = nullptr;
    state.subEmitQueueCount = 0;

    state.time = 5.0f;
    // Landing exactly on the length is no wrap; the time has to go past it.
    state.AdvanceTime(settings, 0.0f);
    EXPECT_EQ(state.time, 5.0f);
    EXPECT_EQ(state.loopCount, 1);

    settings.looping = false;
    state.time = 4.9f;
    state.AdvanceTime(settings, 0.2f);
    EXPECT_EQ(state.time, 5.0f);
}
