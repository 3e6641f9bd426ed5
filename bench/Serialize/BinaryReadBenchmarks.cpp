// Reading a 64 MB array of SInt32 through BinaryReadTransfer over memory blocks,
// against memcpy of the same bytes (the peer). Each transfer run reports its
// bandwidth as a ratio of the memcpy run's ("vs_memcpy").
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstring>
#include <vector>

#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

namespace
{
// 67,108,864 bytes / 4 = 16,777,216 values.
constexpr size_t kValueCount = 64 * 1024 * 1024 / sizeof(int32_t);
// The leading count makes the stream 67,108,868 bytes, so with each block size used below the last
// block holds just the final 4-byte value: 256-byte blocks give 262,145 blocks.
constexpr size_t kStreamBytes = sizeof(int32_t) + kValueCount * sizeof(int32_t);

// The serialized array (count, then the values) cut into blocks of one size.
struct BlockStream
{
    explicit BlockStream(const size_t blockSize) : blockSize(blockSize)
    {
        std::vector<uint8_t> bytes(kStreamBytes);
        const int32_t count = static_cast<int32_t>(kValueCount);
        std::memcpy(bytes.data(), &count, sizeof(count));
        for (size_t i = 0; i < kValueCount; ++i)
        {
            // Keeps the low 32 bits of the product, so i = 1 gives -1640531535. The multiplier is
            // odd, so no value repeats.
            const int32_t value = static_cast<int32_t>(i * 2654435761u);
            std::memcpy(bytes.data() + 4 + i * 4, &value, 4);
        }
        for (size_t offset = 0; offset < kStreamBytes; offset += blockSize)
        {
            storage.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(kStreamBytes, offset + blockSize)));
            // Pads the short last block with zeros, so that each block has the full size.
            storage.back().resize(blockSize);
        }
        // Pointers are taken only after the resizing above, which may move a block's bytes.
        for (std::vector<uint8_t>& block : storage)
        {
            blocks.push_back(block.data());
        }
    }

    size_t blockSize;
    std::vector<std::vector<uint8_t>> storage;
    // Points into storage, so it is valid only while those vectors live and keep their size.
    std::vector<uint8_t*> blocks;
};

void Memcpy64MB(benchmark::State& state)
{
    std::vector<uint8_t> source(kValueCount * sizeof(int32_t), 1);
    // Filling the vector here touches its memory before the timed copies.
    std::vector<int32_t> destination(kValueCount);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BinaryReadTransferSInt32Array(benchmark::State& state)
{
    const BlockStream stream(static_cast<size_t>(state.range(0)));
    // Reads from the stream's blocks without owning them, so stream is declared first and outlives
    // it.
    MemoryCacherReadBlocks cacher(stream.blocks.data(), kStreamBytes, stream.blockSize);
    std::vector<int32_t> values(kValueCount);
    for (auto _ : state)
    {
        // A new transfer starts at offset 0 in each iteration; the cacher is reused.
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&cacher, 0, kStreamBytes);
        transfer.Transfer(values, "m_Values");
        transfer.GetCachedReader().End();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    // Leaves out the 4-byte count, so this run and Memcpy64MB report the same bytes per iteration
    // and their ratio compares time alone.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kValueCount * sizeof(int32_t)));
}

// Runs the peer first and reports every transfer run as a ratio of its bandwidth.
} // namespace

BENCHMARK(Memcpy64MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BinaryReadTransferSInt32Array)
    ->Arg(256)
    ->Arg(64 * 1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These must spell the values given to Arg above, as they complete the run names: 64 * 1024 is
    // "65536".
    for (const char* blockSize : {"256", "65536", "1048576"})
    {
        const std::string label = std::string("BinaryReadTransfer, ") + blockSize + "-byte blocks, vs memcpy";
        reporter.PrintRatio(label.c_str(), std::string("BinaryReadTransferSInt32Array/") + blockSize, "Memcpy64MB");
    }
    benchmark::Shutdown();
    return 0;
}
