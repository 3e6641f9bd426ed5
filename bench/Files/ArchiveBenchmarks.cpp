// Archive reads against the command-line decoders of the same data, in the
// same run: a 64 MB LZ4-chunked archive read in order against `lz4 -d` of a
// file that `lz4` made, and a 16 MB streamed LZMA block against
// `xz --format=lzma -dc`. The peers' times include starting the process and
// writing to /dev/null; the bare-decode floors show the codec's own share.
#include <benchmark/benchmark.h>

#include "bench/Files/FileBenchmarkSupport.h"
#include "bench/Support/RatioReporter.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <lz4.h>

#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace
{
// Measures how fast the archive reader delivers decoded bytes, beside external tools and a plain
// LZ4 loop. A Fixture built in main writes the input files to a temporary folder before any
// benchmark runs, and the benchmarks reach it through s_Fixture. Both archive benchmarks go
// through ReadWholeArchive, which times opening, reading and closing, while the tools run through
// MeasureToolCommand. Every benchmark reports its throughput in uncompressed bytes, so the figures
// for one payload can be compared directly.
constexpr size_t kLz4Size = 64 * 1024 * 1024;
constexpr size_t kLzmaSize = 16 * 1024 * 1024;
// kLz4Size must stay a multiple of this: the loop that fills lz4Chunks compresses a full chunk at
// each offset. 64 MiB / 128 KiB gives exactly 512 chunks.
constexpr uint32_t kChunkSize = 131072;
// One read spans eight LZ4 chunks, so the LZ4 archive takes 64 full reads and the LZMA one 16.
constexpr size_t kReadPiece = 1024 * 1024;

const char* const kArchiveWords[] = {"archive ", "block ",  "stream ", "node ",  "deroz ",  "window ",
                                     "cache ",   "reader ", "level ",  "asset ", "bundle ", "\n"};

std::vector<uint8_t> MakeText(const size_t size, const uint32_t seed)
{
    return MakeWordText(size, seed, kArchiveWords);
}

// The files every benchmark reads, made once.
struct Fixture
{
    std::string folder;
    std::string lz4Archive;
    std::string lz4Peer;
    std::string lzmaArchive;
    std::string lzmaPeer;
    // The LZ4 payload compressed chunk by chunk and held in memory, so the floor benchmark touches
    // no file.
    std::vector<std::vector<uint8_t>> lz4Chunks;
    std::vector<uint8_t> lzmaStream; // properties and raw stream

    Fixture()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char pattern[] = "/tmp/deroz-archive-bench-XXXXXX";
        folder = mkdtemp(pattern);

        // LZ4: the engine's writer in 128 KiB chunks; the peer's file by lz4.
        const std::vector<uint8_t> lz4Data = MakeText(kLz4Size, 1);
        WriteWholeFileOrAbort(folder + "/lz4.raw", lz4Data);
        lz4Archive = folder + "/lz4.archive";
        ArchiveStorageCreator creator;
        uint32_t crc = 0;
        // The calls depend on each other in this order, and the first one to fail stops the chain
        // and aborts.
        if (!creator.Create(lz4Archive.c_str(), false, false) ||
            !creator.BeginBlock(false, kCompressionLZ4, 1, kChunkSize) ||
            !creator.AddData(lz4Data.data(), lz4Data.size()) || !creator.Complete(&crc))
            std::abort();
        lz4Peer = folder + "/lz4.raw.lz4";
        RunToolOrAbort("lz4 -q -f " + folder + "/lz4.raw " + lz4Peer);
        for (size_t offset = 0; offset < lz4Data.size(); offset += kChunkSize)
        {
            // Room for the worst case, 131602 bytes for a 131072-byte chunk, so compression cannot
            // run out of space. The vector is then cut to the size really used.
            std::vector<uint8_t> chunk(LZ4_compressBound(kChunkSize));
            const int size =
                LZ4_compress_default(reinterpret_cast<const char*>(lz4Data.data() + offset),
                                     reinterpret_cast<char*>(chunk.data()), kChunkSize, static_cast<int>(chunk.size()));
            chunk.resize(static_cast<size_t>(size));
            lz4Chunks.push_back(chunk);
        }

        // LZMA: the peer's .lzma file by xz; the archive holds the same
        // stream as one streamed block (properties, then the stream).
        WriteWholeFileOrAbort(folder + "/lzma.raw", MakeText(kLzmaSize, 2));
        lzmaPeer = folder + "/lzma.raw.lzma";
        RunToolOrAbort("xz --format=lzma -1 -k -f -c " + folder + "/lzma.raw > " + lzmaPeer);
        const std::vector<uint8_t> alone = ReadWholeFileOrAbort(lzmaPeer);
        // A .lzma file starts with 5 property bytes and an 8-byte uncompressed size. The archive's
        // block record carries the size itself, so bytes 5 to 12 are left out: a 1000-byte file
        // gives a 992-byte stream.
        lzmaStream.assign(alone.begin(), alone.begin() + 5);
        lzmaStream.insert(lzmaStream.end(), alone.begin() + 13, alone.end());
        lzmaArchive = folder + "/lzma.archive";
        WriteStreamedLzmaArchive();
    }

    ~Fixture() { std::filesystem::remove_all(folder); }

    // Writes header, block table and stream back to back. The constructor calls it last because it
    // needs lzmaStream and lzmaArchive filled in.
    void WriteStreamedLzmaArchive()
    {
        ArchiveStorageHeader header;
        ArchiveBlocksInfo blocksInfo;
        blocksInfo.blocks.push_back(
            StorageBlock{static_cast<uint32_t>(kLzmaSize), static_cast<uint32_t>(lzmaStream.size()),
                         static_cast<uint16_t>(uint32_t(kCompressionLZMA) | uint32_t(kBlockStreamed))});
        // The count must match the number of blocks pushed above, since the header's sizes are
        // derived from it.
        const uint64_t blocksInfoSize = GetBlocksInfoSize(1);
        header.flags = 0;
        // The block table is written uncompressed, so both sizes are the same.
        header.compressedBlocksInfoSize = static_cast<uint32_t>(blocksInfoSize);
        header.uncompressedBlocksInfoSize = static_cast<uint32_t>(blocksInfoSize);
        header.size = header.GetHeaderSize() + blocksInfoSize + lzmaStream.size();

        FileAccessor file;
        uint64_t written = 0;
        if (!file.Open(lzmaArchive.c_str(), kFileOpenWrite) || !WriteArchiveHeader(file, header) ||
            !WriteBlocksInfo(file, blocksInfo) || !file.Write(lzmaStream.size(), lzmaStream.data(), &written))
            std::abort();
        file.Close();
    }
};

// Set only while main's Fixture is alive; the benchmarks use it without a null check.
Fixture* s_Fixture = nullptr;

// Opens a new reader in each iteration, so the cost of opening counts towards the time. The reader
// is released on the failure path too.
void ReadWholeArchive(benchmark::State& state, const std::string& path, const size_t total)
{
    std::vector<uint8_t> buffer(kReadPiece);
    for (auto _ : state)
    {
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        if (reader->Initialize(path.c_str(), 0) != 0)
        {
            state.SkipWithError("archive did not open");
            reader->Release();
            return;
        }
        uint64_t offset = 0;
        while (offset < total)
        {
            uint64_t count = 0;
            // A read that succeeds with zero bytes must also end the loop, or offset would never
            // reach total.
            if (!reader->Read(offset, std::min<uint64_t>(kReadPiece, total - offset), buffer.data(), &count) ||
                count == 0)
                break;
            // Advances by what was delivered, so a read may return less than asked for.
            offset += count;
        }
        reader->CloseFile();
        reader->Release();
        if (offset != total)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

void BM_ArchiveLz4SequentialRead(benchmark::State& state)
{
    ReadWholeArchive(state, s_Fixture->lz4Archive, kLz4Size);
}
// Wall time is used throughout because the tools work in child processes, whose CPU time is not
// counted for this one.
BENCHMARK(BM_ArchiveLz4SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the lz4 tool decoding its own file of the same data to /dev/null.
void BM_Lz4ToolDecode(benchmark::State& state)
{
    MeasureToolCommand(state, "lz4 -d -q -c " + s_Fixture->lz4Peer + " > /dev/null", kLz4Size);
}
BENCHMARK(BM_Lz4ToolDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the block decoder alone over chunks already in memory.
void BM_Lz4BareBlockDecode(benchmark::State& state)
{
    // Each chunk overwrites the previous one, which works because the chunks were compressed
    // independently.
    std::vector<char> output(kChunkSize);
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& chunk : s_Fixture->lz4Chunks)
            LZ4_decompress_safe(reinterpret_cast<const char*>(chunk.data()), output.data(),
                                static_cast<int>(chunk.size()), kChunkSize);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLz4Size));
}
BENCHMARK(BM_Lz4BareBlockDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole 16 MB is a single LZMA stream, which can only be decoded from its start;
// ReadWholeArchive asks for it in rising order.
void BM_ArchiveLzmaStreamedRead(benchmark::State& state)
{
    ReadWholeArchive(state, s_Fixture->lzmaArchive, kLzmaSize);
}
BENCHMARK(BM_ArchiveLzmaStreamedRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: xz decoding its own .lzma file of the same stream to /dev/null.
void BM_XzLzmaToolDecode(benchmark::State& state)
{
    MeasureToolCommand(state, "xz --format=lzma -dc " + s_Fixture->lzmaPeer + " > /dev/null", kLzmaSize);
}
BENCHMARK(BM_XzLzmaToolDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// The environment comes before the fixture, whose constructor already writes archives with the
// engine's file code. Destruction runs in reverse, so the temporary folder is removed before the
// engine is shut down.
int main(int argc, char** argv)
{
    FileBenchmarkEnvironment environment(&argc, argv);
    Fixture fixture;
    s_Fixture = &fixture;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The engine's benchmark is named first and its peer or floor second in each call.
    reporter.PrintRatio("LZ4 archive read vs lz4 -d", "BM_ArchiveLz4SequentialRead", "BM_Lz4ToolDecode");
    reporter.PrintRatio("LZ4 archive read vs the bare block decoder (floor)", "BM_ArchiveLz4SequentialRead",
                        "BM_Lz4BareBlockDecode");
    reporter.PrintRatio("streamed LZMA archive read vs xz --format=lzma -dc", "BM_ArchiveLzmaStreamedRead",
                        "BM_XzLzmaToolDecode");
    s_Fixture = nullptr;
    return 0;
}
