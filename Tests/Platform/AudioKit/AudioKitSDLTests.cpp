/*
 * Runs the SDL output end to end with no sound device, writing the mix to a temporary file and
 * using the DSP clock as proof that blocks are being pulled.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Support/Eventually.h"

using namespace AudioKit;

// The SDL2 output on SDL's disk driver: its thread pulls blocks while the
// main thread changes the graph, and the system stops cleanly.
TEST(AudioKitSDLOutput, DiskDriverStartsMixesAndStops)
{
    const std::string file = ::testing::TempDir() + "audiokit_sdl_disk.raw";
    // SDL reads these variables when its audio starts, so they must be set before init. The final
    // 1 replaces any value already in the environment.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setOutput(kOutputSDL), kOK);
    ASSERT_EQ(system->setDSPBufferSize(512, 4), kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    DSP* sine = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &sine), kOK);
    ASSERT_EQ(master->addDSP(sine, nullptr), kOK);
    EXPECT_TRUE(Eventually(
        [&]
        {
            unsigned int low = 0;
            system->getDSPClock(nullptr, &low);
            master->setVolume(0.5f);
            // At 512 samples a block, 2048 means four blocks were mixed.
            return low >= 2048;
        }));
    EXPECT_EQ(sine->release(), kOK);
    EXPECT_EQ(system->close(), kOK);
    EXPECT_EQ(system->release(), kOK);
    // Deleted only after the system is released, when the output has finished with the file.
    std::remove(file.c_str());
}
