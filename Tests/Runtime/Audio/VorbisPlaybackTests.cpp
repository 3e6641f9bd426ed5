/*
 * Plays generated sounds through the sound layer and measures how closely the mixed output matches
 * the samples they were made from. Blocks are rendered by hand instead of by an audio device, so
 * output frame i can be set against source frame i; this needs the source at the mixer's rate. One
 * test builds its clip by hand and repeats the measurement with the sox command-line tool, and the
 * other sends the data builder's clips through storage and back first.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "SoundLayerTestSupport.h"
#include "Tools/DataBuilder/SampleSounds.h"
#include "Tools/SoundBank/SoundBank.h"

namespace
{
// The RMS amplitude sox reports for a file (or a mix of files), -1 on failure.
double SoxRmsAmplitude(const std::string& inputs)
{
    // The stat effect prints to standard error while the pipe carries standard output, so the two
    // are joined.
    const std::string command = "sox " + inputs + " -n stat 2>&1";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1.0;
    char line[256];
    double rms = -1.0;
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        double value = 0.0;
        // A blank in the format matches any run of blanks, so sox's column padding does not
        // matter. Other lines fail to match and leave rms alone; with no match at all the result
        // stays -1.
        if (std::sscanf(line, "RMS amplitude: %lf", &value) == 1)
            rms = value;
    }
    pclose(pipe);
    return rms;
}

// Returns nothing because a failing ASSERT leaves the function with a plain return. It ends this
// helper, not the test that called it.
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
protected:
    // Plays the clip from its start until its channel ends, and returns the
    // output's first `frames` frames (stereo, interleaved).
    std::vector<float> PlayToEnd(AudioClip& clip, const size_t frames)
    {
        AudioKit::System* const system = m_Manager->GetFMODSystem();
        unsigned int block = 0;
        int blocks = 0;
        system->getDSPBufferSize(&block, &blocks);
        std::vector<float> played;
        // Created paused, so that looping is off before the first sample is mixed; the pause is
        // lifted afterwards.
        SoundChannel channel = clip.CreateChannel(true, 0);
        EXPECT_FALSE(channel.IsNull()) << clip.GetName();
        if (channel.IsNull())
            return played;
        channel->SetLoop(false);
        channel->m_Paused = false;
        channel->UpdatePauseState();
        std::vector<float> output(block * 2);
        // Renders at least one block more than is compared, so the channel has time to end. With
        // 24000 frames and blocks of 1024, 50048 values are needed; 25 blocks give 51200, and the
        // resize below trims them to 48000.
        while (played.size() < 2 * (frames + block))
        {
            EXPECT_EQ(system->renderBlock(output.data()), AudioKit::kOK);
            played.insert(played.end(), output.begin(), output.end());
            // Updating after each block lets the kit notice the end of the sound, which empties
            // the channel handle.
            system->update();
        }
        EXPECT_TRUE(channel.IsNull()) << clip.GetName() << ": the channel ends with its sound";
        played.resize(2 * frames);
        return played;
    }

    // The signal-to-noise ratio (dB) of one output channel against a source
    // channel, after fitting the mix's gain; -1 when the output is silent.
    static double SignalToNoise(const GeneratedSound& source, const int sourceChannel, const std::vector<float>& played,
                                const int playedChannel, double* fittedGain = nullptr)
    {
        const size_t frames = source.GetFrames();
        double cross = 0.0;
        double energy = 0.0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double value = source.samples[i * source.channels + sourceChannel];
            cross += value * played[2 * i + playedChannel];
            energy += value * value;
        }
        // The least-squares gain. Source 1, -1 and output 0.5, -0.4 give cross 0.9 and energy 2,
        // so gain 0.45; both errors are 0.05, noise is 0.005, signal is 0.405, and the result is
        // about 19 dB.
        const double gain = cross / energy;
        if (fittedGain != nullptr)
            *fittedGain = gain;
        // Silence would fit a gain of 0 and end in 0 divided by 0. An inverted signal, whose gain
        // is negative, is turned away here too.
        if (gain < 0.1)
            return -1.0;
        double noise = 0.0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double error =
                played[2 * i + playedChannel] - gain * source.samples[i * source.channels + sourceChannel];
            noise += error * error;
        }
        return 10.0 * std::log10(gain * gain * energy / noise);
    }
};

TEST_F(VorbisPlaybackTest, GeneratedVorbisClipPlaysBackItsSource)
{
    int rate = 0;
    // Just the rate is wanted, so the other outputs are null. Making the tone at that rate keeps
    // resampling out of the measurement.
    m_Manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_GT(rate, 0);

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
    // The clip finds its sound by file, offset and size, all taken from the region that the bank
    // writer reported.
    clip->m_Resource = Resource(bankPath, regions[0].offset, regions[0].size);
    const size_t frames = source.GetFrames();
    const std::vector<float> played = PlayToEnd(*clip, frames);
    ASSERT_EQ(played.size(), 2 * frames);
    double gain = 0.0;
    EXPECT_GE(SignalToNoise(source, 0, played, 0, &gain), 40.0);
    ASSERT_GT(gain, 0.1);
    GeneratedSound rescaled = source;
    // Dividing by the fitted gain brings the output back to the source's level, so a plain
    // subtraction in sox leaves the error alone. The check above keeps this divisor away from
    // zero.
    for (size_t i = 0; i < frames; ++i)
        rescaled.samples[i] = static_cast<float>(played[2 * i] / gain);

    // The same measure by sox: the source, and the source minus the output.
    const std::string sourcePath = ::testing::TempDir() + "vorbis_playback_source.wav";
    const std::string playedPath = ::testing::TempDir() + "vorbis_playback_played.wav";
    WriteBytes(sourcePath, EncodeWav16(source));
    WriteBytes(playedPath, EncodeWav16(rescaled));
    const double reference = SoxRmsAmplitude(sourcePath);
    // The volume of -1 inverts the second file, so mixing the two subtracts it from the first.
    const double difference = SoxRmsAmplitude("-m " + sourcePath + " -v -1 " + playedPath);
    ASSERT_GT(reference, 0.0);
    ASSERT_GT(difference, 0.0);
    // RMS values are amplitudes, hence 20 where SignalToNoise uses 10 on energies. 40 dB means the
    // source is 100 times the difference.
    EXPECT_GE(20.0 * std::log10(reference / difference), 40.0);
}

// The data builder's sounds, stored as a build stores them (the clip written
// and read back, its bank in the resource file that it names relative to the
// data folder), play back what was made.
TEST_F(VorbisPlaybackTest, SampleGameSoundsPlayBackWhatTheBuilderMade)
{
    int rate = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::vector<SampleSoundDescription> sounds = GetSampleSounds();
    const std::string dataFolder = ::testing::TempDir() + "sample_sounds_data";
    ASSERT_TRUE(CreateDirectory(dataFolder));
    std::vector<SoundBankRegion> regions;
    ASSERT_TRUE(WriteSampleSoundResource(dataFolder + "/" + kSampleSoundResource, sounds, regions));
    // The player runs in its data folder.
    struct CurrentFolder
    {
        // The member is initialised before the body runs, so it holds the folder in use before the
        // change.
        explicit CurrentFolder(const std::string& folder) : previous(GetCurrentDirectory())
        {
            SetCurrentDirectory(folder);
        }
        // A failing ASSERT returns from the test early; the destructor still puts the old folder
        // back for the tests that follow.
        ~CurrentFolder() { SetCurrentDirectory(previous.c_str()); }
        const EngineString previous;
    } inDataFolder(dataFolder);
    ASSERT_EQ(regions.size(), sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const SampleSoundDescription& sound = sounds[i];
        ASSERT_EQ(sound.frequency, rate) << sound.name << ": made at the mixer's rate, so nothing resamples";
        AudioClip* const described = Create<AudioClip>();
        DescribeSampleClip(*described, sound, kSampleSoundResource, regions[i]);
        const std::vector<uint8_t> stored = WriteObject(*described);
        AudioClip* const clip = Create<AudioClip>();
        // The read must consume exactly the bytes that were written, so a field stored but not
        // read back shows up here.
        ASSERT_EQ(ReadObject<BinaryReadTransfer>(stored, *clip), stored.size()) << sound.name;
        EXPECT_EQ(clip->m_LoadType, sound.loadType) << sound.name;
        EXPECT_EQ(clip->m_CompressionFormat, sound.compressionFormat) << sound.name;

        const GeneratedSound source = MakeSampleSound(sound);
        const std::vector<float> played = PlayToEnd(*clip, source.GetFrames());
        ASSERT_EQ(played.size(), 2 * source.GetFrames()) << sound.name;
        // 16-bit PCM is exact to its quantisation; Vorbis within the codec's error.
        const double floor = sound.compressionFormat == kSampleSoundPCM ? 70.0 : 40.0;
        for (int channel = 0; channel < sound.channels; ++channel)
            EXPECT_GE(SignalToNoise(source, channel, played, channel), floor) << sound.name << " channel " << channel;
        DestroyObjectNow(described);
        DestroyObjectNow(clip);
    }
}
