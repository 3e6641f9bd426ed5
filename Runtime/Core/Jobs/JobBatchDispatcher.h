#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

// Collects one-job groups and hands them to the global queue's workers in
// batches. Belongs to one thread while it is filled.
class JobBatchDispatcher
{
public:
    // jobsPerKick -2: max(1, worker count); -1: publish only on KickJobs or
    // destruction. flags bit 1 (value 2): no default dependency instead of the
    // queue's sentinel.
    explicit JobBatchDispatcher(int32_t flags = 0, int32_t jobsPerKick = -2);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, JobFence dependency = JobFence());
    void KickJobs();

    int32_t GetCollectedGroupCount() const { return m_GroupCount; }

private:
    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobGroup* m_DefaultDependency;
    int32_t m_DefaultDependencyVersion;
    int32_t m_JobsPerKick;
    int32_t m_GroupCount;
};
