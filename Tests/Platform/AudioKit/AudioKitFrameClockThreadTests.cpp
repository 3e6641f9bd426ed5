#include <gtest/gtest.h>

#include <string>

#include "Platform/AudioKit/AudioKit.h"

using namespace AudioKit;

// The WAV writer on the frame clock renders on its thread while the main
// thread moves the clock on a tick at a time and changes the graph between
// ticks, as a player's frames do; the system stops cleanly.
TEST(AudioKitFrameClock, TheWriterRendersEachTickWhileTheMainThreadChangesTheGraphBetweenTicks)
{
    const std::string path = ::testing::TempDir() + "audiokit_frame_clock_thread.wav";
    SetDefaultOutput(kOutputWavWriter, path.c_str());
    SetWavOutputFollowsFrameClock(true);
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    DSP* sine = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &sine), kOK);
    ASSERT_EQ(master->addDSP(sine, nullptr), kOK);
    for (int tick = 1; tick <= 30; ++tick)
    {
        AdvanceOutputFrameClock(tick, 60);
        ASSERT_EQ(master->setVolume(static_cast<float>(tick % 4) * 0.25f), kOK);
        ASSERT_EQ(system->update(), kOK);
    }
    ASSERT_EQ(system->release(), kOK);
    SetWavOutputFollowsFrameClock(false);
    SetDefaultOutput(kOutputNoSound, nullptr);
}
