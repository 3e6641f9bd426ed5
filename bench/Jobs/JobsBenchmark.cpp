// The job system against oneTBB with the same thread count, and the stream
// buffer against memcpy. Prints the ratios after the runs.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kItemCount = 1000000;
constexpr int kEmptyJobCount = 10000;
// Ranges per running thread: small enough that threads which finish early
// take over the work of one that was descheduled.
constexpr int kRangesPerThread = 16;
// Four is the upper clamp in ThreadCount(), so the largest request, 4 * 16 = 64 ranges, just fits
// the array in ForEachData. Raising that clamp means raising this factor too.
constexpr int kMaxRanges = 4 * kRangesPerThread;

// Threads that run work: the workers plus the thread that waits.
int ThreadCount()
{
    // hardware_concurrency() may return 0 when the count is unknown. The lower bound turns that
    // into 1, which keeps ThreadCount() - 1 from going negative.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// Shared by all jobs of one for-each through the userData pointer. It borrows both arrays from the
// benchmark's vectors and must stay alive until the fence has been synced.
struct ForEachData
{
    const float* input;
    float* output;
    BlockRange ranges[kMaxRanges];
};

// A cubic in nested form plus a square root, cheap enough that scheduling cost still shows. For x
// = 0.5 the polynomial part is (1.5 * 0.5 - 0.75) * 0.5 = 0, which leaves sqrt(1.5), about 1.225.
inline float Kernel(const float x)
{
    return ((x * 0.5f + 1.25f) * x - 0.75f) * x + std::sqrt(x + 1.0f);
}

// Runs once per range index, possibly on several threads at the same time. It takes no lock, so it
// relies on the ranges not overlapping: each output element then has one writer, and the input is
// only read.
void ProcessRange(void* userData, const uint32_t rangeIndex)
{
    ForEachData* const data = static_cast<ForEachData*>(userData);
    const BlockRange& range = data->ranges[rangeIndex];
    const uint64_t end = range.startIndex + range.rangeSize;
    for (uint64_t i = range.startIndex; i < end; ++i)
        data->output[i] = Kernel(data->input[i]);
}

// Values repeat every 1000 items, from 0 to 0.999; item 1234 gives 0.234. They are never negative,
// so the square root in Kernel always gets an argument of at least 1.
std::vector<float> MakeInput()
{
    std::vector<float> input(kItemCount);
    for (int i = 0; i < kItemCount; ++i)
        input[i] = static_cast<float>(i % 1000) * 0.001f;
    return input;
}

void BM_ParallelForEach_Engine(benchmark::State& state)
{
    // One less than the thread count, because the thread that waits in SyncJobFence is counted as
    // a running thread. The library may call this function several times while it settles the
    // iteration count, so each call pairs this with CleanupJobSystem.
    InitializeJobSystem(ThreadCount() - 1);
    const std::vector<float> input = MakeInput();
    std::vector<float> output(kItemCount);
    ForEachData data{input.data(), output.data(), {}};
    for (auto _ : state)
    {
        // Splitting is inside the timed loop, so its cost counts against the engine, just as
        // oneTBB's own splitting does below. The returned count, not the requested one, decides
        // how many indices are scheduled.
        const int rangeCount = ConfigureBlockRanges(data.ranges, kItemCount, ThreadCount() * kRangesPerThread);
        JobFence fence;
        ScheduleJobForEach(fence, &ProcessRange, &data, static_cast<uint32_t>(rangeCount));
        // Has to finish before the next pass rewrites data.ranges, which running jobs still read,
        // and before the fence goes out of scope.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
    state.counters["threads"] = ThreadCount();
    CleanupJobSystem();
}
// Wall-clock time is what matters here: the CPU time of the calling thread would leave out the
// work done by the workers.
BENCHMARK(BM_ParallelForEach_Engine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ParallelForEach_TBB(benchmark::State& state)
{
    // The arena's limit includes a slot for the thread that calls execute(), so it matches the
    // engine's workers plus the waiting thread.
    tbb::task_arena arena(ThreadCount());
    const std::vector<float> input = MakeInput();
    std::vector<float> output(kItemCount);
    for (auto _ : state)
    {
        arena.execute(
            [&]
            {
                // No grain size or partitioner is given, so oneTBB chooses how far to split.
                // parallel_for returns only when the whole range is done, which makes it the
                // counterpart of schedule plus sync.
                tbb::parallel_for(tbb::blocked_range<int>(0, kItemCount),
                                  [&](const tbb::blocked_range<int>& range)
                                  {
                                      for (int i = range.begin(); i != range.end(); ++i)
                                          output[i] = Kernel(input[i]);
                                  });
            });
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
    state.counters["threads"] = ThreadCount();
}
BENCHMARK(BM_ParallelForEach_TBB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads neither argument, which is why the dispatch benchmark can pass a null userData.
void EmptyItem(void*, uint32_t)
{
}

void EmptyJob(void*)
{
}

// Dispatch cost when 10,000 indices share one fence and one schedule call.
void BM_EmptyJobDispatch_EngineForEach(benchmark::State& state)
{
    InitializeJobSystem(ThreadCount() - 1);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &EmptyItem, nullptr, kEmptyJobCount);
        SyncJobFence(fence);
    }
    // The rate flag multiplies by the iterations and divides by the elapsed time, and the invert
    // flag turns jobs per second into seconds per job. If one iteration takes 1 ms, that is 10,000
    // / 0.001 = 1e7 jobs per second, stored as 1e-7, or 100 ns.
    state.counters["per_job"] =
        benchmark::Counter(static_cast<double>(kEmptyJobCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    CleanupJobSystem();
}
BENCHMARK(BM_EmptyJobDispatch_EngineForEach)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The costly form of the same work: one schedule call, one fence and one sync per job.
void BM_EmptyJobDispatch_EngineSingleJobs(benchmark::State& state)
{
    InitializeJobSystem(ThreadCount() - 1);
    // Allocated once outside the timed loop and reused by every iteration, so only scheduling and
    // syncing are measured.
    std::vector<JobFence> fences(kEmptyJobCount);
    for (auto _ : state)
    {
        for (JobFence& fence : fences)
            ScheduleJob(fence, &EmptyJob, nullptr);
        // Starts after all jobs are scheduled, so thousands can be pending at once. Every fence is
        // synced here before the next iteration schedules on it again.
        for (JobFence& fence : fences)
            SyncJobFence(fence);
    }
    state.counters["per_job"] =
        benchmark::Counter(static_cast<double>(kEmptyJobCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    CleanupJobSystem();
}
BENCHMARK(BM_EmptyJobDispatch_EngineSingleJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EmptyJobDispatch_TBBTaskGroup(benchmark::State& state)
{
    tbb::task_arena arena(ThreadCount());
    for (auto _ : state)
    {
        // Creating the group inside the arena keeps its tasks under the arena's thread limit.
        // wait() must come before the group is destroyed at the end of the lambda.
        arena.execute(
            []
            {
                tbb::task_group group;
                for (int i = 0; i < kEmptyJobCount; ++i)
                    group.run([] {});
                group.wait();
            });
    }
    state.counters["per_job"] =
        benchmark::Counter(static_cast<double>(kEmptyJobCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyJobDispatch_TBBTaskGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr uint32_t kChunkSize = 64 * 1024;
// One iteration moves 32 times the ring's size, so the writer cannot simply park its data in the
// buffer and has to keep pace with the reader.
constexpr uint32_t kChunksPerIteration = 512; // 32 MB
constexpr int32_t kRingSize = 1024 * 1024;

// The writer sends (1, 64 KB chunk) records and a final 0; the reader thread
// copies each chunk out, as a render thread consumes its command stream.
void BM_StreamBuffer64KBChunks(benchmark::State& state)
{
    std::vector<uint8_t> source(kChunkSize, 0x5A);
    std::vector<uint8_t> destination(kChunkSize);
    StreamBuffer buffer(StreamBuffer::kModeThreaded, kRingSize);
    // Counts chunks over the whole run and is never reset. The writer compares it with its own
    // running total to know when an iteration has really been consumed.
    std::atomic<uint64_t> chunksRead{0};

    // Started before the timed loop, so thread creation is not measured. It captures locals by
    // reference and must be joined before they are destroyed.
    std::thread reader(
        [&]
        {
            for (;;)
            {
                uint32_t more = 0;
                // Type and alignment have to mirror the writer's calls in the same order, or the
                // two sides would disagree on where the next value lies.
                buffer.ReadValueType(more, 16);
                // The final record has no chunk behind it, so the loop must leave before asking
                // for one.
                if (more == 0)
                    break;
                std::memcpy(destination.data(), buffer.GetReadPointer(kChunkSize, 16), kChunkSize);
                // Comes after the copy, because releasing hands the space back to the writer,
                // which may then overwrite it.
                buffer.ReadReleaseData();
                chunksRead.fetch_add(1, std::memory_order_release);
            }
        });

    uint64_t written = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kChunksPerIteration; ++i)
        {
            // The explicit type matters: it matches the uint32_t that the reader takes out.
            buffer.WriteValueType<uint32_t>(1, 16);
            std::memcpy(buffer.GetWritePointer(kChunkSize, 16), source.data(), kChunkSize);
            // Submitted only once the chunk is filled, so the header and its payload are published
            // together.
            buffer.WriteSubmitData();
        }
        written += kChunksPerIteration;
        // Without this wait the iteration would end with chunks still in the ring, and their
        // reading would go untimed. After the second iteration both totals are 1024.
        while (chunksRead.load(std::memory_order_acquire) != written)
            YieldProcessor();
    }
    // Sent after timing ends. The reader leaves its loop only on this 0, so without it join()
    // would never return.
    buffer.WriteValueType<uint32_t>(0, 16);
    buffer.WriteSubmitData();
    reader.join();
    benchmark::DoNotOptimize(destination.data());
    // Each chunk is copied twice, in and out, but its bytes count once: 33,554,432 per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunkSize * kChunksPerIteration);
    // Read after the join, when the reader thread can no longer be changing them.
    state.counters["writer_wait_s"] = buffer.GetWriterWaitTime();
    state.counters["reader_wait_s"] = buffer.GetReaderWaitTime();
}
BENCHMARK(BM_StreamBuffer64KBChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ceiling of any two-thread hand-over on this machine: a bare ring of
// 64 KB slots with one flag per side and no waiting protocol, the same two copies.
void BM_BareRing64KBChunks(benchmark::State& state)
{
    // 1 MB / 64 KB = 16 slots. The ring is a whole number of chunks, so no slot wraps around the
    // end.
    constexpr uint64_t kSlots = kRingSize / kChunkSize;
    std::vector<uint8_t> ring(kRingSize);
    std::vector<uint8_t> source(kChunkSize, 0x5A);
    std::vector<uint8_t> destination(kChunkSize);
    // Both are running totals rather than slot numbers: written minus read is the number of full
    // slots, which tells a full ring from an empty one.
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    // Serves only as a stop flag: 0 while running, UINT64_MAX to end the reader.
    std::atomic<uint64_t> target{0};

    std::thread reader(
        [&]
        {
            for (uint64_t i = 0;; ++i)
            {
                // Chunk i is ready once written is at least i + 1. The acquire load pairs with the
                // writer's release store, so the chunk's bytes are visible before they are copied.
                while (written.load(std::memory_order_acquire) <= i)
                {
                    // Looked at only when no chunk is waiting, so the reader never stops with data
                    // left. Relaxed order is enough because no other data is passed through this
                    // flag.
                    if (target.load(std::memory_order_relaxed) == UINT64_MAX)
                        return;
                    YieldProcessor();
                }
                std::memcpy(destination.data(), ring.data() + (i % kSlots) * kChunkSize, kChunkSize);
                read.store(i + 1, std::memory_order_release);
            }
        });

    uint64_t next = 0;
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < kChunksPerIteration; ++c, ++next)
        {
            // Full when 16 chunks are outstanding: with next = 16 and read = 0 the writer waits,
            // and once read is 1 it may reuse slot 0.
            while (next - read.load(std::memory_order_acquire) >= kSlots)
                YieldProcessor();
            std::memcpy(ring.data() + (next % kSlots) * kChunkSize, source.data(), kChunkSize);
            written.store(next + 1, std::memory_order_release);
        }
        while (read.load(std::memory_order_acquire) != next)
            YieldProcessor();
    }
    // The loop above has already seen read reach next, so the reader has nothing left to copy and
    // finds the flag in its waiting loop.
    target.store(UINT64_MAX);
    reader.join();
    benchmark::DoNotOptimize(destination.data());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunkSize * kChunksPerIteration);
}
BENCHMARK(BM_BareRing64KBChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy64KBChunks(benchmark::State& state)
{
    // The same bytes copied once, from a ring-sized source to a 64 KB target.
    std::vector<uint8_t> ring(kRingSize, 0x5A);
    std::vector<uint8_t> destination(kChunkSize);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kChunksPerIteration; ++i)
        {
            // Walks the 16 chunks and starts over: i = 15 gives the last 64 KB, i = 16 gives 0
            // again, so a copy never runs past the source.
            const size_t offset = (static_cast<size_t>(i) * kChunkSize) % kRingSize;
            std::memcpy(destination.data(), ring.data() + offset, kChunkSize);
            // A compiler barrier against merging or dropping copies whose result the next one
            // overwrites.
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(destination.data());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunkSize * kChunksPerIteration);
}
BENCHMARK(BM_Memcpy64KBChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Looks results up by benchmark name, so these strings must follow any renaming of the functions
// above. Each line is printed only if all its values are positive, which also keeps the divisions
// from having a zero divisor.
void PrintJobRatios(const RatioReporter& reporter)
{
    const double engine = reporter.Seconds("BM_ParallelForEach_Engine");
    const double tbb = reporter.Seconds("BM_ParallelForEach_TBB");
    if (engine > 0.0 && tbb > 0.0)
        std::printf("Parallel for-each over %d items, %d threads: engine/oneTBB time = %.3f (target <= 1.25)\n",
                    kItemCount, ThreadCount(), engine / tbb);

    // Seconds per job, hence the factor 1e9 for nanoseconds. Lower is better here, while for the
    // byte rates below higher is better.
    const double forEach = reporter.Counter("BM_EmptyJobDispatch_EngineForEach", "per_job");
    const double singles = reporter.Counter("BM_EmptyJobDispatch_EngineSingleJobs", "per_job");
    const double tasks = reporter.Counter("BM_EmptyJobDispatch_TBBTaskGroup", "per_job");
    if (forEach > 0.0 && singles > 0.0 && tasks > 0.0)
        std::printf("Empty job dispatch: for-each %.1f ns/job, single-job groups %.1f ns/job, "
                    "oneTBB task_group %.1f ns/task (for-each/oneTBB = %.3f)\n",
                    forEach * 1e9, singles * 1e9, tasks * 1e9, forEach / tasks);

    // The library derives this counter from SetBytesProcessed.
    const double stream = reporter.Counter("BM_StreamBuffer64KBChunks", "bytes_per_second");
    const double copy = reporter.Counter("BM_Memcpy64KBChunks", "bytes_per_second");
    const double bare = reporter.Counter("BM_BareRing64KBChunks", "bytes_per_second");
    if (stream > 0.0 && copy > 0.0)
        std::printf("Stream buffer 64 KB chunks: %.2f GB/s, memcpy %.2f GB/s, ratio %.3f (target >= 0.5)\n",
                    stream * 1e-9, copy * 1e-9, stream / copy);
    if (stream > 0.0 && bare > 0.0 && copy > 0.0)
        std::printf("Bare two-thread ring: %.2f GB/s (%.3f of memcpy); stream buffer/bare ring = %.3f\n", bare * 1e-9,
                    bare / copy, stream / bare);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter lets it receive the results that PrintJobRatios queries afterwards, so
    // the order of these two calls matters.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintJobRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
