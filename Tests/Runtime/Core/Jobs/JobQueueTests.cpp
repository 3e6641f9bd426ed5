/*
 * Checks that the job queue runs each scheduled item once, in dependency order, on the permitted
 * threads, and that fences report completion correctly. Jobs write into small record structs on
 * the test's stack, and the tests read these after a sync or after polling an atomic. A sync may
 * run jobs on the waiting thread, so tests about waking workers poll without helping before they
 * sync. Most tests use the shared fixture with several worker counts; the others start and stop a
 * job system themselves to control processors, limits or shutdown.
 */
#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "JobSystemFixture.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Tallies of one for-each group. Calls are kept per index so that a skipped item can't be hidden
// by another one that ran twice.
struct ForEachRecord
{
    std::vector<std::atomic<int>> calls;
    std::atomic<int> finished{0};
    std::atomic<int> combines{0};
    // Starts at -1 so that a combine that never ran differs from one that saw no finished items.
    std::atomic<int> finishedAtCombine{-1};

    explicit ForEachRecord(const size_t count) : calls(count) {}
};

void RecordItem(void* userData, const uint32_t index)
{
    ForEachRecord* const record = static_cast<ForEachRecord*>(userData);
    record->calls[index].fetch_add(1);
    record->finished.fetch_add(1);
}

void RecordCombine(void* userData)
{
    ForEachRecord* const record = static_cast<ForEachRecord*>(userData);
    // The snapshot is stored before the combine is counted. A test that polls until combines
    // reaches 1 can therefore read the snapshot without a sync.
    record->finishedAtCombine.store(record->finished.load());
    record->combines.fetch_add(1);
}

struct ThreadsOfItems
{
    std::vector<std::atomic<int>> calls;
    // Plain values are enough here: each index has its own element, and the test reads them after
    // the wait has returned.
    std::vector<Thread::ThreadID> threads;

    explicit ThreadsOfItems(const size_t count) : calls(count), threads(count) {}

    // POSIX defines no == for thread IDs, so they are compared with pthread_equal, and the
    // distinct ones are gathered by a linear search. No items give 0.
    size_t DistinctThreads() const
    {
        std::vector<Thread::ThreadID> distinct;
        for (const Thread::ThreadID thread : threads)
        {
            bool known = false;
            for (const Thread::ThreadID seen : distinct)
                known = known || pthread_equal(seen, thread) != 0;
            if (!known)
                distinct.push_back(thread);
        }
        return distinct.size();
    }
};

void RecordItemThread(void* userData, const uint32_t index)
{
    ThreadsOfItems* const record = static_cast<ThreadsOfItems*>(userData);
    record->calls[index].fetch_add(1);
    record->threads[index] = Thread::GetCurrentThreadID();
}

void RecordThread(void* userData)
{
    *static_cast<Thread::ThreadID*>(userData) = Thread::GetCurrentThreadID();
}

// Shared by two dependent groups. firstCount is a plain int that jobs read, so it has to be set
// before anything is scheduled.
struct Chain
{
    std::atomic<int> firstDone{0};
    std::atomic<int> secondSawEarly{0};
    int firstCount = 0;
};

void FirstStage(void* userData, uint32_t)
{
    static_cast<Chain*>(userData)->firstDone.fetch_add(1);
}

void SecondStage(void* userData, uint32_t)
{
    Chain* const chain = static_cast<Chain*>(userData);
    // Each item of the second group checks that the whole first group is done, so even one item
    // that starts early is counted.
    if (chain->firstDone.load() != chain->firstCount)
        chain->secondSawEarly.fetch_add(1);
}
} // namespace

using JobQueueTests = JobSystemTest;

TEST_P(JobQueueTests, ForEachCallsEveryIndexOnceAndCombineOnceAfterThem)
{
    for (const int32_t type : {kJobScheduleQueued, kJobScheduleImmediate, kJobScheduleMainThread})
    {
        for (const uint32_t count : {1u, 4u, 1000u})
        {
            ForEachRecord record(count);
            JobFence fence;
            ScheduleJobForEach(fence, &RecordItem, &record, count, &RecordCombine, type);
            SyncJobFence(fence);

            // A sync also clears the fence, so it no longer refers to a group.
            EXPECT_FALSE(fence.HasGroup());
            for (uint32_t i = 0; i < count; ++i)
                EXPECT_EQ(record.calls[i].load(), 1) << "index " << i << " of " << count << ", type " << type;
            EXPECT_EQ(record.combines.load(), 1);
            EXPECT_EQ(record.finishedAtCombine.load(), static_cast<int>(count));
        }
    }
}

// Items too few for two jobs run on the calling thread; more are shared by no more jobs
// than the minimum per job allows.
TEST_P(JobQueueTests, RunForEachAndWaitSharesItemsOnlyInJobsOfTheMinimumSize)
{
    struct Case
    {
        uint32_t count;
        uint32_t minimumItemsPerJob;
        size_t maxThreads;
    };
    // The thread limit is the count divided by the minimum, rounded up: 7 by 4 gives 2, 8 by 8
    // gives 1, 9 by 8 gives 2. In the last case the threads set the limit instead: at most 3
    // workers and the caller. A minimum of 0 has to be accepted too.
    const Case cases[] = {{0, 4, 0}, {1, 0, 1}, {7, 4, 2}, {8, 8, 1}, {9, 8, 2}, {3000, 1000, 3}, {3000, 1, 4}};
    for (const Case& c : cases)
    {
        ThreadsOfItems record(c.count);
        RunJobForEachAndWait(&RecordItemThread, &record, c.count, c.minimumItemsPerJob);
        for (uint32_t i = 0; i < c.count; ++i)
            ASSERT_EQ(record.calls[i].load(), 1) << "item " << i << " of " << c.count;
        // Only an upper bound can be checked, as one thread may take several of the jobs.
        EXPECT_LE(record.DistinctThreads(), c.maxThreads) << c.count << " items, " << c.minimumItemsPerJob;
        // With a single job or no workers the thread is known exactly, so here each item's thread
        // is compared with the caller.
        if (c.maxThreads == 1 || GetParam() == 0)
        {
            for (const Thread::ThreadID thread : record.threads)
                EXPECT_NE(pthread_equal(thread, Thread::GetCurrentThreadID()), 0) << "on the calling thread";
        }
    }
}

TEST_P(JobQueueTests, DependentGroupRunsOnlyAfterItsDependency)
{
    for (const int32_t type : {kJobScheduleQueued, kJobScheduleImmediate})
    {
        Chain chain;
        chain.firstCount = 64;
        JobFence first;
        JobFence second;
        ScheduleJobForEach(first, &FirstStage, &chain, 64, nullptr, type);
        ScheduleJobForEachDepends(second, &SecondStage, &chain, 64, first, nullptr, type);
        // Only the dependent group is waited for: it must start its dependency.
        SyncJobFence(second);

        EXPECT_EQ(chain.firstDone.load(), 64);
        EXPECT_EQ(chain.secondSawEarly.load(), 0);
        // Nobody has synced the first fence yet, but the second group could not have finished
        // before it.
        EXPECT_TRUE(IsFenceDone(first));
        SyncJobFence(first);
    }
}

TEST_P(JobQueueTests, FenceStaysCompleteAfterItsGroupRecordIsReused)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> completed;
    int reuses = 0;
    // Whether a record comes back on a given attempt is up to the queue, so the loop tries up to
    // 500 times and stops once 3 reuses were seen.
    for (int attempt = 0; attempt < 500 && reuses < 3; ++attempt)
    {
        JobFence fence;
        ScheduleJob(fence, &Increment, &counter);
        // While the record serves the new group, earlier fences on it stay complete.
        for (const JobFence& stale : completed)
        {
            // A fence pairs a group record with a version. The same record under a different
            // version means that it was recycled since the older fence was made.
            if (stale.group != fence.group)
                continue;
            ++reuses;
            EXPECT_NE(stale.version, fence.version);
            EXPECT_TRUE(IsFenceDone(stale));
            // Syncs a copy because a sync clears the fence, and the stored one must keep its group
            // pointer for comparison in later attempts.
            JobFence waitAgain = stale;
            SyncJobFence(waitAgain);
            EXPECT_FALSE(waitAgain.HasGroup());
        }
        // Stored before the sync, which would clear the group pointer that later attempts compare
        // with.
        completed.push_back(fence);
        SyncJobFence(fence);
        // Release the queue's hold on finished groups so that records recycle
        // without waiting for a worker to wake.
        while (ExecuteOneQueuedJob())
        {
        }
    }
    EXPECT_GE(reuses, 3);
}

TEST_P(JobQueueTests, EmptyFencesAndEmptyGroupsAreComplete)
{
    JobFence empty;
    EXPECT_TRUE(IsFenceDone(empty));
    SyncJobFence(empty);

    ForEachRecord record(1);
    JobFence fence;
    // A count of 0 creates no group: neither the items nor the combine run, and there is nothing
    // to wait for.
    ScheduleJobForEach(fence, &RecordItem, &record, 0, &RecordCombine);
    EXPECT_FALSE(fence.HasGroup());
    EXPECT_EQ(record.combines.load(), 0);
}

TEST_P(JobQueueTests, SchedulingOntoAFenceWaitsForItsPreviousGroup)
{
    std::atomic<int> counter{0};
    JobFence fence;
    // Reusing a fence that still has a group waits for that group first, so no job is lost and the
    // one sync after the loop only has to cover the last.
    for (int i = 0; i < 100; ++i)
        ScheduleJob(fence, &Increment, &counter);
    SyncJobFence(fence);
    EXPECT_EQ(counter.load(), 100);
}

TEST_P(JobQueueTests, DifferentJobsAndImmediateGroupsAllRun)
{
    std::atomic<int> a{0};
    std::atomic<int> b{0};
    // The first counter appears twice and the second once, so totals of 2 and 1 show that each
    // entry ran with its own data.
    const JobDescription jobs[] = {{&Increment, &a}, {&Increment, &b}, {&Increment, &a}};
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, 3, kJobScheduleImmediate);
    SyncJobFence(fence);
    EXPECT_EQ(a.load(), 2);
    EXPECT_EQ(b.load(), 1);
}

TEST_P(JobQueueTests, MainThreadGroupsRunOnlyOnTheMainThread)
{
    Thread::ThreadID ranOn{};
    JobFence fence;
    ScheduleJob(fence, &RecordThread, &ranOn, kJobScheduleMainThread);
    // Workers don't take main-thread groups, so the job can't have finished before this thread
    // runs it, whatever the worker count.
    EXPECT_FALSE(IsFenceDone(fence));
    EXPECT_TRUE(ExecuteOneMainThreadJobGroup());
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_NE(pthread_equal(ranOn, Thread::mainThreadID), 0);
    // The only group has been run, so the call now reports that there was nothing to do.
    EXPECT_FALSE(ExecuteOneMainThreadJobGroup());

    // Waiting on the main thread runs it too.
    ScheduleJob(fence, &RecordThread, &ranOn, kJobScheduleMainThread);
    SyncJobFence(fence);
    EXPECT_NE(pthread_equal(ranOn, Thread::mainThreadID), 0);
}

TEST_P(JobQueueTests, ForeignThreadsScheduleAndWait)
{
    // These threads don't belong to the job system. Without workers each has to run jobs itself
    // while it waits; 3 threads x 50 jobs give 150.
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&counter]
            {
                for (int i = 0; i < 50; ++i)
                {
                    JobFence fence;
                    ScheduleJob(fence, &Increment, &counter);
                    SyncJobFence(fence);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.load(), 150);
}

namespace
{
// Waits, without helping, until the count reaches the target; false after a
// few seconds (a job that nobody runs).
bool WaitForCount(const std::atomic<int>& count, const int target)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count.load() < target)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sched_yield();
    }
    return true;
}
} // namespace

TEST_P(JobQueueTests, JobsNobodyWaitsForRunWhileWorkersGoFromPollingToSleep)
{
    if (GetParam() == 0)
        GTEST_SKIP() << "without workers only a waiting thread runs jobs";
    // Schedules at gaps from none to longer than a worker polls before it
    // sleeps, so that some land as a poller gives up: a job left unannounced
    // to a worker that polls must still find a worker.
    std::atomic<int> counter{0};
    for (int round = 0; round < 300; ++round)
    {
        // The gap grows from 0 to 59 microseconds and starts again every 60 rounds. It is spun
        // away, as a sleep could last far longer than so short a gap.
        const auto gapEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 60);
        while (std::chrono::steady_clock::now() < gapEnd)
        {
        }
        JobFence fence;
        ScheduleJob(fence, &Increment, &counter);
        // Polled before the sync, since a sync could run the job on this thread and hide a worker
        // that was never woken. The counter is not reset, so round 0 waits for 1 and round 299 for
        // 300.
        ASSERT_TRUE(WaitForCount(counter, round + 1)) << "round " << round;
        SyncJobFence(fence);
    }

    // A for-each nobody waits for runs every item.
    for (int round = 0; round < 50; ++round)
    {
        ForEachRecord record(64);
        JobFence forEach;
        ScheduleJobForEach(forEach, &RecordItem, &record, 64, &RecordCombine);
        // Waits for the combine rather than the items, because it runs last and has stored its
        // snapshot by the time it is counted.
        ASSERT_TRUE(WaitForCount(record.combines, 1)) << "round " << round;
        EXPECT_EQ(record.finishedAtCombine.load(), 64);
        SyncJobFence(forEach);
    }
}

INSTANTIATE_WITH_WORKER_COUNTS(JobQueueTests);

// Confines the test thread, and so the workers it starts, to the processor it
// runs on: idle threads then have no processor to poll on and go straight to
// sleep, so every job depends on the wake-ups alone.
class JobQueueOnOneProcessorTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps the original processor set so that TearDown can give it back to the test thread,
        // which later tests also use.
        ASSERT_EQ(sched_getaffinity(0, sizeof(m_Allowed), &m_Allowed), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        // Started only after the thread is confined: on Linux new threads inherit the processor
        // set of their creator, so workers started earlier would still be free to use others.
        InitializeJobSystem(3);
    }
    void TearDown() override
    {
        // The workers are stopped while the thread is still confined, and only then does it get
        // its processors back.
        CleanupJobSystem();
        sched_setaffinity(0, sizeof(m_Allowed), &m_Allowed);
    }

    cpu_set_t m_Allowed;
};

TEST_F(JobQueueOnOneProcessorTests, WorkersThatNeverPollRunEveryJob)
{
    // A job nobody waits for runs on a worker woken for it.
    std::atomic<int> counter{0};
    JobFence unwaited;
    ScheduleJob(unwaited, &Increment, &counter);
    // This loop runs no jobs, so only a woken worker can raise the counter, and it needs the very
    // processor this thread occupies.
    while (counter.load() == 0)
        Thread::Sleep(0);
    SyncJobFence(unwaited);

    // Chains of for-each groups, waited for at their end, whose first group
    // a worker may have started.
    for (int round = 0; round < 200; ++round)
    {
        Chain chain;
        chain.firstCount = 16;
        JobFence first;
        JobFence second;
        ScheduleJobForEach(first, &FirstStage, &chain, 16);
        ScheduleJobForEachDepends(second, &SecondStage, &chain, 16, first);
        SyncJobFence(second);
        ASSERT_EQ(chain.firstDone.load(), 16);
        ASSERT_EQ(chain.secondSawEarly.load(), 0);
        SyncJobFence(first);
    }

    ForEachRecord record(64);
    JobFence forEach;
    ScheduleJobForEach(forEach, &RecordItem, &record, 64, &RecordCombine);
    SyncJobFence(forEach);
    EXPECT_EQ(record.finished.load(), 64);
    EXPECT_EQ(record.combines.load(), 1);
    EXPECT_EQ(record.finishedAtCombine.load(), 64);
}

TEST(JobQueueWithoutWorkersTests, ScheduledJobRunsOnTheWaitingThread)
{
    InitializeJobSystem(0);
    Thread::ThreadID ranOn{};
    JobFence fence;
    ScheduleJob(fence, &RecordThread, &ranOn);
    SyncJobFence(fence);
    // With no workers, the thread that syncs is the only one left to run the job.
    EXPECT_NE(pthread_equal(ranOn, Thread::GetCurrentThreadID()), 0);
    CleanupJobSystem();
}

TEST(JobSystemLimitTests, WorkerCountsAreHeldToTheLimit)
{
    // A device profile of 1024 cores asks for 1023 workers.
    InitializeJobSystem(1023);
    EXPECT_EQ(GetJobQueueWorkerThreadCount(), 128u);
    CleanupJobSystem();
}

TEST(JobQueueShutdownTests, ShutdownRunsQueuedWorkSoEveryFenceCompletes)
{
    for (const uint32_t workers : {0u, 2u})
    {
        // The global queue keeps the record pools alive so that the fences can
        // be tested after this queue has shut down.
        InitializeJobSystem(0);
        std::atomic<int> counter{0};
        JobQueue* const queue = new JobQueue(workers, -1, 0, "Test", "Test Worker");
        // The queue's sentinel group and its version fill the dependency arguments of jobs that
        // wait for no other job.
        JobGroup* const sentinel = queue->GetSentinelGroup();
        const int32_t sentinelVersion = queue->GetSentinelVersion();
        std::vector<JobFence> fences;
        for (int i = 0; i < 200; ++i)
            fences.push_back(queue->ScheduleJob(&Increment, &counter, sentinel, sentinelVersion, i % 2));
        // One more job depends on a real group, the eleventh scheduled, so shutdown must respect
        // dependencies too. It brings the total to 201.
        fences.push_back(queue->ScheduleJob(&Increment, &counter, fences[10].group, fences[10].version, 0));
        // No fence is waited for before this call, so whatever is still queued has to be run by
        // the shutdown itself, even when told to quit immediately.
        queue->Shutdown(JobQueue::kQuitImmediately);

        EXPECT_EQ(counter.load(), 201);
        for (const JobFence& fence : fences)
            EXPECT_TRUE(JobQueue::IsGroupDone(fence.group, fence.version));
        // Deleted before the global queue is cleaned up, as that one keeps the record pools alive.
        delete queue;
        CleanupJobSystem();
    }
}
