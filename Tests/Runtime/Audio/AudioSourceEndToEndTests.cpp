/*
 * Renders a generated sine through a clip, a source, a listener and the manager's master, and
 * measures what distance does to its level. The level is checked on the pulled samples and again
 * by the sox tool on the WAV the kit writes, then that WAV is compared sample by sample with a
 * stored golden file. The manager has to be released before the WAV is read, because its release
 * completes the file. The sox program must be installed for the test to pass.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "PulledAudioTest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/TestPaths.h"

namespace
{
constexpr int kRate = 8000;
constexpr unsigned int kBlock = 256;
// 8 blocks of 256 samples are 2048 samples, or 0.256 s at 8 kHz, so the one-second clip can't run
// out during the render.
constexpr int kBlocks = 8;
const std::string kGolden = std::string(DEROZ_AUDIO_FIXTURE_DIR) + "/source_distance10_8k_mono.wav";

void RegisterEndToEndClasses()
{
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
    AudioSource::RegisterClassInfo();
    AudioClip::RegisterClassInfo();
}

// A one-second 440 Hz sine at half scale, 16-bit mono.
void WriteSine(const std::string& path)
{
    // A failed assertion leaves just this function, not the test that called it.
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* const file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(kRate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / kRate));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// Returns an empty vector when the file can't be opened, which the caller's size checks then
// report. The info is zeroed first because libsndfile expects that when it opens a file for
// reading.
std::vector<short> ReadShorts(const std::string& path, SF_INFO& info)
{
    info = SF_INFO{};
    SNDFILE* const file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return samples;
}

// The count must not be 0, as the sum is divided by it. A sine with a peak of 0.5 gives about
// 0.354.
double Rms(const float* samples, const size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// The RMS amplitude sox reports for a file, -1 on failure.
double SoxRms(const std::string& path)
{
    // sox prints its statistics to the error stream, so that is merged into the pipe.
    FILE* const pipe = popen(("sox \"" + path + "\" -n stat 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1.0;
    char line[256];
    double rms = -1.0;
    // Lines that don't match leave the value alone, so it stays -1 if sox is absent or prints no
    // such line. A space in the scan format accepts any run of blanks.
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
        std::sscanf(line, "RMS amplitude: %lf", &rms);
    pclose(pipe);
    return rms;
}

// For amplitudes, not powers: a ratio of 0.1 gives -20 dB.
double Decibels(const double ratio)
{
    return 20.0 * std::log10(ratio);
}

// A scene source heard by a listener through an 8 kHz mono kit whose pulled blocks
// are also written to a WAV.
class AudioSourceEndToEndTest : public PulledAudioTest<SceneObjectTest>
{
protected:
    AudioSourceEndToEndTest() : PulledAudioTest("source_end_to_end_tone.wav")
    {
        m_OutputWav = ::testing::TempDir() + "source_end_to_end_master.wav";
        m_Sine = ::testing::TempDir() + "source_end_to_end_sine.wav";
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(AudioSource::kClassID, &RegisterEndToEndClasses, nullptr, nullptr, nullptr);
    }

    void ConfigureManager(AudioManager& manager) override
    {
        // One channel and a fixed block size let the test treat each pulled block as exactly
        // kBlock floats.
        manager.m_SampleRate = kRate;
        manager.m_DefaultSpeakerMode = 1;
        manager.m_DSPBufferSize = static_cast<int32_t>(kBlock);
    }

    void TearDown() override
    {
        // The base goes first, since the kit may still have the output WAV open if the test
        // stopped early.
        PulledAudioTest::TearDown();
        std::remove(m_OutputWav.c_str());
        std::remove(m_Sine.c_str());
    }

    std::string m_Sine;
};

TEST_F(AudioSourceEndToEndTest, ASourceTenUnitsAwayReachesTheMasterAtATenthOfItsLevelAndMatchesItsGolden)
{
    WriteSine(m_Sine);
    AudioClip* const clip = Create<AudioClip>(AudioClip::kClassID);
    // These values have to agree with the file WriteSine produces: mono, kRate, and kRate samples,
    // hence one second.
    clip->m_Channels = 1;
    clip->m_Frequency = kRate;
    clip->m_Length = 1.0f;
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_CompressionFormat = 0;
    clip->m_PreloadAudioData = true;
    clip->m_Resource.m_Source = m_Sine.c_str();

    MakeGameObject("Ear", {AudioListener::kClassID});
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {AudioSource::kClassID}, false);
    AudioSource& source = ComponentOf<AudioSource>(*speaker);
    source.m_PlayOnAwake = false;
    source.SetAudioClip(clip);
    // Fully 3D, logarithmic from 1; no reverb send and no Doppler shift from being placed.
    source.m_RolloffMode = AudioSource::kRolloffLogarithmic;
    // With logarithmic rolloff the gain is the minimum distance over the distance: 1 / 10 at ten
    // units, the -20 dB expected below.
    source.m_MinDistance = 1.0f;
    // A single key of value 1 keeps the source fully 3D at any distance. The keys are edited
    // directly, so the curve's cache has to be invalidated afterwards.
    source.m_PanLevelCustomCurve.m_Curve.clear();
    source.m_PanLevelCustomCurve.m_Curve.push_back(Keyframe(0.0f, 1.0f));
    source.m_PanLevelCustomCurve.InvalidateCache();
    source.m_BypassReverbZones = true;
    source.m_DopplerLevel = 0.0f;
    TransformOf(*speaker).SetPosition(Vector3f(0.0f, 0.0f, 10.0f)); // straight ahead
    speaker->Activate();
    source.Play();
    Frame();

    // Block b starts at b * 256, so the last one fills 1792 to 2047.
    std::vector<float> master(kBlock * kBlocks);
    for (int b = 0; b < kBlocks; ++b)
    {
        Frame();
        ASSERT_EQ(m_Manager->GetFMODSystem()->renderBlock(master.data() + b * kBlock), AudioKit::kOK);
    }
    m_Manager->PrepareForDelete(); // the kit's release completes the WAV

    // Against the same stretch of the clip itself.
    std::vector<float> dry(master.size());
    for (size_t i = 0; i < dry.size(); ++i)
        dry[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / kRate));
    // Checked first because the logarithm of a silent render would be minus infinity.
    ASSERT_GT(Rms(master.data(), master.size()), 0.0);
    EXPECT_NEAR(Decibels(Rms(master.data(), master.size()) / Rms(dry.data(), dry.size())), -20.0, 0.1);

    // The render is shorter than the sine file, but RMS is a mean level, so the two can still be
    // compared.
    const double soxMaster = SoxRms(m_OutputWav);
    const double soxSource = SoxRms(m_Sine);
    ASSERT_GT(soxMaster, 0.0);
    ASSERT_GT(soxSource, 0.0);
    EXPECT_NEAR(Decibels(soxMaster / soxSource), -20.0, 0.1);

    // With the variable set to 1, the golden file is replaced by this render before it is read, so
    // the comparison below then passes on its own output.
    const char* const update = std::getenv("DEROZ_UPDATE_GOLDENS");
    if (update != nullptr && std::strcmp(update, "1") == 0)
    {
        std::ifstream in(m_OutputWav, std::ios::binary);
        std::ofstream out(kGolden, std::ios::binary);
        out << in.rdbuf();
    }
    SF_INFO rendered{};
    SF_INFO golden{};
    const std::vector<short> samples = ReadShorts(m_OutputWav, rendered);
    const std::vector<short> expected = ReadShorts(kGolden, golden);
    ASSERT_EQ(rendered.samplerate, kRate);
    ASSERT_EQ(rendered.channels, 1);
    // The WAV must hold exactly the pulled blocks, 2048 samples, so no other step may render a
    // block.
    ASSERT_EQ(samples.size(), master.size());
    ASSERT_EQ(expected.size(), samples.size()) << kGolden;
    // Up to 2 steps of the 16-bit range are tolerated per sample.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_LE(std::abs(samples[i] - expected[i]), 2) << "sample " << i;
}
} // namespace
