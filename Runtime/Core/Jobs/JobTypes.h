#pragma once

#include <cstdint>

struct JobGroup;

using JobFunc = void(void* userData);
using JobForEachFunc = void(void* userData, uint32_t index);
using JobCombineFunc = void(void* userData);

// How a scheduled group is released to the threads.
enum JobScheduleType : int32_t
{
    kJobScheduleQueued = 0,     // a worker (or a waiter) releases the jobs
    kJobScheduleImmediate = 1,  // the scheduling thread releases them
    kJobScheduleMainThread = 4, // only the main thread runs the group
};

// Schedule flags: the schedule type in the low bits, plus:
enum JobScheduleFlags : int32_t
{
    kJobScheduleTypeMask = 0x5,
    // A job without a dependency fence depends on nothing instead of on the
    // queue's sentinel group (both mean no dependency).
    kJobScheduleNoSentinelDependency = 0x2,
};

// A scheduled group as its caller sees it. A fence without a group is
// complete. The version is the group's tag once the group has completed; tags
// only grow, so a fence stays testable after its group record was reused
// (for as long as the job system exists).
struct JobFence
{
    JobGroup* group = nullptr;
    int32_t version = 0;

    bool HasGroup() const { return group != nullptr; }
};

// One job of ScheduleDifferentJobsConcurrent.
struct JobDescription
{
    JobFunc* function;
    void* userData;
};
