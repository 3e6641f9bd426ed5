// Converting a downloaded LZMA web bundle into the LZ4 bundle cache, against
// the command-line pipeline doing the same work on the same payload:
// `xz --format=lzma -dc | lz4 -1`. Both decode 32 MB of LZMA and write LZ4 to
// a file; the peer's time includes starting its two processes. The floor
// decodes the LZMA stream alone through xz.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

namespace
{
constexpr size_t kPayloadSize = 32 * 1024 * 1024;
constexpr size_t kFeedPiece = 65536;
constexpr uint32_t kCacheChunkSize = 131072;

std::vector<uint8_t> MakeBundleText(const size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"mesh ",  "texture ", "clip ",  "shader ", "deroz ",  "prefab ",
                                         "scene ", "sprite ",  "level ", "asset ",  "bundle ", "\n"};
    std::vector<uint8_t> bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const char* word = kWords[(seed >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        if ((seed & 0x7) == 0)
            bytes.push_back(static_cast<uint8_t>('0' + (seed >> 24) % 10));
    }
    bytes.resize(size);
    return bytes;
}

void PutBigEndian(std::vector<uint8_t>& bytes, const uint64_t value, const int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

void RunCommand(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::abort();
}

std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
    return bytes;
}

// The download the converter is fed: a version-3 web archive whose data is
// the .lzma file xz made of the bundle content (directory, then one file).
struct ConversionFixture
{
    std::string folder;
    std::string lzmaPeer;
    std::vector<uint8_t> archive;

    ConversionFixture()
    {
        char pattern[] = "/tmp/deroz-conversion-bench-XXXXXX";
        folder = mkdtemp(pattern);

        const char* const name = "CAB-00112233445566778899aabbccddeeff";
        const std::vector<uint8_t> file = MakeBundleText(kPayloadSize, 5);
        std::vector<uint8_t> content;
        PutBigEndian(content, 1, 4);
        PutString(content, name);
        const uint64_t directorySize = 4 + std::strlen(name) + 1 + 8;
        PutBigEndian(content, directorySize, 4);
        PutBigEndian(content, file.size(), 4);
        content.insert(content.end(), file.begin(), file.end());

        const std::string raw = folder + "/content.raw";
        FILE* out = std::fopen(raw.c_str(), "wb");
        if (out == nullptr || std::fwrite(content.data(), 1, content.size(), out) != content.size())
            std::abort();
        std::fclose(out);
        lzmaPeer = folder + "/content.lzma";
        RunCommand("xz --format=lzma -1 -k -f -c " + raw + " > " + lzmaPeer);
        const std::vector<uint8_t> region = ReadWhole(lzmaPeer);

        PutString(archive, "DerozWeb");
        PutBigEndian(archive, 3, 4);
        PutString(archive, "5.x.x");
        PutString(archive, "5.3.5p7");
        PutBigEndian(archive, 0, 4); // minimum streamed bytes
        const size_t headerSizeOffset = archive.size();
        PutBigEndian(archive, 0, 4);
        PutBigEndian(archive, 1, 4); // levels before streaming
        PutBigEndian(archive, 1, 4); // level count
        PutBigEndian(archive, region.size(), 4);
        PutBigEndian(archive, content.size(), 4);
        const size_t completeSizeOffset = archive.size();
        PutBigEndian(archive, 0, 4);
        PutBigEndian(archive, 0, 4);
        const uint64_t headerSize = archive.size();
        const uint64_t completeSize = headerSize + region.size();
        for (int i = 0; i < 4; ++i)
        {
            archive[headerSizeOffset + i] = static_cast<uint8_t>(headerSize >> (8 * (3 - i)));
            archive[completeSizeOffset + i] = static_cast<uint8_t>(completeSize >> (8 * (3 - i)));
        }
        archive.insert(archive.end(), region.begin(), region.end());
    }

    ~ConversionFixture() { std::filesystem::remove_all(folder); }
};

ConversionFixture* s_Conversion = nullptr;

class CacheOutputListener : public IArchiveStorageConverterListener
{
public:
    explicit CacheOutputListener(std::string path) : m_Path(std::move(path)) {}
    bool OnArchiveHeader(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.BeginOutput(m_Path.c_str(), kCompressionLZ4, kCacheChunkSize);
    }
    bool OnArchiveDirectory(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    std::string m_Path;
};

void BM_ConvertLzmaBundleIntoLz4Cache(benchmark::State& state)
{
    const std::vector<uint8_t>& archive = s_Conversion->archive;
    CacheOutputListener listener(s_Conversion->folder + "/__data");
    for (auto _ : state)
    {
        ArchiveStorageConverter converter(&listener, true);
        for (size_t offset = 0; offset < archive.size(); offset += kFeedPiece)
        {
            if (converter.Feed(archive.data() + offset, std::min(kFeedPiece, archive.size() - offset)) < 0)
                std::abort();
        }
        uint32_t crc = 0;
        if (!converter.End(&crc))
            std::abort();
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_ConvertLzmaBundleIntoLz4Cache)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the same LZMA stream decoded by xz and recompressed by lz4 into a file.
void BM_XzToLz4Pipeline(benchmark::State& state)
{
    const std::string command =
        "xz --format=lzma -dc " + s_Conversion->lzmaPeer + " | lz4 -1 -q -f - " + s_Conversion->folder + "/peer.lz4";
    for (auto _ : state)
        RunCommand(command);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_XzToLz4Pipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the LZMA decode alone, which both sides must do.
void BM_XzLzmaDecodeFloor(benchmark::State& state)
{
    const std::string command = "xz --format=lzma -dc " + s_Conversion->lzmaPeer + " > /dev/null";
    for (auto _ : state)
        RunCommand(command);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_XzLzmaDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InitializeMemoryForCurrentThread();
    InitializeFileSystem();
    benchmark::Initialize(&argc, argv);
    {
        ConversionFixture fixture;
        s_Conversion = &fixture;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("LZMA bundle into the LZ4 cache vs xz --format=lzma -dc | lz4 -1",
                            "BM_ConvertLzmaBundleIntoLz4Cache", "BM_XzToLz4Pipeline");
        reporter.PrintRatio("LZMA bundle into the LZ4 cache vs the LZMA decode alone (floor)",
                            "BM_ConvertLzmaBundleIntoLz4Cache", "BM_XzLzmaDecodeFloor");
        s_Conversion = nullptr;
    }
    benchmark::Shutdown();
    CleanupFileSystem();
    CleanupMemoryForCurrentThread();
    return 0;
}
