/*
 * Checks that the scheduler runs jobs one after another, in the order given, on a single thread
 * that is not the caller's. Jobs get a pointer to a record, through which RecordJob writes index
 * and thread into a shared log. The tests read that log only after the atomic count, or Stop,
 * tells them the worker is done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"

namespace
{
using DerozEngine::CloudWebService::CloudJobScheduler;

struct JobLog
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> done{0};
};

struct JobRecord
{
    JobLog* log;
    int index;
};

void RecordJob(void* userData)
{
    const JobRecord& record = *static_cast<JobRecord*>(userData);
    // Jobs never run at the same time: the log needs no lock.
    record.log->order.push_back(record.index);
    record.log->threads.push_back(std::this_thread::get_id());
    // The release pairs with the acquire load in the waiting test: once the full count is seen
    // there, the pushes made before it are visible too.
    record.log->done.fetch_add(1, std::memory_order_release);
}

TEST(CloudJobSchedulerTests, StartAndStopActOnlyOnce)
{
    CloudJobScheduler scheduler;
    int dummy = 0;
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_FALSE(scheduler.ScheduleJob([](void*) {}, &dummy));
    EXPECT_TRUE(scheduler.Start());
    EXPECT_FALSE(scheduler.Start());
    EXPECT_TRUE(scheduler.IsStarted());
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_FALSE(scheduler.ScheduleJob([](void*) {}, &dummy));
    // Started again, and stopped by the destructor.
    EXPECT_TRUE(scheduler.Start());
}

TEST(CloudJobSchedulerTests, JobsRunInTheirOrderOnOneWorker)
{
    constexpr int kJobs = 1000;
    JobLog log;
    std::vector<JobRecord> records;
    // The vector is complete before a job is scheduled, since a later push_back could move the
    // records the queue points to.
    for (int i = 0; i < kJobs; ++i)
        records.push_back(JobRecord{&log, i});
    CloudJobScheduler scheduler;
    ASSERT_TRUE(scheduler.Start());
    for (JobRecord& record : records)
        ASSERT_TRUE(scheduler.ScheduleJob(&RecordJob, &record));
    for (int wait = 0; wait < 10000 && log.done.load(std::memory_order_acquire) < kJobs; ++wait)
        usleep(1000);
    ASSERT_EQ(log.done.load(std::memory_order_acquire), kJobs);
    EXPECT_TRUE(scheduler.Stop());

    for (int i = 0; i < kJobs; ++i)
        ASSERT_EQ(log.order[static_cast<size_t>(i)], i);
    EXPECT_NE(log.threads.front(), std::this_thread::get_id());
    for (const std::thread::id id : log.threads)
        ASSERT_EQ(id, log.threads.front());
}

TEST(CloudJobSchedulerTests, StoppingRunsWhatIsQueued)
{
    JobLog log;
    std::vector<JobRecord> records;
    for (int i = 0; i < 50; ++i)
        records.push_back(JobRecord{&log, i});
    CloudJobScheduler scheduler;
    ASSERT_TRUE(scheduler.Start());
    for (JobRecord& record : records)
        scheduler.ScheduleJob(&RecordJob, &record);
    // There is no wait here: Stop may return only once the queue is empty, or the count read next
    // would fall short of 50.
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_EQ(log.done.load(), 50);
}
} // namespace
