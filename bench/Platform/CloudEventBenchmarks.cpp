/*
 * Times 100,000 analytics events going through the cloud event queue, and the same JSON lines
 * written straight to disk as a lower bound. Both benchmarks build their texts and a fresh
 * temporary folder while the timer is paused, so the timed part covers queueing, archiving and
 * writing. The queue hands its work to a scheduler, so that run ends its timed part by waiting on
 * a marker job. Folders are removed untimed after each iteration.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"

namespace
{
using namespace DerozEngine::CloudWebService;

constexpr int kBenchEvents = 100000;
constexpr uint32_t kEventsPerBlock = 1000;

std::string EventText(const int n)
{
    return "{\"type\":\"custom\",\"name\":\"level_up\",\"n\":" + std::to_string(n) + ",\"t\":1700000000}";
}

// mkdtemp replaces the X characters in place, so the pattern has to be a writable array and the
// path is built from it only after the call. A failed call gives an empty path.
std::filesystem::path MakeBenchFolder()
{
    char pattern[] = "/tmp/deroz-cloud-bench-XXXXXX";
    return mkdtemp(pattern) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Schedules one last job and blocks until it has run. This stands for "all earlier jobs are done"
// only while the scheduler runs jobs in the order they were scheduled.
void WaitForJobs(CloudJobScheduler& scheduler)
{
    std::atomic<bool> done{false};
    scheduler.ScheduleJob(
        [](void* flag)
        {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            static_cast<std::atomic<bool>*>(flag)->notify_one();
        },
        &done);
    // Returns at once if the job has already stored true, so a job that finishes before this line
    // is not missed.
    done.wait(false);
}

// The event queue as the analytics client drives it: each event queued from
// the main thread, added on the job thread, every full block archived into
// its folder ("e", "s").
void BM_CloudEventQueueFlush100k(benchmark::State& state)
{
    InitializeFileSystem();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::filesystem::path folder = MakeBenchFolder();
        CloudJobScheduler scheduler;
        CloudEventHandler handler;
        scheduler.Start();
        handler.Initialize(folder.string(), &scheduler);
        handler.Start("{\"session\":1}", kEventsPerBlock, 1000000);
        std::vector<std::string> texts;
        texts.reserve(kBenchEvents);
        for (int n = 0; n < kBenchEvents; ++n)
            texts.push_back(EventText(n));
        state.ResumeTiming();

        for (const std::string& text : texts)
        {
            CloudEvent* const event = CloudEvent::Create(text);
            handler.QueueEvent(event);
            // Drops the reference this loop got from Create, once the handler has been given the
            // event.
            event->Release();
        }
        // Inside the timed part on purpose: without it only the queueing on this thread would be
        // measured, not the work of the jobs.
        WaitForJobs(scheduler);

        state.PauseTiming();
        // The handler was given a pointer to the scheduler, so it is shut down first, and the
        // folder goes only after both have stopped.
        handler.Shutdown();
        scheduler.Stop();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    CleanupFileSystem();
    state.SetItemsProcessed(state.iterations() * kBenchEvents);
}
BENCHMARK(BM_CloudEventQueueFlush100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same lines written with write() into one "e" file per
// block folder, on the calling thread.
void BM_PlainWriteLoop100k(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::filesystem::path folder = MakeBenchFolder();
        std::vector<std::string> texts;
        texts.reserve(kBenchEvents);
        for (int n = 0; n < kBenchEvents; ++n)
            texts.push_back(EventText(n));
        state.ResumeTiming();

        std::string lines;
        for (int n = 0; n < kBenchEvents; ++n)
        {
            lines += texts[n];
            lines += '\n';
            // Writes on the last event of each block: n = 999, 1999, up to 99999, which makes 100
            // folders named by those numbers. The event count must stay a multiple of the block
            // size, or the tail would never be written.
            if ((n + 1) % kEventsPerBlock != 0)
                continue;
            const std::string block = folder.string() + "/" + std::to_string(n);
            mkdir(block.c_str(), 0755);
            const int file = open((block + "/e").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || write(file, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
                state.SkipWithError("write failed");
            close(file);
            lines.clear();
        }

        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchEvents);
}
BENCHMARK(BM_PlainWriteLoop100k)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
