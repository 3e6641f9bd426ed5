/*
 * Gathers the fences of many for-each groups in one allocated record and turns them into a single
 * fence. The record travels in the group slot of the list's fence from allocation, through the
 * appends, to the combine step. That step passes ownership to a job, which waits for the entries
 * in order and then frees the record.
 */
#include "Runtime/Core/Jobs/JobFenceList.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
struct FenceListEntry
{
    JobGroup* group;
    int32_t version;
};
static_assert(sizeof(FenceListEntry) == 16);

struct alignas(16) FenceListRecord
{
    int32_t capacity;
    int32_t length;
    // entries follow the 32-byte header
};

constexpr size_t kFenceListHeaderSize = 32;

FenceListRecord* GetRecord(const JobFence& fence)
{
    return reinterpret_cast<FenceListRecord*>(fence.group);
}

FenceListEntry* GetEntries(FenceListRecord* record)
{
    return reinterpret_cast<FenceListEntry*>(reinterpret_cast<char*>(record) + kFenceListHeaderSize);
}

void WaitForFenceListJob(void* userData)
{
    FenceListRecord* const record = static_cast<FenceListRecord*>(userData);
    FenceListEntry* const entries = GetEntries(record);
    // A null group is skipped, and a group record reused since then counts as done because its tag
    // no longer matches the version.
    for (int32_t i = 0; i < record->length; ++i)
        GetJobQueue()->WaitForJobGroup(entries[i].group, entries[i].version, false);
    FreeWithLabel(record, MemoryLabel::TempJobAlloc);
}
} // namespace

void AllocateJobFenceList(JobFence& fence, int32_t capacity)
{
    SyncJobFence(fence);
    if (capacity < 0)
        capacity = 0;
    // Capacity 3 takes 3 x 16 + 32 = 80 bytes; a negative capacity was raised to 0 and leaves just
    // the header.
    const size_t size = static_cast<size_t>(capacity) * sizeof(FenceListEntry) + kFenceListHeaderSize;
    FenceListRecord* const record =
        static_cast<FenceListRecord*>(MallocWithLabel(size, 16, MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__));
    record->capacity = capacity;
    record->length = 0;
    fence.group = reinterpret_cast<JobGroup*>(record);
    fence.version = 0;
}

void ScheduleJobForEachIntoFenceList(JobFence& listFence, JobForEachFunc* function, void* userData,
                                     const uint32_t count, const JobFence dependency, JobCombineFunc* combine,
                                     const int32_t flags)
{
    JobFence fence;
    ScheduleJobForEachDepends(fence, function, userData, count, dependency, combine, flags);

    FenceListRecord* const record = GetRecord(listFence);
    // With capacity 0 every call ends here. The group is finished on return, so the combined fence
    // need not cover it.
    if (record->length >= record->capacity)
    {
        ErrorString("Job fence list is full; waiting for the job group instead of adding it.");
        SyncJobFence(fence);
        return;
    }
    GetEntries(record)[record->length++] = FenceListEntry{fence.group, fence.version};
}

void CombineJobFenceList(JobFence& listFence, const int32_t flags)
{
    FenceListRecord* const record = GetRecord(listFence);
    // Cleared before scheduling, because from here on the slot must hold a real group or null, not
    // the record.
    listFence = JobFence();
    if (record == nullptr)
        return;

    // The job depends on the first entry and waits for the others while it runs. An empty list
    // gives an empty dependency, and the job then just frees the record.
    JobFence first;
    if (record->length > 0)
        first = JobFence{GetEntries(record)[0].group, GetEntries(record)[0].version};
    ScheduleJobDepends(listFence, &WaitForFenceListJob, record, first, flags);
}
