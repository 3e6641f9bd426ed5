#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

// The render loops' sort of draw entries: an introspective quicksort on the
// calling thread that hands sub-ranges to at most four worker jobs, falls back
// to heap sort when its recursion budget runs out and finishes ranges of 31
// entries or fewer with insertion sort. Not stable: orders that need a stable
// result end with an index comparison.
//
// The caller must wait on the fence StartJobSort hands back before it reads
// the entries; the sort's state is freed by its final job.

// What a comparison reads besides the two entries (two words).
struct JobSortContext
{
    const void* first;
    const void* second;
};

constexpr int kJobSortMaxJobs = 4;
// Ranges of at most this many entries are insertion-sorted, never partitioned.
constexpr int32_t kJobSortSmallRange = 31;

// 0 for fewer than 64 entries, then one more job per doubling, at most 4:
// min(h - 5, 4) with h the highest set bit of the count.
int CalculateJobSortMaxJobs(uint32_t count);

struct JobSortState;

// One job's range; written once, by the range that claimed it.
struct JobSortJobRecord
{
    JobSortState* state;
    void* first;
    void* last;
    int32_t budget;
    JobSortContext context;
    // The fence of the job sorting this range; none until it is scheduled.
    JobFence fence;
};

struct alignas(16) JobSortState
{
    JobSortJobRecord jobs[kJobSortMaxJobs];
    // Starts at -1; each range that wants a job increments it.
    std::atomic<int32_t> nextJobIndex;
    int32_t maxJobs;
};

// Allocates the state (TempJobAlloc) with no job claimed yet; null when the
// memory is not there (the sort then stays on the calling thread).
JobSortState* CreateJobSortState(uint32_t count);
// A free job record, or null when the sort has used its jobs.
JobSortJobRecord* ClaimJobSortRecord(JobSortState& state);
// Schedules the job sorting a claimed record's range.
void ScheduleJobSortRecord(JobSortJobRecord& record, JobFunc* function);
// Schedules the final job, which waits for every job of the sort and frees
// the state; outFence receives its fence. Without a job queue the state is
// freed at once and the fence stays empty (nothing was handed out).
void FinishJobSort(JobSortState* state, JobFence& outFence);

// Compare is constructed from the context and answers a < b for two entries.
template <class Entry, class Compare>
void JobSortRange(JobSortState* state, Entry* first, Entry* last, int32_t budget, const JobSortContext& context);

template <class Entry, class Compare>
void StartJobSort(Entry* entries, const uint32_t count, const JobSortContext& context, JobFence& outFence)
{
    JobSortState* const state = CreateJobSortState(count);
    JobSortRange<Entry, Compare>(state, entries, entries + count, static_cast<int32_t>(count), context);
    FinishJobSort(state, outFence);
}

namespace JobSortDetail
{

template <class Entry, class Compare>
void SortJob(void* userData)
{
    const JobSortJobRecord& record = *static_cast<const JobSortJobRecord*>(userData);
    JobSortRange<Entry, Compare>(record.state, static_cast<Entry*>(record.first), static_cast<Entry*>(record.last),
                                 record.budget, record.context);
}

// Leaves the median of the three entries at b.
template <class Entry, class Compare>
void MedianOfThree(Entry* a, Entry* b, Entry* c, const Compare& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
    if (less(*c, *b))
    {
        std::swap(*b, *c);
        if (less(*b, *a))
            std::swap(*a, *b);
    }
}

// Partitions [first, last) around a pivot and answers the pivot's final place.
template <class Entry, class Compare>
Entry* Partition(Entry* first, Entry* last, const Compare& less)
{
    const int32_t n = static_cast<int32_t>(last - first);
    Entry* const middle = first + (n - 1) / 2;
    if (n - 1 > 64)
    {
        const int32_t step = (n - 1) / 8;
        MedianOfThree(first, first + step, first + 2 * step, less);
        MedianOfThree(middle - step, middle, middle + step, less);
        MedianOfThree(last - 1 - 2 * step, last - 1 - step, last - 1, less);
        MedianOfThree(first + step, middle, last - 1 - step, less);
    }
    else
    {
        MedianOfThree(first, middle, last - 1, less);
    }
    Entry* const pivot = last - 1;
    std::swap(*middle, *pivot);

    // Hoare style: both cursors stop on entries equal to the pivot, so a run
    // of equal entries splits in the middle.
    Entry* left = first;
    Entry* right = pivot - 1;
    for (;;)
    {
        while (left < pivot && less(*left, *pivot))
            ++left;
        while (right > first && less(*pivot, *right))
            --right;
        if (left >= right)
            break;
        std::swap(*left, *right);
        ++left;
        --right;
    }
    std::swap(*left, *pivot);
    return left;
}

template <class Entry, class Compare>
void InsertionSort(Entry* first, Entry* last, const Compare& less)
{
    for (Entry* current = first + 1; current < last; ++current)
    {
        Entry value = *current;
        Entry* hole = current;
        while (hole > first && less(value, *(hole - 1)))
        {
            *hole = *(hole - 1);
            --hole;
        }
        *hole = value;
    }
}

// Hands a range to a worker job when one is left; false when the caller must
// sort it itself.
template <class Entry, class Compare>
bool TryHandOff(JobSortState* state, Entry* first, Entry* last, const int32_t budget, const JobSortContext& context)
{
    if (state == nullptr || last - first <= kJobSortSmallRange)
        return false;
    JobSortJobRecord* const record = ClaimJobSortRecord(*state);
    if (record == nullptr)
        return false;
    record->first = first;
    record->last = last;
    record->budget = budget;
    record->context = context;
    ScheduleJobSortRecord(*record, &SortJob<Entry, Compare>);
    return true;
}

} // namespace JobSortDetail

template <class Entry, class Compare>
void JobSortRange(JobSortState* state, Entry* first, Entry* last, int32_t budget, const JobSortContext& context)
{
    const Compare less(context);
    while (last - first > kJobSortSmallRange && budget > 0)
    {
        Entry* const pivot = JobSortDetail::Partition(first, last, less);
        budget = budget / 4 + budget / 2;

        if (!JobSortDetail::TryHandOff<Entry, Compare>(state, first, pivot, budget, context))
            JobSortRange<Entry, Compare>(state, first, pivot, budget, context);
        if (JobSortDetail::TryHandOff<Entry, Compare>(state, pivot + 1, last, budget, context))
            return;
        first = pivot + 1;
    }

    if (last - first > kJobSortSmallRange)
    {
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
    }
    else if (last - first >= 2)
    {
        JobSortDetail::InsertionSort(first, last, less);
    }
}
