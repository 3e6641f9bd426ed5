#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Tools/SoundBank/SoundBank.h"
#include "bench/Support/RatioReporter.h"

extern char** environ;

namespace
{
constexpr float kSeconds = 60.0f;
constexpr int kRate = 44100;

double ProcessCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ChildrenCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time of the timed loop per iteration, in ms, as the "cpu_ms"
// counter: the peer runs in a child process, whose time the library's own CPU
// column leaves out, so both sides are compared by this one.
class CPUCounter
{
public:
    CPUCounter(benchmark::State& state, double (*clock)()) : m_State(state), m_Clock(clock), m_Start(clock()) {}
    ~CPUCounter()
    {
        if (m_State.iterations() > 0)
            m_State.counters["cpu_ms"] = (m_Clock() - m_Start) * 1e3 / double(m_State.iterations());
    }

private:
    benchmark::State& m_State;
    double (*m_Clock)();
    double m_Start;
};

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
    {
        const CPUCounter cpu(state, &ProcessCPUSeconds);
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
    }
    system->release();
}
BENCHMARK(BM_KitDecodeVorbis60sStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor: libvorbisfile alone over the file's bytes already in memory,
// interleaving into a buffer allocated and touched before the timing. This is
// the work no decoder of the whole file can skip.
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const size_t wanted = size * count;
    const size_t left = file.bytes->size() - file.position;
    const size_t taken = wanted < left ? wanted : left;
    std::memcpy(destination, file.bytes->data() + file.position, taken);
    file.position += taken;
    return size != 0 ? taken / size : 0;
}

std::vector<uint8_t> ReadVorbisFile()
{
    std::vector<uint8_t> bytes;
    FILE* const in = std::fopen(VorbisFile().c_str(), "rb");
    if (in == nullptr)
        return bytes;
    uint8_t block[65536];
    for (size_t read; (read = std::fread(block, 1, sizeof(block), in)) > 0;)
        bytes.insert(bytes.end(), block, block + read);
    std::fclose(in);
    return bytes;
}

// Decodes every frame into samples (interleaved, room for capacity floats);
// false on a decoder error or when the room runs out.
bool DecodeInto(const std::vector<uint8_t>& bytes, float* const samples, const size_t capacity, size_t& frames)
{
    MemoryFile source{&bytes, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks{&ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return false;
    const int channels = ov_info(&file, -1)->channels;
    frames = 0;
    int section = 0;
    for (;;)
    {
        float** planes = nullptr;
        const long read = ov_read_float(&file, &planes, 4096, &section);
        if (read == OV_HOLE)
            continue;
        if (read <= 0)
            break;
        if ((frames + static_cast<size_t>(read)) * channels > capacity)
        {
            ov_clear(&file);
            return false;
        }
        float* const target = samples + frames * channels;
        for (long frame = 0; frame < read; ++frame)
        {
            for (int c = 0; c < channels; ++c)
                target[frame * channels + c] = planes[c][frame];
        }
        frames += static_cast<size_t>(read);
    }
    ov_clear(&file);
    return frames > 0;
}

void BM_BareVorbisDecode60sStereo(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = ReadVorbisFile();
    std::vector<float> samples(static_cast<size_t>(kSeconds * kRate) * 2 + 8192, 0.0f);
    const CPUCounter cpu(state, &ProcessCPUSeconds);
    for (auto _ : state)
    {
        size_t frames = 0;
        if (!DecodeInto(bytes, samples.data(), samples.size(), frames))
        {
            state.SkipWithError("libvorbisfile could not decode the file");
            break;
        }
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_BareVorbisDecode60sStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor plus what decoding a whole file into a sample cannot avoid: the
// file read from disk and a block of pages the process has never touched (so
// every page faults in once, as the kit's fresh sample block does), taken
// straight from the system so that no earlier run's freed heap is reused.
void BM_BareVorbisDecodeWithFileAndFreshPages(benchmark::State& state)
{
    const size_t bytes = (static_cast<size_t>(kSeconds * kRate) * 2 + 8192) * sizeof(float);
    const CPUCounter cpu(state, &ProcessCPUSeconds);
    for (auto _ : state)
    {
        const std::vector<uint8_t> file = ReadVorbisFile();
        void* const pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
        {
            state.SkipWithError("no fresh pages");
            break;
        }
        size_t frames = 0;
        const bool decoded = DecodeInto(file, static_cast<float*>(pages), bytes / sizeof(float), frames);
        benchmark::DoNotOptimize(frames);
        munmap(pages, bytes);
        if (!decoded)
        {
            state.SkipWithError("libvorbisfile could not decode the file");
            break;
        }
    }
}
BENCHMARK(BM_BareVorbisDecodeWithFileAndFreshPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The command-line decoder of the same library family, started straight
// (no shell), output discarded.
void BM_OggdecDecodeVorbis60sStereo(benchmark::State& state)
{
    std::string program = "oggdec";
    std::string quiet = "--quiet";
    std::string output = "-o";
    std::string discard = "/dev/null";
    std::string file = VorbisFile();
    char* const arguments[] = {program.data(), quiet.data(), output.data(), discard.data(), file.data(), nullptr};
    const CPUCounter cpu(state, &ChildrenCPUSeconds);
    for (auto _ : state)
    {
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "oggdec", nullptr, nullptr, arguments, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("oggdec failed (vorbis-tools installed?)");
            break;
        }
    }
}
BENCHMARK(BM_OggdecDecodeVorbis60sStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// "label: engine A ms, peer B ms of CPU, engine/peer X".
void PrintCPURatio(const RatioReporter& reporter, const char* const label, const char* const engine,
                   const char* const peer)
{
    const double engineMs = reporter.Counter(engine, "cpu_ms");
    const double peerMs = reporter.Counter(peer, "cpu_ms");
    if (engineMs > 0.0 && peerMs > 0.0)
        std::printf("%s, CPU time: %s %.2f ms, %s %.2f ms, engine/peer %.3f\n", label, engine, engineMs, peer, peerMs,
                    engineMs / peerMs);
}
} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the four in random order unless asked otherwise, so that
    // a change of load on a shared machine falls on all of them alike.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    VorbisFile();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("60 s stereo Vorbis decoded (kit vs oggdec)", "BM_KitDecodeVorbis60sStereo",
                        "BM_OggdecDecodeVorbis60sStereo");
    PrintCPURatio(reporter, "60 s stereo Vorbis decoded (kit vs oggdec)", "BM_KitDecodeVorbis60sStereo",
                  "BM_OggdecDecodeVorbis60sStereo");
    reporter.PrintRatio("floor: libvorbisfile alone, in memory, preallocated buffer (vs oggdec)",
                        "BM_BareVorbisDecode60sStereo", "BM_OggdecDecodeVorbis60sStereo");
    reporter.PrintRatio("floor plus file read and untouched pages for the samples (vs oggdec)",
                        "BM_BareVorbisDecodeWithFileAndFreshPages", "BM_OggdecDecodeVorbis60sStereo");
    PrintCPURatio(reporter, "floor plus file read and untouched pages for the samples (vs oggdec)",
                  "BM_BareVorbisDecodeWithFileAndFreshPages", "BM_OggdecDecodeVorbis60sStereo");
    reporter.PrintRatio("kit over the floor with untouched pages", "BM_KitDecodeVorbis60sStereo",
                        "BM_BareVorbisDecodeWithFileAndFreshPages");
    benchmark::Shutdown();
    return 0;
}
