/*
 * Chains one-job groups through their pool nodes, so that a whole batch enters the global queue in
 * one call. ScheduleJob appends a group and hands out its fence at once; KickJobs publishes the
 * chain and empties it. Until then workers do not find the groups in the queue, but a waiter or
 * dependent holding a fence may already start one.
 */
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/AtomicStack.h"

JobBatchDispatcher::JobBatchDispatcher(const int32_t flags, const int32_t jobsPerKick)
    : m_FirstGroup(nullptr), m_LastGroup(nullptr), m_DefaultDependency(nullptr), m_DefaultDependencyVersion(0),
      m_JobsPerKick(jobsPerKick), m_GroupCount(0)
{
    JobQueue* const queue = GetJobQueue();
    if ((flags & kJobScheduleNoSentinelDependency) == 0)
    {
        m_DefaultDependency = queue->GetSentinelGroup();
        m_DefaultDependencyVersion = queue->GetSentinelVersion();
    }
    // With 4 workers the limit becomes 4; without workers it becomes 1, so each job is published
    // as it is scheduled.
    if (m_JobsPerKick == -2)
        m_JobsPerKick = std::max(1, static_cast<int32_t>(queue->GetWorkerCount()));
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence dependency)
{
    SyncJobFence(fence);

    JobQueue* const queue = GetJobQueue();
    JobGroup* const dependencyGroup = dependency.group != nullptr ? dependency.group : m_DefaultDependency;
    const int32_t dependencyVersion = dependency.group != nullptr ? dependency.version : m_DefaultDependencyVersion;
    JobGroup* const group = queue->CreateJobGroup(1, dependencyGroup, dependencyVersion);
    JobInfo* const job = group->lastJob;
    job->function.job = function;
    job->userData = userData;
    job->index = 0;

    // The queue reference is taken now: a dependent scheduled elsewhere may
    // start and finish this group before the batch is published.
    group->count.fetch_or(kJobQueueReference);
    // Release: a dequeuer still holding the recycled node as a stale queue
    // head may follow this link before its swap fails.
    if (m_LastGroup != nullptr)
        __atomic_store_n(&m_LastGroup->poolNode->next, group->poolNode, __ATOMIC_RELEASE);
    else
        m_FirstGroup = group;
    m_LastGroup = group;

    // Read before the kick, after which a worker may move the tag. A group at tag 6 gets version
    // 8: it runs at 7 and completes at 8.
    fence = JobFence{group, static_cast<int32_t>(LoadGroupTag(group) + 2)};
    ++m_GroupCount;
    if (m_JobsPerKick > 0 && m_GroupCount >= m_JobsPerKick)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_FirstGroup == nullptr)
        return;
    GetJobQueue()->ScheduleGroups(m_FirstGroup, m_LastGroup);
    // Published groups may finish and be recycled, so the batch must not keep pointers to them.
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_GroupCount = 0;
}
