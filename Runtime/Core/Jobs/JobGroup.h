#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/Atomic128.h"

struct AtomicNode;

// Records of the job queue. They live for as long as the job system exists
// and circulate between the pools, the queues and the group lists.

// One job, or a waiter attached to a running group. 40 bytes, label Thread.
// The first word is the next pointer, so records travel on AtomicStacks.
struct JobInfo
{
    JobInfo* next;
    union
    {
        JobFunc* job;
        JobForEachFunc* forEach;
    } function;
    void* userData;
    int32_t index; // kJobClaimsItems for a for-each job, else 0
    JobGroup* group;
};
static_assert(sizeof(JobInfo) == 40);

// A for-each job: it runs items of its group until none is left unclaimed.
constexpr int32_t kJobClaimsItems = -1;
// Job count bit held while the group's pool node sits in a queue.
constexpr int32_t kJobQueueReference = static_cast<int32_t>(0x80000000u);
constexpr int32_t kJobCountMask = 0x7FFFFFFF;

// A group's tag moves through three states each time its record is used. A
// fence's version is the tag the group reaches when that use completes, so the
// group's state relative to a fence is the version minus the state's value.
enum JobGroupTagState : int32_t
{
    kJobGroupComplete = 0,  // done, list empty; also the next use's scheduled tag
    kJobGroupRunning = 1,   // started (odd tag), list = dependents and waiters
    kJobGroupScheduled = 2, // not started (even tag), list = the job chain
};

// The tags a scheduled group moves to when it starts and when it completes;
// the completion tag is the version of the group's fence.
inline uint64_t RunningTagOf(const uint64_t scheduledTag)
{
    return scheduledTag + (kJobGroupScheduled - kJobGroupRunning);
}
inline uint64_t CompletedTagOf(const uint64_t scheduledTag)
{
    return scheduledTag + kJobGroupScheduled;
}
inline uint64_t CompletedTagOfRunning(const uint64_t runningTag)
{
    return runningTag + kJobGroupRunning;
}
inline bool IsRunningTag(const uint64_t tag)
{
    return (tag & 1) != 0;
}

struct alignas(64) JobGroup
{
    AtomicWord128 state; // {JobInfo* list; tag}
    // Bits 0-30: jobs not yet finished (+1 while a combine is pending); bit 31
    // the queue reference.
    std::atomic<int32_t> count;
    std::atomic<int32_t> scheduleType; // read by threads that may meet a reused record
    JobInfo* lastJob;
    JobCombineFunc* combineFunction;
    void* combineUserData;
    AtomicNode* poolNode; // first payload word points back to this group
    JobGroup* dependency;
    int32_t dependencyVersion;
    // For-each groups: the item count, split into one slice per job. A thread
    // claims items of the slice of its own thread slot first, so the same
    // thread takes the same items in every pass over a list, then of the
    // others' slices. Each slice's cursor sits on a line of its own.
    uint32_t itemCount;
    uint32_t sliceCount;
    struct alignas(64) ItemSlice
    {
        std::atomic<uint32_t> next;
        uint32_t end;
    };
    static constexpr uint32_t kMaxSlices = 16;
    ItemSlice slices[kMaxSlices];
};

// Next pointers of records that may be read concurrently by a stale pop are
// accessed atomically.
inline JobInfo* GetNextJob(const JobInfo* job)
{
    return __atomic_load_n(&job->next, __ATOMIC_RELAXED);
}

inline void SetNextJob(JobInfo* job, JobInfo* next)
{
    __atomic_store_n(&job->next, next, __ATOMIC_RELAXED);
}

// Reads the tag half of the state. On x86-64 and AArch64 an aligned 8-byte
// load of one half of a 16-byte word changed only by 16-byte compare-and-swap
// is atomic, and it acquires what every successful swap released (the swap
// releases the tag's address too; see CompareAndSwap128). One read, the same
// in every build.
inline uint64_t LoadGroupTag(JobGroup* group)
{
    return __atomic_load_n(&group->state.counter, __ATOMIC_ACQUIRE);
}

// Whether the tag is the given state of the use whose fence has the version.
// Fence versions are 32 bits: tags are compared modulo 2^32.
inline bool TagIs(const uint64_t tag, const int32_t version, const JobGroupTagState state)
{
    return static_cast<uint32_t>(tag) == static_cast<uint32_t>(version) - static_cast<uint32_t>(state);
}
