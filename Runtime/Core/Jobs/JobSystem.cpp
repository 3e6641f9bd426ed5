/*
 * Keeps one process-wide job queue and offers free functions that turn fences and flags into the
 * group, version and type the queue takes. Calls that store a fence first sync the old one, then
 * resolve the dependency, then overwrite the fence with the new group's. Scheduling needs a
 * created queue, while the query, help and run-and-wait calls also work without one. The queue
 * pointer is a plain variable, so creating and destroying must not overlap with other calls.
 */
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"

namespace
{
JobQueue* s_JobQueue = nullptr;

constexpr int kMaxJobWorkers = 128;

struct Dependency
{
    JobGroup* group;
    int32_t version;
};

// An empty dependency fence means none: the sentinel, or nothing at all with
// kJobScheduleNoSentinelDependency.
Dependency ResolveDependency(const JobFence& fence, const int32_t flags)
{
    if (fence.group != nullptr)
        return Dependency{fence.group, fence.version};
    if ((flags & kJobScheduleNoSentinelDependency) != 0)
        return Dependency{nullptr, 0};
    return Dependency{s_JobQueue->GetSentinelGroup(), s_JobQueue->GetSentinelVersion()};
}

int32_t ScheduleType(const int32_t flags)
{
    // The mask 0x5 drops the sentinel bit 0x2: flags 6 (main thread plus no sentinel) give type 4.
    return flags & kJobScheduleTypeMask;
}
} // namespace

void InitializeJobSystem(const int workerCount)
{
    CreateJobQueue("Deroz Job System", "Worker Thread", workerCount);
}

void CleanupJobSystem()
{
    DestroyJobQueue();
}

void CreateJobQueue(const char* groupName, const char* threadName, const int workerCount)
{
    // A second create keeps the existing queue; its names and worker count are ignored.
    if (s_JobQueue != nullptr)
        return;
    // Counts come from device profiles and command lines too: never more than kMaxJobWorkers threads.
    const int wanted = workerCount >= 0 ? workerCount : GetProcessorCount() - 1;
    // Any negative count selects the default: 8 processors give 7 workers, 200 give 199 clamped to
    // 128, and one gives 0, leaving the jobs to threads that wait or help.
    const int count = std::clamp(wanted, 0, kMaxJobWorkers);
    s_JobQueue =
        NewWithLabel<JobQueue>(MemoryLabel::JobScheduler, static_cast<uint32_t>(count), -1, 0, groupName, threadName);
}

void DestroyJobQueue()
{
    DeleteWithLabel(s_JobQueue, MemoryLabel::JobScheduler);
    // Cleared only after the delete, so jobs run while the queue drains still find it here; a
    // later create can then start afresh.
    s_JobQueue = nullptr;
}

JobQueue* GetJobQueue()
{
    return s_JobQueue;
}

bool JobQueueExists()
{
    return s_JobQueue != nullptr;
}

uint32_t GetJobQueueWorkerThreadCount()
{
    return s_JobQueue != nullptr ? s_JobQueue->GetWorkerCount() : 0;
}

void SyncJobFence(JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    s_JobQueue->WaitForJobGroup(fence.group, fence.version, false);
    // An empty fence makes a repeated sync return at once.
    fence = JobFence();
}

bool IsFenceDone(const JobFence& fence)
{
    return JobQueue::IsGroupDone(fence.group, fence.version);
}

void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const int32_t flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc* function, void* userData, const JobFence dependency,
                        const int32_t flags)
{
    // The dependency is a copy, so the same fence may be passed for both: this sync clears the
    // fence, while the copy keeps the finished group and version.
    SyncJobFence(fence);
    const Dependency resolved = ResolveDependency(dependency, flags);
    fence = s_JobQueue->ScheduleJob(function, userData, resolved.group, resolved.version, ScheduleType(flags));
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, const uint32_t count,
                        JobCombineFunc* combine, const int32_t flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc* function, void* userData, const uint32_t count,
                               const JobFence dependency, JobCombineFunc* combine, const int32_t flags)
{
    SyncJobFence(fence);
    const Dependency resolved = ResolveDependency(dependency, flags);
    fence = s_JobQueue->ScheduleJobForEach(function, userData, count, combine, resolved.group, resolved.version,
                                           ScheduleType(flags));
}

void RunJobForEachAndWait(JobForEachFunc* function, void* userData, const uint32_t count,
                          const uint32_t minimumItemsPerJob)
{
    // A minimum of 0 counts as 1, which keeps the division valid.
    const uint32_t perJob = std::max(minimumItemsPerJob, 1u);
    // Rounds up without a sum that could wrap: 10 items at 4 per job give 2 + 1 = 3 jobs.
    const uint32_t wanted = count / perJob + (count % perJob != 0 ? 1 : 0);
    const uint32_t threads = s_JobQueue != nullptr ? s_JobQueue->GetWorkerCount() + 1 : 1;
    const uint32_t jobCount = std::min(wanted, threads);
    // Also covers a count of 0, where the loop runs nothing, and a missing queue, where threads is
    // 1; past this point the queue exists.
    if (jobCount <= 1)
    {
        for (uint32_t i = 0; i < count; ++i)
            function(userData, i);
        return;
    }
    JobFence fence =
        s_JobQueue->ScheduleJobForEach(function, userData, count, nullptr, nullptr, 0, kJobScheduleQueued, jobCount);
    // The wait ends before the return, so userData may live on the caller's stack.
    SyncJobFence(fence);
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, const uint32_t count,
                                     const int32_t flags)
{
    ScheduleDifferentJobsConcurrentDepends(fence, jobs, count, JobFence(), flags);
}

void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const JobDescription* jobs, const uint32_t count,
                                            const JobFence dependency, const int32_t flags)
{
    SyncJobFence(fence);
    const Dependency resolved = ResolveDependency(dependency, flags);
    fence = s_JobQueue->ScheduleDifferentJobs(jobs, count, resolved.group, resolved.version, ScheduleType(flags));
}

bool ExecuteOneQueuedJob()
{
    return s_JobQueue != nullptr && s_JobQueue->ExecuteOneQueuedJob();
}

bool ExecuteOneMainThreadJobGroup()
{
    return s_JobQueue != nullptr && s_JobQueue->ExecuteOneMainThreadGroup();
}
