#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/TestPaths.h"

using namespace AudioKit;

namespace
{
// A system on the default output mixing a 440 Hz sine at half scale, mono at
// 8 kHz in blocks of 256.
void StartHalfScaleSineSystem(System*& system)
{
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setSpeakerMode(1), kOK);
    ASSERT_EQ(system->setSoftwareFormat(8000, kFormatPCM16, 0, 8, 1), kOK);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    DSP* sine = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &sine), kOK);
    ASSERT_EQ(sine->setParameter(1, 440.0f), kOK);
    ASSERT_EQ(master->addDSP(sine, nullptr), kOK);
    ASSERT_EQ(master->setVolume(0.5f), kOK);
}

// Renders 1024 frames of a 440 Hz sine at half scale, mono at 8 kHz, into a WAV file.
void RenderSineWav(const std::string& path)
{
    SetDefaultOutput(kOutputWavWriterManual, path.c_str());
    System* system = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartHalfScaleSineSystem(system));
    for (int block = 0; block < 4; ++block)
        ASSERT_EQ(system->renderBlock(nullptr), kOK);
    ASSERT_EQ(system->release(), kOK);
    SetDefaultOutput(kOutputNoSound, nullptr);
}
} // namespace

TEST(AudioKitWavSink, SineMatchesTheGoldenAndSoxMeasuresItsLevel)
{
    const std::string path = ::testing::TempDir() + "audiokit_sine440.wav";
    RenderSineWav(path);
    SF_INFO rendered{};
    SF_INFO golden{};
    const std::vector<short> samples = ReadWavSamples(path, rendered);
    const std::vector<short> expected =
        ReadWavSamples(std::string(DEROZ_AUDIO_FIXTURE_DIR) + "/sine440_8k_mono.wav", golden);
    ASSERT_EQ(rendered.samplerate, 8000);
    ASSERT_EQ(rendered.channels, 1);
    ASSERT_EQ(samples.size(), 1024u);
    ASSERT_EQ(expected.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_LE(std::abs(samples[i] - expected[i]), 2) << "sample " << i;

    const std::string sox = DEROZ_SOX_PROGRAM;
    if (sox.empty())
        GTEST_SKIP() << "sox was not found at configure time";
    const std::string command = sox + " \"" + path + "\" -n stat 2>&1";
    FILE* const pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    double rms = -1.0;
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        if (std::sscanf(line, "RMS amplitude: %lf", &rms) == 1)
            break;
        std::sscanf(line, "RMS     amplitude: %lf", &rms);
    }
    pclose(pipe);
    ASSERT_GT(rms, 0.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2).
    EXPECT_NEAR(20.0 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 0.1);
}

// A writer on the frame clock renders the whole blocks up to the clock's
// time and waits there however long the machine takes: 0.1 s at 8 kHz in
// blocks of 256 is 768 samples, the manual render's first three blocks.
TEST(AudioKitWavSink, AFrameClockedWriterRendersTheBlocksUpToTheClockAndNoMore)
{
    const std::string path = ::testing::TempDir() + "audiokit_frame_clock.wav";
    SetDefaultOutput(kOutputWavWriter, path.c_str());
    SetWavOutputFollowsFrameClock(true);
    System* system = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartHalfScaleSineSystem(system));
    AdvanceOutputFrameClock(6, 60);
    // 7 ticks are 933 samples: still three whole blocks.
    AdvanceOutputFrameClock(7, 60);
    Thread::Sleep(0.05);
    ASSERT_EQ(system->release(), kOK);
    SetWavOutputFollowsFrameClock(false);
    SetDefaultOutput(kOutputNoSound, nullptr);

    SF_INFO rendered{};
    SF_INFO golden{};
    const std::vector<short> samples = ReadWavSamples(path, rendered);
    const std::vector<short> expected =
        ReadWavSamples(std::string(DEROZ_AUDIO_FIXTURE_DIR) + "/sine440_8k_mono.wav", golden);
    ASSERT_EQ(samples.size(), 768u);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_LE(std::abs(samples[i] - expected[i]), 2) << "sample " << i;
    std::remove(path.c_str());
}
