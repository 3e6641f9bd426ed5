#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SoundLayerTestSupport.h"
#include "Tools/SoundBank/SoundBank.h"

namespace
{
// The RMS amplitude sox reports for a file (or a mix of files), -1 on failure.
double SoxRmsAmplitude(const std::string& inputs)
{
    const std::string command = "sox " + inputs + " -n stat 2>&1";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1.0;
    char line[256];
    double rms = -1.0;
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        double value = 0.0;
        if (std::sscanf(line, "RMS amplitude: %lf", &value) == 1)
            rms = value;
    }
    pclose(pipe);
    return rms;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* const file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

class VorbisPlaybackTest : public SoundLayerTest
{
};

TEST_F(VorbisPlaybackTest, GeneratedVorbisClipPlaysBackItsSource)
{
    AudioKit::System* const system = m_Manager->GetFMODSystem();
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    unsigned int block = 0;
    int blocks = 0;
    system->getDSPBufferSize(&block, &blocks);
    ASSERT_GT(rate, 0);
    ASSERT_GT(block, 0u);

    const GeneratedSound source = MakeToneSound(1, rate, 0.5f, 440.0f);
    const std::vector<uint8_t> vorbis = EncodeVorbis(source, 0.6f);
    ASSERT_FALSE(vorbis.empty());
    const std::string bankPath = ::testing::TempDir() + "vorbis_playback.resource";
    std::vector<SoundBankRegion> regions;
    ASSERT_TRUE(WriteSoundBankFile(bankPath, {{SoundBankEntry{vorbis, AudioKit::kSoundTypeOggVorbis}}}, regions));

    AudioClip* const clip = Create<AudioClip>();
    clip->m_Channels = 1;
    clip->m_Frequency = rate;
    clip->m_Length = 0.5f;
    clip->m_CompressionFormat = 1;
    clip->m_Resource = Resource(bankPath, regions[0].offset, regions[0].size);
    SoundChannel channel = clip->CreateChannel(true, 0);
    ASSERT_FALSE(channel.IsNull());
    channel->SetLoop(false);
    channel->m_Paused = false;
    channel->UpdatePauseState();

    const size_t frames = source.GetFrames();
    std::vector<float> played;
    std::vector<float> output(block * 2);
    while (played.size() < frames + block)
    {
        ASSERT_EQ(system->renderBlock(output.data()), AudioKit::kOK);
        for (unsigned int i = 0; i < block; ++i)
            played.push_back(output[2 * i]);
        system->update();
    }
    EXPECT_TRUE(channel.IsNull()) << "the channel ends with its sound";
    played.resize(frames);

    // The mix scales the mono source by its pan gain: fit that gain, then
    // what is left is the codec's error.
    double cross = 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        cross += static_cast<double>(source.samples[i]) * played[i];
        energy += static_cast<double>(source.samples[i]) * source.samples[i];
    }
    const double gain = cross / energy;
    ASSERT_GT(gain, 0.1);
    double noise = 0.0;
    GeneratedSound rescaled = source;
    for (size_t i = 0; i < frames; ++i)
    {
        rescaled.samples[i] = static_cast<float>(played[i] / gain);
        const double error = played[i] - gain * source.samples[i];
        noise += error * error;
    }
    const double snr = 10.0 * std::log10(gain * gain * energy / noise);
    EXPECT_GE(snr, 40.0);

    // The same measure by sox: the source, and the source minus the output.
    const std::string sourcePath = ::testing::TempDir() + "vorbis_playback_source.wav";
    const std::string playedPath = ::testing::TempDir() + "vorbis_playback_played.wav";
    WriteBytes(sourcePath, EncodeWav16(source));
    WriteBytes(playedPath, EncodeWav16(rescaled));
    const double reference = SoxRmsAmplitude(sourcePath);
    const double difference = SoxRmsAmplitude("-m " + sourcePath + " -v -1 " + playedPath);
    ASSERT_GT(reference, 0.0);
    ASSERT_GT(difference, 0.0);
    EXPECT_GE(20.0 * std::log10(reference / difference), 40.0);
}
