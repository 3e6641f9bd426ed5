// Converting a downloaded LZMA web bundle into the LZ4 bundle cache, against
// the command-line pipeline doing the same work on the same payload:
// `xz --format=lzma -dc | lz4 -1`. Both decode 32 MB of LZMA and write LZ4 to
// a file; the peer's time includes starting its two processes. The floor
// decodes the LZMA stream alone through xz.
#include <benchmark/benchmark.h>

#include "bench/Files/FileBenchmarkSupport.h"
#include "bench/Support/RatioReporter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/Archive/ArchiveStorageConverter.h"

namespace
{
constexpr size_t kPayloadSize = 32 * 1024 * 1024;
constexpr size_t kFeedPiece = 65536;
constexpr uint32_t kCacheChunkSize = 131072;

const char* const kBundleWords[] = {"mesh ",  "texture ", "clip ",  "shader ", "deroz ",  "prefab ",
                                    "scene ", "sprite ",  "level ", "asset ",  "bundle ", "\n"};

void PutBigEndian(std::vector<uint8_t>& bytes, const uint64_t value, const int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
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
        const std::vector<uint8_t> file = MakeWordText(kPayloadSize, 5, kBundleWords);
        std::vector<uint8_t> content;
        PutBigEndian(content, 1, 4);
        PutString(content, name);
        const uint64_t directorySize = 4 + std::strlen(name) + 1 + 8;
        PutBigEndian(content, directorySize, 4);
        PutBigEndian(content, file.size(), 4);
        content.insert(content.end(), file.begin(), file.end());

        const std::string raw = folder + "/content.raw";
        WriteWholeFileOrAbort(raw, content);
        lzmaPeer = folder + "/content.lzma";
        RunToolOrAbort("xz --format=lzma -1 -k -f -c " + raw + " > " + lzmaPeer);
        const std::vector<uint8_t> region = ReadWholeFileOrAbort(lzmaPeer);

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
    MeasureToolCommand(state,
                       "xz --format=lzma -dc " + s_Conversion->lzmaPeer + " | lz4 -1 -q -f - " + s_Conversion->folder +
                           "/peer.lz4",
                       kPayloadSize);
}
BENCHMARK(BM_XzToLz4Pipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the LZMA decode alone, which both sides must do.
void BM_XzLzmaDecodeFloor(benchmark::State& state)
{
    MeasureToolCommand(state, "xz --format=lzma -dc " + s_Conversion->lzmaPeer + " > /dev/null", kPayloadSize);
}
BENCHMARK(BM_XzLzmaDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    FileBenchmarkEnvironment environment(&argc, argv);
    ConversionFixture fixture;
    s_Conversion = &fixture;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("LZMA bundle into the LZ4 cache vs xz --format=lzma -dc | lz4 -1",
                        "BM_ConvertLzmaBundleIntoLz4Cache", "BM_XzToLz4Pipeline");
    reporter.PrintRatio("LZMA bundle into the LZ4 cache vs the LZMA decode alone (floor)",
                        "BM_ConvertLzmaBundleIntoLz4Cache", "BM_XzLzmaDecodeFloor");
    s_Conversion = nullptr;
    return 0;
}
