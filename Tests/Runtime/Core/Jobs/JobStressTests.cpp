/*
 * Loads the job system from four threads at once and checks the result by a sum. Each thread runs
 * rounds of a flag job, two for-each groups that depend on it and twelve single jobs that depend
 * on one of the groups, and works out what these should add. The jobs add to one shared total,
 * which must equal the sum of the threads' expectations. Order errors are counted inside the jobs
 * and checked at the end of each round.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "JobSystemFixture.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

namespace
{
// Every job adds its weight; every combine checks that its group's items ran.
struct StressGroup
{
    uint32_t count = 0;
    std::atomic<uint32_t> done{0};
    std::atomic<int> badCombines{0};
    std::atomic<uint64_t>* total = nullptr;
    std::atomic<int>* dependencyDone = nullptr;
    std::atomic<int> sawDependencyUnfinished{0};
};

void StressItem(void* userData, const uint32_t index)
{
    StressGroup* const group = static_cast<StressGroup*>(userData);
    // A null pointer means there is no dependency to check; otherwise the flag must be set before
    // any item starts.
    if (group->dependencyDone != nullptr && group->dependencyDone->load() == 0)
        group->sawDependencyUnfinished.fetch_add(1);
    // Adding index + 1 makes item 0 count as well. A group of n items adds n(n + 1) / 2, so 97
    // items give 4753 and 31 give 496.
    group->total->fetch_add(index + 1);
    group->done.fetch_add(1);
}

void StressCombine(void* userData)
{
    StressGroup* const group = static_cast<StressGroup*>(userData);
    if (group->done.load() != group->count)
        group->badCombines.fetch_add(1);
}

void Add(void* userData)
{
    static_cast<std::atomic<uint64_t>*>(userData)->fetch_add(1);
}

void SetFlag(void* userData, uint32_t)
{
    static_cast<std::atomic<int>*>(userData)->store(1);
}

// One scheduling thread's share: chains of dependent for-each groups, single
// jobs through a batch dispatcher, waited for out of order.
uint64_t RunStressShare(std::atomic<uint64_t>& total, const int rounds, const bool useDispatcher)
{
    // The expectation is summed locally, because other threads add to the shared total and it
    // can't be checked round by round.
    uint64_t expected = 0;
    for (int round = 0; round < rounds; ++round)
    {
        std::atomic<int> firstFinished{0};
        StressGroup groups[2];
        groups[0].count = 97;
        groups[1].count = 31;
        JobFence fences[3];
        JobFence flag;
        ScheduleJobForEach(flag, &SetFlag, &firstFinished, 1, nullptr, round % 2);
        for (int g = 0; g < 2; ++g)
        {
            groups[g].total = &total;
            groups[g].dependencyDone = &firstFinished;
            ScheduleJobForEachDepends(fences[g], &StressItem, &groups[g], groups[g].count, flag, &StressCombine,
                                      (round + g) % 2);
            expected += static_cast<uint64_t>(groups[g].count) * (groups[g].count + 1) / 2;
        }
        std::vector<JobFence> singles(12);
        if (useDispatcher)
        {
            // Batches of 5 publish 10 of the 12 jobs. The destructor publishes the other 2 at the
            // end of this block, before the syncs below.
            JobBatchDispatcher dispatcher(0, 5);
            for (JobFence& fence : singles)
                dispatcher.ScheduleJob(fence, &Add, &total, fences[round % 2]);
        }
        else
        {
            for (JobFence& fence : singles)
                ScheduleJobDepends(fence, &Add, &total, fences[round % 2]);
        }
        expected += singles.size();

        // Jobs hold pointers to this round's locals, so every fence must be synced before the
        // round ends. The order is the reverse of the dependencies, which makes a wait reach back
        // to groups not yet waited for.
        for (JobFence& fence : singles)
            SyncJobFence(fence);
        SyncJobFence(fences[1]);
        SyncJobFence(fences[0]);
        SyncJobFence(flag);
        for (const StressGroup& group : groups)
        {
            EXPECT_EQ(group.done.load(), group.count);
            EXPECT_EQ(group.badCombines.load(), 0);
            EXPECT_EQ(group.sawDependencyUnfinished.load(), 0);
        }
    }
    return expected;
}
} // namespace

using JobStressTests = JobSystemTest;

// About 100,000 jobs: 4 threads x 350 rounds x (1 + 97 + 31 + 12 + combines).
TEST_P(JobStressTests, HundredThousandJobsFromSeveralThreadsAllRunOnce)
{
    std::atomic<uint64_t> total{0};
    std::atomic<uint64_t> expected{0};
    std::vector<std::thread> threads;
    // Three threads and the test thread each run a share. The first thread and the test thread use
    // the dispatcher, the other two schedule directly.
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&total, &expected, t] { expected.fetch_add(RunStressShare(total, 175, t == 0)); });
    expected.fetch_add(RunStressShare(total, 175, true));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total.load(), expected.load());
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobStressTests, ::testing::Values(0, 3, 7), WorkerCountName);
