#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

// One fence standing for many scheduled groups. While the list is built, its
// record (label TempJobAlloc) sits in the group slot of the fence: such a
// fence must only be passed to the calls below until CombineJobFenceList.

void AllocateJobFenceList(JobFence& fence, int32_t capacity);
// Schedules a for-each group and appends its fence to the list. A list that is
// already full logs an error and waits for the new group instead.
void ScheduleJobForEachIntoFenceList(JobFence& listFence, JobForEachFunc* function, void* userData, uint32_t count,
                                     JobFence dependency, JobCombineFunc* combine = nullptr, int32_t flags = 0);
// Replaces the list by the fence of one job that completes after every entry.
void CombineJobFenceList(JobFence& listFence, int32_t flags = 0);
