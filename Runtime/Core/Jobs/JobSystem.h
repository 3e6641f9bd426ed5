#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class JobQueue;

// The engine's global job queue and the calls that schedule on it.

constexpr int kJobSystemDefaultWorkerCount = -1;

// Creates the global queue ("Deroz Job System", workers "Worker Thread").
// workerCount -1 takes min(processor count - 1, 128); tests pass their own.
void InitializeJobSystem(int workerCount = kJobSystemDefaultWorkerCount);
void CleanupJobSystem();
void CreateJobQueue(const char* groupName, const char* threadName, int workerCount = kJobSystemDefaultWorkerCount);
// Runs everything still queued, stops the workers and deletes the queue.
// Fences must not be tested or waited on after this.
void DestroyJobQueue();
JobQueue* GetJobQueue();
bool JobQueueExists();
uint32_t GetJobQueueWorkerThreadCount();

// Waits for the fence's group (running queued jobs meanwhile) and clears it.
void SyncJobFence(JobFence& fence);
bool IsFenceDone(const JobFence& fence);

// Each call first syncs the fence it is given if that still has a group, then
// stores the new group's fence into it. flags: JobScheduleType plus
// kJobScheduleNoSentinelDependency.
void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, int32_t flags = 0);
void ScheduleJobDepends(JobFence& fence, JobFunc* function, void* userData, JobFence dependency, int32_t flags = 0);
void ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, uint32_t count,
                        JobCombineFunc* combine = nullptr, int32_t flags = 0);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc* function, void* userData, uint32_t count,
                               JobFence dependency, JobCombineFunc* combine = nullptr, int32_t flags = 0);
// Runs function(userData, i) for every i < count and waits for them. The items are spread over
// one job per minimumItemsPerJob items at most (no more jobs than threads), the calling thread
// running them with the workers; what makes one job runs on the calling thread alone, waking no
// worker, as everything does without a job queue.
void RunJobForEachAndWait(JobForEachFunc* function, void* userData, uint32_t count, uint32_t minimumItemsPerJob);
void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, uint32_t count, int32_t flags = 0);
void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const JobDescription* jobs, uint32_t count,
                                            JobFence dependency, int32_t flags = 0);

// Lets a foreign thread help: runs one released job or releases one queued group.
bool ExecuteOneQueuedJob();
// Runs one group of the main-thread queue (the player loop calls it once a frame).
bool ExecuteOneMainThreadJobGroup();
