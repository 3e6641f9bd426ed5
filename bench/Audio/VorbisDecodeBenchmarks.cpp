#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Tools/SoundBank/SoundBank.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr float kSeconds = 60.0f;
constexpr int kRate = 44100;

// A 60 s stereo Vorbis file, encoded once per run.
const std::string& VorbisFile()
{
    static const std::string path = []
    {
        const char* const folder = std::getenv("TMPDIR");
        std::string file = std::string(folder != nullptr ? folder : "/tmp") + "/deroz_bench_60s_stereo.ogg";
        const std::vector<uint8_t> bytes = EncodeVorbis(MakeToneSound(2, kRate, kSeconds, 330.0f), 0.5f);
        FILE* const out = std::fopen(file.c_str(), "wb");
        if (out != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        return file;
    }();
    return path;
}

// The kit decodes the whole file into a sample (as a decompress-on-load clip).
void BM_KitDecodeVorbis60sStereo(benchmark::State& state)
{
    const std::string& path = VorbisFile();
    AudioKit::System* system = nullptr;
    AudioKit::System_Create(&system);
    system->setOutput(AudioKit::kOutputManual);
    system->init(32, 0, nullptr);
    for (auto _ : state)
    {
        AudioKit::Sound* sound = nullptr;
        if (system->createSound(path.c_str(), AudioKit::kModeCreateSample, nullptr, &sound) != AudioKit::kOK)
        {
            state.SkipWithError("the kit could not decode the file");
            break;
        }
        unsigned int frames = 0;
        sound->getLength(&frames, AudioKit::kTimeUnitPCM);
        benchmark::DoNotOptimize(frames);
        sound->release();
    }
    system->release();
}
BENCHMARK(BM_KitDecodeVorbis60sStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The command-line decoder of the same library family, output discarded.
void BM_OggdecDecodeVorbis60sStereo(benchmark::State& state)
{
    const std::string command = "oggdec --quiet -o /dev/null " + VorbisFile();
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("oggdec failed (vorbis-tools installed?)");
            break;
        }
    }
}
BENCHMARK(BM_OggdecDecodeVorbis60sStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VorbisFile();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("60 s stereo Vorbis decoded (kit vs oggdec)", "BM_KitDecodeVorbis60sStereo",
                        "BM_OggdecDecodeVorbis60sStereo");
    benchmark::Shutdown();
    return 0;
}
