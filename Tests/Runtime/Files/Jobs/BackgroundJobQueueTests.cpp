/*
 * Tests a job queue with two sides: worker threads run background jobs, and callbacks meant for
 * the main thread wait until that thread executes them. Jobs are plain functions with a user
 * pointer, here to a small record that writes its value into a shared recorder guarded by a mutex.
 * The tests follow the order of callbacks, the hand-over from workers to the main thread, and what
 * shutdown finishes, refuses or keeps. Jobs and recorder have to outlive the workers that use
 * them, so the workers are stopped first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Runtime/Files/Jobs/BackgroundJobQueue.h"
#include "Support/ScopeExit.h"

namespace
{
// What the jobs of one test record, with a condition to wait on.
struct Recorder
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    BackgroundJobQueue* queue = nullptr;

    void Add(const int value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(value);
        changed.notify_all();
    }

    // Waits until at least count values are recorded and answers false after 30 seconds, so a lost
    // job fails the test instead of hanging it. The predicate also covers values added before the
    // wait began.
    bool WaitForCount(const size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return order.size() >= count; });
    }

    // Returns a copy made under the lock, so a test can examine it while workers still add values.
    std::vector<int> Snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
};

struct Job
{
    Recorder* recorder;
    int value;
};

// Values start at 1 because a job may record its negated value as well, and 0 would look the same
// both ways. Pointers to the jobs may be taken only once the vector is complete, as growing it
// moves them.
std::vector<Job> MakeJobs(Recorder& recorder, const int count)
{
    std::vector<Job> jobs;
    for (int value = 1; value <= count; ++value)
        jobs.push_back(Job{&recorder, value});
    return jobs;
}

void RecordJob(void* userData)
{
    Job& job = *static_cast<Job*>(userData);
    job.recorder->Add(job.value);
}

// A background job that hands its value back to the main thread.
void HandBackJob(void* userData)
{
    Job& job = *static_cast<Job*>(userData);
    // The callback is queued before the negative value is recorded. Once 8 values are seen, all 8
    // callbacks are therefore waiting, and a single run on the main thread picks them all up. In
    // the reverse order the last one could be missed.
    job.recorder->queue->ScheduleMainThreadJob(&RecordJob, userData);
    job.recorder->Add(-job.value);
}
} // namespace

TEST(BackgroundJobQueueTests, MainThreadCallbacksRunInOrderAndLaterOnesWait)
{
    BackgroundJobQueue queue;
    ASSERT_TRUE(queue.HasWorkers());
    // The constructor has already started the workers, so asking for them again answers false.
    EXPECT_FALSE(queue.CreateWorkers());

    Recorder recorder;
    recorder.queue = &queue;
    queue.ExecuteMainThreadJobs();

    std::vector<Job> jobs = MakeJobs(recorder, 5);
    for (Job& job : jobs)
        queue.ScheduleMainThreadJob(&RecordJob, &job);

    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(recorder.Snapshot(), (std::vector<int>{1, 2, 3, 4, 5}));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(recorder.Snapshot().size(), 5u);
}

TEST(BackgroundJobQueueTests, BackgroundJobsHandResultsBackToTheMainThread)
{
    BackgroundJobQueue queue;
    Recorder recorder;
    recorder.queue = &queue;
    std::vector<Job> jobs = MakeJobs(recorder, 8);
    // The workers stop before the jobs and the recorder go away.
    const ScopeExit stopWorkers([&] { queue.ShutdownWorkers(); });
    for (Job& job : jobs)
        ASSERT_TRUE(queue.ScheduleJob(&HandBackJob, &job));

    ASSERT_TRUE(recorder.WaitForCount(8));
    queue.ExecuteMainThreadJobs();
    const std::vector<int> order = recorder.Snapshot();
    // Each of the 8 jobs records twice, -value on a worker and value on the main thread, which
    // makes 16. Workers may finish in any order, so the values are counted rather than compared as
    // a sequence.
    ASSERT_EQ(order.size(), 16u);
    for (int value = 1; value <= 8; ++value)
        EXPECT_EQ(std::count(order.begin(), order.end(), value), 1) << value;
}

TEST(BackgroundJobQueueTests, NothingRunsAfterShutdown)
{
    BackgroundJobQueue queue;
    Recorder recorder;
    recorder.queue = &queue;
    Job pending{&recorder, 1};
    queue.ScheduleMainThreadJob(&RecordJob, &pending);

    queue.ShutdownWorkers();
    EXPECT_FALSE(queue.HasWorkers());
    // Without workers this call runs nothing, but it does not discard the waiting callback either,
    // as the end of the test shows.
    queue.ExecuteMainThreadJobs();
    Job late{&recorder, 2};
    // A refused job is dropped, not kept for later: value 2 does not appear after the workers are
    // created again.
    EXPECT_FALSE(queue.ScheduleJob(&RecordJob, &late));
    EXPECT_TRUE(recorder.Snapshot().empty());
    queue.ShutdownWorkers();

    // Workers created again pick up the callbacks that waited.
    EXPECT_TRUE(queue.CreateWorkers());
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(recorder.Snapshot(), (std::vector<int>{1}));
}

TEST(BackgroundJobQueueTests, JobsQueuedBeforeShutdownFinishBeforeItReturns)
{
    BackgroundJobQueue queue;
    Recorder recorder;
    recorder.queue = &queue;
    std::vector<Job> jobs = MakeJobs(recorder, 32);
    const ScopeExit stopWorkers([&] { queue.ShutdownWorkers(); });
    for (Job& job : jobs)
        ASSERT_TRUE(queue.ScheduleJob(&RecordJob, &job));
    // No wait is needed before the count, because shutdown returns only after the queued jobs have
    // run. The scope guard calls it a second time, which has no further effect.
    queue.ShutdownWorkers();
    EXPECT_EQ(recorder.Snapshot().size(), 32u);
}

TEST(BackgroundJobQueueTests, ProcessWideQueueIsCreatedOnFirstUseAndDestroyed)
{
    BackgroundJobQueue& first = BackgroundJobQueue::Get();
    EXPECT_EQ(&BackgroundJobQueue::Get(), &first);
    EXPECT_TRUE(first.HasWorkers());
    BackgroundJobQueue::Destroy();
    // Destroying again with no queue left must do nothing. The reference taken above is no longer
    // valid after the first call.
    BackgroundJobQueue::Destroy();
}
