/*
 * Measures what the audio kit needs to mix 64 looping, resampled and panned voices, next to two
 * hand-written loops that bound the cost. One loop just scales and adds samples; the other also
 * steps through the source at the resampling rate and interpolates. The three draw on the same
 * generated sources and pan positions and produce stereo blocks of the same size, so their times
 * can be divided by one another. main runs the benchmarks through a reporter and then prints the
 * three ratios.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kVoices = 64;
constexpr unsigned int kFrames = 512;
constexpr int kSourceRate = 44100;
constexpr int kOutputRate = 48000;
constexpr int kSourceFrames = 48000;

// The pitch rises with the voice number, so no two voices hold the same samples; the amplitude is
// 0.25.
std::vector<float> MakeSource(const int voice)
{
    std::vector<float> samples(kSourceFrames);
    for (int i = 0; i < kSourceFrames; ++i)
        samples[i] = 0.25f * std::sin(0.01f * static_cast<float>(i * (voice + 1)));
    return samples;
}

float PanOf(const int voice)
{
    // Voices spread evenly from hard left to hard right: voice 0 gives -1, voice 21 about -0.33
    // and voice 63 gives 1. The divisor needs at least two voices.
    return -1.0f + 2.0f * static_cast<float>(voice) / (kVoices - 1);
}

// 64 looping mono voices at 44.1 kHz, each panned, mixed into 48 kHz stereo
// blocks of 512 frames by the kit.
void BM_KitMix64ResampledPannedVoices(benchmark::State& state)
{
    AudioKit::System* system = nullptr;
    AudioKit::System_Create(&system);
    // With manual output the loop below asks for blocks itself through renderBlock. The output,
    // buffer, format and channel settings are made before init.
    system->setOutput(AudioKit::kOutputManual);
    system->setDSPBufferSize(kFrames, 4);
    system->setSoftwareFormat(kOutputRate, AudioKit::kFormatPCM16, 0, 8, 1);
    system->setSoftwareChannels(kVoices);
    system->init(kVoices, 0, nullptr);
    std::vector<std::vector<float>> sources;
    for (int voice = 0; voice < kVoices; ++voice)
    {
        sources.push_back(MakeSource(voice));
        // Raw samples have no header, so length in bytes (48000 * 4 = 192000), channel count, rate
        // and format are described here.
        AudioKit::CreateSoundExInfo info{};
        info.size = sizeof(info);
        info.length = kSourceFrames * sizeof(float);
        info.numChannels = 1;
        info.defaultFrequency = kSourceRate;
        info.format = AudioKit::kFormatPCMFloat;
        AudioKit::Sound* sound = nullptr;
        // The sound is opened on the vector's own buffer. Later push_backs may move the vectors,
        // but a moved vector keeps its buffer, so the address stays valid; sources also outlives
        // the release of the system.
        system->createSound(reinterpret_cast<const char*>(sources.back().data()),
                            AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | AudioKit::kModeLoopNormal, &info,
                            &sound);
        AudioKit::Channel* channel = nullptr;
        system->playSound(-1, sound, false, &channel);
        channel->setPan(PanOf(voice));
        channel->setVolume(0.5f);
    }
    std::vector<float> block(kFrames * 2);
    for (auto _ : state)
    {
        system->renderBlock(block.data());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
    system->release();
}
BENCHMARK(BM_KitMix64ResampledPannedVoices);

// The peer: the same 64 x 512 source samples scaled by two gains and added
// into a stereo block, without resampling.
void BM_PlainGainAndAdd64Voices(benchmark::State& state)
{
    std::vector<std::vector<float>> sources;
    for (int voice = 0; voice < kVoices; ++voice)
        sources.push_back(MakeSource(voice));
    std::vector<float> block(kFrames * 2);
    size_t offset = 0;
    for (auto _ : state)
    {
        // Voices are added into the block, so it has to start at zero or the previous mix would
        // carry over.
        std::fill(block.begin(), block.end(), 0.0f);
        for (int voice = 0; voice < kVoices; ++voice)
        {
            const float pan = PanOf(voice);
            // Panning lowers just the far side: at pan 0.5 the left gain is 0.25 and the right
            // stays 0.5, and in the centre both are 0.5.
            const float left = 0.5f * (pan > 0.0f ? 1.0f - pan : 1.0f);
            const float right = 0.5f * (pan < 0.0f ? 1.0f + pan : 1.0f);
            const float* const in = sources[voice].data() + offset;
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                block[2 * i] += in[i] * left;
                block[2 * i + 1] += in[i] * right;
            }
        }
        // The offset moves on only if the next block still fits inside the source. The last one
        // used is 47104, since 47104 + 1024 passes 48000 and the offset returns to 0.
        offset = offset + kFrames * 2 < kSourceFrames ? offset + kFrames : 0;
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(BM_PlainGainAndAdd64Voices);

// The floor: the unavoidable work of a resampled voice (fixed-point step,
// linear interpolation, two gains) in a bare loop.
void BM_ResamplePanFloor64Voices(benchmark::State& state)
{
    std::vector<std::vector<float>> sources;
    for (int voice = 0; voice < kVoices; ++voice)
        sources.push_back(MakeSource(voice));
    std::vector<float> block(kFrames * 2);
    // The step is a 32.32 fixed-point number: 44100 / 48000 = 0.91875 source frames per output
    // frame, times 2^32.
    const uint64_t step = static_cast<uint64_t>(static_cast<double>(kSourceRate) / kOutputRate * 4294967296.0);
    std::vector<uint64_t> positions(kVoices, 0);
    for (auto _ : state)
    {
        std::fill(block.begin(), block.end(), 0.0f);
        for (int voice = 0; voice < kVoices; ++voice)
        {
            const float pan = PanOf(voice);
            const float left = 0.5f * (pan > 0.0f ? 1.0f - pan : 1.0f);
            const float right = 0.5f * (pan < 0.0f ? 1.0f + pan : 1.0f);
            const float* const in = sources[voice].data();
            uint64_t position = positions[voice];
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                // The high 32 bits are the source frame and the low 32 the fraction. After two
                // steps the position is 1.8375, so the value lies 0.8375 of the way from sample 1
                // to sample 2.
                const size_t index = static_cast<size_t>(position >> 32);
                const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                const float a = in[index];
                const float value = a + (in[index + 1] - a) * fraction;
                block[2 * i] += value * left;
                block[2 * i + 1] += value * right;
                position += step;
            }
            // A block advances about 470 source frames, so testing for 512 + 2 more is a cautious
            // bound that keeps in[index + 1] inside the source. A voice too near the end restarts
            // at 0.
            positions[voice] = (position >> 32) + kFrames + 2 < kSourceFrames ? position : 0;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(BM_ResamplePanFloor64Voices);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios come after the run because the reporter collects its timings during it. The names
    // must match the registered functions.
    reporter.PrintRatio("64 resampled, panned voices x 512 frames (kit mix vs plain gain-and-add)",
                        "BM_KitMix64ResampledPannedVoices", "BM_PlainGainAndAdd64Voices");
    reporter.PrintRatio("64 resampled, panned voices x 512 frames (kit mix vs the bare resample-and-pan loop)",
                        "BM_KitMix64ResampledPannedVoices", "BM_ResamplePanFloor64Voices");
    reporter.PrintRatio("The bare resample-and-pan loop against plain gain-and-add", "BM_ResamplePanFloor64Voices",
                        "BM_PlainGainAndAdd64Voices");
    benchmark::Shutdown();
    return 0;
}
