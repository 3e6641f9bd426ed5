// The engine's allocators side by side with glibc malloc/free in one run:
// the labelled TLSF heap on a mixed 16 B - 4 KB workload, temporary
// allocation, and pool allocation. Ratios (peer time / engine time) are
// printed after the table.

#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kLiveSlots = 1024;
constexpr int kSizeCount = 4096;
constexpr int kNestedTemporaries = 8;

// Sizes spread evenly in log scale over 16 B to 4 KB (as many below 256 B as
// above), in a fixed order.
const std::vector<size_t>& MixedSizes()
{
    static const std::vector<size_t> sizes = []
    {
        std::vector<size_t> result(kSizeCount);
        std::mt19937 random(2024);
        std::uniform_real_distribution<double> exponent(4.0, 12.0);
        for (size_t& size : result)
            size = static_cast<size_t>(std::exp2(exponent(random)));
        return result;
    }();
    return sizes;
}

// Sizes spread evenly over 16 B to 4 KB, in a fixed order.
const std::vector<size_t>& UniformSizes()
{
    static const std::vector<size_t> sizes = []
    {
        std::vector<size_t> result(kSizeCount);
        std::mt19937 random(2025);
        std::uniform_int_distribution<size_t> size(16, 4096);
        for (size_t& value : result)
            value = size(random);
        return result;
    }();
    return sizes;
}

// A ring of live blocks: each step frees the oldest and allocates a new one.
template <class Allocate, class Free>
void RunMixedWorkload(benchmark::State& state, Allocate allocate, Free free, const std::vector<size_t>& sizes)
{
    std::vector<void*> slots(kLiveSlots, nullptr);
    size_t step = 0;
    for (int i = 0; i < kLiveSlots; ++i)
        slots[i] = allocate(sizes[step++ % kSizeCount]);
    for (auto _ : state)
    {
        const size_t slot = step % kLiveSlots;
        free(slots[slot]);
        slots[slot] = allocate(sizes[step % kSizeCount]);
        benchmark::DoNotOptimize(slots[slot]);
        ++step;
    }
    for (void* const pointer : slots)
        free(pointer);
    state.SetItemsProcessed(state.iterations());
}

template <const std::vector<size_t>& (*kSizes)()>
void BM_LabelledHeap(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1024 * 1024, 0, true, "ALLOC_BENCH");
    RunMixedWorkload(
        state, [&heap](const size_t size) { return heap.Allocate(size, 16); },
        [&heap](void* pointer) { heap.Deallocate(pointer); }, kSizes());
}

template <const std::vector<size_t>& (*kSizes)()>
void BM_GlibcMalloc(benchmark::State& state)
{
    RunMixedWorkload(
        state, [](const size_t size) { return std::malloc(size); }, [](void* pointer) { std::free(pointer); },
        kSizes());
}

// Once a second thread has existed, neither glibc nor the heap's lock may
// skip their atomic operations; these pairs run last and show that cost.
void EndSingleThreadedProcess()
{
    std::thread([] {}).join();
}

void BM_LabelledHeap_LogUniform_AfterThreads(benchmark::State& state)
{
    EndSingleThreadedProcess();
    BM_LabelledHeap<MixedSizes>(state);
}

void BM_GlibcMalloc_LogUniform_AfterThreads(benchmark::State& state)
{
    EndSingleThreadedProcess();
    BM_GlibcMalloc<MixedSizes>(state);
}

// Nested temporaries of mixed sizes given back in reverse, as a scope does.
// The array as a whole is kept from the optimizer: GCC may compile the
// read-write register form of DoNotOptimize on one slot so that the slot
// holds garbage afterwards (seen with -O1 and ASan), and free is then handed it.
template <class Allocate, class Free>
void RunScopedWorkload(benchmark::State& state, Allocate allocate, Free free)
{
    const std::vector<size_t>& sizes = MixedSizes();
    void* pointers[kNestedTemporaries];
    size_t step = 0;
    for (auto _ : state)
    {
        for (void*& pointer : pointers)
            pointer = allocate(sizes[step++ % kSizeCount]);
        benchmark::DoNotOptimize(pointers);
        for (int i = kNestedTemporaries - 1; i >= 0; --i)
            free(pointers[i]);
    }
    state.SetItemsProcessed(state.iterations() * kNestedTemporaries);
}

void BM_TempAlloc_Scoped(benchmark::State& state)
{
    if (!GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc)->IsUsableOnThisThread())
    {
        state.SkipWithError("no temporary stack on the benchmark thread");
        return;
    }
    RunScopedWorkload(
        state,
        [](const size_t size) { return MallocWithLabel(size, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__); },
        [](void* pointer) { FreeWithLabel(pointer, MemoryLabel::TempAlloc); });
}

// The floor of the scoped pattern: a bare bump pointer with no header, no
// counters and no checks, the same loop around it.
void BM_BareBump_Scoped(benchmark::State& state)
{
    static constexpr size_t kArenaSize = kNestedTemporaries * 4096 + 16 * kNestedTemporaries;
    alignas(16) static uint8_t arena[kArenaSize];
    static uint8_t* end = arena;
    RunScopedWorkload(
        state,
        [](const size_t size)
        {
            uint8_t* const pointer = end;
            end += (size + 15) & ~size_t(15);
            return static_cast<void*>(pointer);
        },
        [](void* pointer) { end = static_cast<uint8_t*>(pointer); });
}

void BM_GlibcMalloc_Scoped(benchmark::State& state)
{
    RunScopedWorkload(
        state, [](const size_t size) { return std::malloc(size); }, [](void* pointer) { std::free(pointer); });
}

// Allocate and free 24-byte blocks, keeping a handful alive.
template <class Allocate, class Free>
void RunPoolWorkload(benchmark::State& state, Allocate allocate, Free free)
{
    void* pointers[kNestedTemporaries];
    for (auto _ : state)
    {
        for (void*& pointer : pointers)
            pointer = allocate();
        benchmark::DoNotOptimize(pointers);
        for (void* const pointer : pointers)
            free(pointer);
    }
    state.SetItemsProcessed(state.iterations() * kNestedTemporaries);
}

void BM_MemoryPool_Blocks(benchmark::State& state)
{
    MemoryPool pool(false, "EventManager", 24, 4096, MemoryLabel::PoolAlloc, 16);
    RunPoolWorkload(
        state, [&pool]() { return pool.Allocate(); }, [&pool](void* pointer) { pool.Deallocate(pointer); });
}

void BM_GlibcMalloc_Blocks(benchmark::State& state)
{
    RunPoolWorkload(
        state, []() { return std::malloc(24); }, [](void* pointer) { std::free(pointer); });
}

BENCHMARK(BM_LabelledHeap<MixedSizes>)->Name("BM_LabelledHeap_LogUniform");
BENCHMARK(BM_GlibcMalloc<MixedSizes>)->Name("BM_GlibcMalloc_LogUniform");
BENCHMARK(BM_LabelledHeap<UniformSizes>)->Name("BM_LabelledHeap_Uniform");
BENCHMARK(BM_GlibcMalloc<UniformSizes>)->Name("BM_GlibcMalloc_Uniform");
BENCHMARK(BM_TempAlloc_Scoped);
BENCHMARK(BM_GlibcMalloc_Scoped);
BENCHMARK(BM_BareBump_Scoped);
BENCHMARK(BM_MemoryPool_Blocks);
BENCHMARK(BM_GlibcMalloc_Blocks);
BENCHMARK(BM_LabelledHeap_LogUniform_AfterThreads);
BENCHMARK(BM_GlibcMalloc_LogUniform_AfterThreads);

// Records each benchmark's time per iteration next to the console table.
} // namespace

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InitializeMemoryForCurrentThread();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("TLSF heap vs glibc, log-uniform sizes", "BM_LabelledHeap_LogUniform",
                        "BM_GlibcMalloc_LogUniform");
    reporter.PrintRatio("TLSF heap vs glibc, uniform sizes", "BM_LabelledHeap_Uniform", "BM_GlibcMalloc_Uniform");
    reporter.PrintRatio("temporary allocation vs glibc", "BM_TempAlloc_Scoped", "BM_GlibcMalloc_Scoped");
    reporter.PrintRatio("temporary allocation vs a bare bump pointer (the harness floor)", "BM_TempAlloc_Scoped",
                        "BM_BareBump_Scoped");
    reporter.PrintRatio("memory pool vs glibc", "BM_MemoryPool_Blocks", "BM_GlibcMalloc_Blocks");
    reporter.PrintRatio("TLSF heap vs glibc, log-uniform sizes, after threads",
                        "BM_LabelledHeap_LogUniform_AfterThreads", "BM_GlibcMalloc_LogUniform_AfterThreads");
    benchmark::Shutdown();

    GetMemoryManager().FrameMaintenance(true);
    CleanupMemoryForCurrentThread();
    return 0;
}
