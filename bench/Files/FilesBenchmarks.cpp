// Memory-file writes against std::vector appends, and the engine's file copy
// against std::filesystem::copy_file; compare each pair's bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileSystem/FileCopyMove.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace
{
// Divides kTotalSize exactly: 16 MiB in 64 KiB chunks is 256 writes, so the loops below stop right
// at kTotalSize and the byte counts they report are exact.
constexpr size_t kChunkSize = 65536;
constexpr size_t kTotalSize = 16 * 1024 * 1024;

void BM_MemoryFileWrite(benchmark::State& state)
{
    const std::vector<uint8_t> chunk(kChunkSize, 0x5A);
    for (auto _ : state)
    {
        // The file is built inside the timed loop, so each iteration grows one from empty and pays
        // for its construction and destruction too. The vector peer is set up the same way.
        MemoryFile file(MemoryLabel::File, nullptr, kFileOpenWrite);
        uint64_t count = 0;
        for (size_t written = 0; written < kTotalSize; written += kChunkSize)
            file.Write(kChunkSize, chunk.data(), &count);
        benchmark::DoNotOptimize(file.Size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotalSize);
}
BENCHMARK(BM_MemoryFileWrite);

// Peer: a growing std::vector, which moves its bytes as it grows.
void BM_StdVectorAppend(benchmark::State& state)
{
    const std::vector<uint8_t> chunk(kChunkSize, 0x5A);
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes;
        for (size_t written = 0; written < kTotalSize; written += kChunkSize)
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotalSize);
}
BENCHMARK(BM_StdVectorAppend);

// Owns a temporary folder holding an 8 MiB source file. The target path is only named here: the
// first copy creates it, and the destructor removes it with the folder.
struct CopyFixture
{
    std::string folder;
    std::string source;
    std::string target;

    CopyFixture()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/deroz-bench-XXXXXX";
        folder = mkdtemp(pattern);
        source = folder + "/source";
        target = folder + "/target";
        const std::vector<uint8_t> bytes(8 * 1024 * 1024, 0x33);
        FILE* file = fopen(source.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }

    ~CopyFixture() { std::filesystem::remove_all(folder); }
};

void BM_CopyFileOrDirectory(benchmark::State& state)
{
    InitializeFileSystem();
    {
        // The inner block ends the fixture's life, and that of the entries in the loop, before
        // CleanupFileSystem runs.
        const CopyFixture fixture;
        for (auto _ : state)
        {
            FileEntry source(fixture.source.c_str());
            FileEntry target(fixture.target.c_str());
            if (!CopyFileOrDirectory(source, target, kCopyDeleteTarget))
                state.SkipWithError("copy failed");
        }
        // Repeats the size of the fixture's source file, as the peer below does; change all three
        // together.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 8 * 1024 * 1024);
    }
    CleanupFileSystem();
}
BENCHMARK(BM_CopyFileOrDirectory)->Unit(benchmark::kMillisecond);

// Peer: the standard library's copy, which may copy inside the kernel.
void BM_StdFilesystemCopyFile(benchmark::State& state)
{
    const CopyFixture fixture;
    // From the second iteration on the target already exists, and without overwrite_existing
    // copy_file would report an error instead of copying.
    for (auto _ : state)
        std::filesystem::copy_file(fixture.source, fixture.target, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 8 * 1024 * 1024);
}
BENCHMARK(BM_StdFilesystemCopyFile)->Unit(benchmark::kMillisecond);
} // namespace
