#include "Runtime/Graphics/Cameras/JobSort.h"

#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{

// Waits for every job of the sort, then frees its state. A record's job is
// scheduled either by the calling thread (done before this job exists) or by
// a job of a lower index, so waiting in index order sees every fence written.
void FinishJobSortJob(void* userData)
{
    JobSortState* const state = static_cast<JobSortState*>(userData);
    for (JobSortJobRecord& record : state->jobs)
        SyncJobFence(record.fence);
    state->~JobSortState();
    FreeWithLabel(state, MemoryLabel::TempJobAlloc);
}

} // namespace

int CalculateJobSortMaxJobs(const uint32_t count)
{
    if (count == 0)
        return 0;
    const int highestBit = 31 - __builtin_clz(count);
    if (highestBit < 5)
        return 0;
    return highestBit - 5 < kJobSortMaxJobs ? highestBit - 5 : kJobSortMaxJobs;
}

JobSortState* CreateJobSortState(const uint32_t count)
{
    void* const memory =
        MallocWithLabel(sizeof(JobSortState), alignof(JobSortState), MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    JobSortState* const state = ::new (memory) JobSortState();
    for (JobSortJobRecord& record : state->jobs)
        record = JobSortJobRecord{state, nullptr, nullptr, 0, JobSortContext{nullptr, nullptr}, JobFence()};
    state->nextJobIndex.store(-1, std::memory_order_relaxed);
    // Without a job queue everything is sorted on the calling thread.
    state->maxJobs = JobQueueExists() ? CalculateJobSortMaxJobs(count) : 0;
    return state;
}

JobSortJobRecord* ClaimJobSortRecord(JobSortState& state)
{
    if (state.maxJobs == 0)
        return nullptr;
    const int32_t index = state.nextJobIndex.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (index < state.maxJobs)
        return &state.jobs[index];
    // Keeps the counter from creeping towards overflow.
    state.nextJobIndex.store(state.maxJobs, std::memory_order_relaxed);
    return nullptr;
}

void ScheduleJobSortRecord(JobSortJobRecord& record, JobFunc* function)
{
    ScheduleJob(record.fence, function, &record);
}

void FinishJobSort(JobSortState* state, JobFence& outFence)
{
    outFence = JobFence();
    if (state == nullptr)
        return;
    if (!JobQueueExists())
    {
        state->~JobSortState();
        FreeWithLabel(state, MemoryLabel::TempJobAlloc);
        return;
    }
    ScheduleJob(outFence, &FinishJobSortJob, state);
}
