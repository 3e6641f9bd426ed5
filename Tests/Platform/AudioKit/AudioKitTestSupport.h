#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sndfile.h>

#include "Platform/AudioKit/AudioKit.h"

// The creation info of a mono float sound at rate: a raw memory block of
// lengthBytes, or an endless stream when read is given.
inline AudioKit::CreateSoundExInfo MonoFloatInfo(const int rate, const unsigned int lengthBytes,
                                                 const AudioKit::SoundPCMReadCallback read = nullptr)
{
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    info.length = read != nullptr ? 0xFFFFFFFFu : lengthBytes;
    info.numChannels = 1;
    info.defaultFrequency = rate;
    info.format = AudioKit::kFormatPCMFloat;
    info.pcmReadCallback = read;
    return info;
}

// A unit of a read callback over user data (null when it cannot be made).
inline AudioKit::DSP* MakeReadUnit(AudioKit::System* const system, const AudioKit::DSPReadCallback read,
                                   void* const userData)
{
    AudioKit::DSPDescription description{};
    description.read = read;
    description.userData = userData;
    AudioKit::DSP* unit = nullptr;
    EXPECT_EQ(system->createDSP(&description, &unit), AudioKit::kOK);
    return unit;
}

// A kit system on the manual output: tests pull its blocks.
class AudioKitFixture : public ::testing::Test
{
protected:
    static constexpr unsigned int kBlock = 256;

    void SetUp() override
    {
        AudioKit::ResetSimulatedDrivers();
        AudioKit::ClearFaults();
        ASSERT_EQ(AudioKit::System_Create(&system), AudioKit::kOK);
        ASSERT_EQ(system->setOutput(AudioKit::kOutputManual), AudioKit::kOK);
        ASSERT_EQ(system->setDSPBufferSize(kBlock, 4), AudioKit::kOK);
        ASSERT_EQ(system->setSoftwareFormat(sampleRate, AudioKit::kFormatPCM16, 0, 8, 1), AudioKit::kOK);
        ASSERT_EQ(system->init(32, 0, nullptr), AudioKit::kOK);
        ASSERT_EQ(system->getMasterChannelGroup(&master), AudioKit::kOK);
    }

    void TearDown() override
    {
        if (system != nullptr)
        {
            EXPECT_EQ(system->release(), AudioKit::kOK);
        }
        AudioKit::ClearFaults();
        AudioKit::SetCallLogEnabled(false);
        AudioKit::ClearCallLog();
    }

    // One block of stereo output.
    std::vector<float> Pull()
    {
        std::vector<float> block(kBlock * 2);
        EXPECT_EQ(system->renderBlock(block.data()), AudioKit::kOK);
        return block;
    }

    // A mono float sound of the given samples at the given rate.
    AudioKit::Sound* MakeSound(const std::vector<float>& samples, const int rate, const uint32_t mode = 0)
    {
        AudioKit::CreateSoundExInfo info =
            MonoFloatInfo(rate, static_cast<unsigned int>(samples.size() * sizeof(float)));
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()),
                                      AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | mode, &info, &sound),
                  AudioKit::kOK);
        return sound;
    }

    int sampleRate = 48000;
    AudioKit::System* system = nullptr;
    AudioKit::ChannelGroup* master = nullptr;
};

// The samples of a WAV file as 16-bit integers (empty when it cannot be read).
inline std::vector<short> ReadWavSamples(const std::string& path, SF_INFO& info)
{
    info = SF_INFO{};
    SNDFILE* const file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}
