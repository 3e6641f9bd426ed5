#pragma once

// What the file benchmark programs share: generated text payloads, whole-file
// reads and writes for their fixtures, command-line tools run as peers, and
// the engine set-up around a run. Any failure aborts: a benchmark must never
// measure a missing tool or a short fixture as fast.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

// Text-like bytes: words of the given vocabulary with digits mixed in, the
// same bytes for the same seed.
template <size_t kWordCount>
std::vector<uint8_t> MakeWordText(const size_t size, uint32_t seed, const char* const (&words)[kWordCount])
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size)
    {
        seed = seed * 1664525u + 1013904223u;
        const char* word = words[(seed >> 16) % kWordCount];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        if ((seed & 0x7) == 0)
            bytes.push_back(static_cast<uint8_t>('0' + (seed >> 24) % 10));
    }
    bytes.resize(size);
    return bytes;
}

inline void WriteWholeFileOrAbort(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

inline std::vector<uint8_t> ReadWholeFileOrAbort(const std::string& path)
{
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
    return bytes;
}

// The command is the benchmark's own, built from its fixture's paths.
inline void RunToolOrAbort(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::abort();
}

// A peer or floor measured as one run of a command-line tool per iteration.
inline void MeasureToolCommand(benchmark::State& state, const std::string& command, const size_t bytesPerIteration)
{
    for (auto _ : state)
        RunToolOrAbort(command);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
}

// The engine's main thread, memory and file system around a benchmark run.
class FileBenchmarkEnvironment
{
public:
    FileBenchmarkEnvironment(int* argc, char** argv)
    {
        Thread::SetCurrentThreadAsMainThread();
        InitializeMemoryForCurrentThread();
        InitializeFileSystem();
        benchmark::Initialize(argc, argv);
    }
    ~FileBenchmarkEnvironment()
    {
        benchmark::Shutdown();
        CleanupFileSystem();
        CleanupMemoryForCurrentThread();
    }
    FileBenchmarkEnvironment(const FileBenchmarkEnvironment&) = delete;
    FileBenchmarkEnvironment& operator=(const FileBenchmarkEnvironment&) = delete;
};
