#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Core/System/Semaphore.h"
#include "Runtime/Core/Threads/Mutex.h"

class Thread;

// Worker threads taking jobs from one FIFO queue; stands in for the job
// system's queue until that lands.
class BackgroundWorkerPool
{
public:
    using JobFunction = void (*)(void* userData);

    BackgroundWorkerPool(int workerCount, const char* groupName, const char* threadName);
    ~BackgroundWorkerPool();
    BackgroundWorkerPool(const BackgroundWorkerPool&) = delete;
    BackgroundWorkerPool& operator=(const BackgroundWorkerPool&) = delete;

    bool Schedule(JobFunction job, void* userData);
    void SetThreadPriority(int32_t priority);
    // Runs the jobs already queued, then joins every worker. Later jobs are
    // refused.
    void Shutdown();
    const char* GetGroupName() const { return m_GroupName; }

private:
    struct Job
    {
        JobFunction function;
        void* userData;
    };

    static void* WorkerLoop(void* pool);
    bool TakeJob(Job& job);

    const char* m_GroupName;
    std::vector<Thread*> m_Threads;
    std::deque<Job> m_Jobs;
    Mutex m_JobsMutex;
    Semaphore m_JobsAvailable;
    std::atomic<bool> m_ShuttingDown;
};
