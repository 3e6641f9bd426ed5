#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/Mutex.h"

class JobQueue;

// A lazily created pool of background workers ("Background Workers", one
// "BackgroundWorker" thread per processor) and the callbacks that background
// work hands back to the main thread.
class BackgroundJobQueue
{
public:
    using JobFunction = JobFunc*;

    // Created on first use, with its workers.
    static BackgroundJobQueue& Get();
    // The runtime-cleanup step: shuts the workers down and destroys the queue.
    static void Destroy();
    // Registers Destroy with the init/cleanup table (order 0, no init step).
    static void RegisterCleanup();

    BackgroundJobQueue();
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // False when the workers exist.
    bool CreateWorkers();
    // Waits for the workers to finish the jobs already queued.
    void ShutdownWorkers();
    bool HasWorkers() const { return m_WorkersCreated.load(); }

    // Runs the job on a worker; false (nothing runs) when there are no
    // workers.
    bool ScheduleJob(JobFunction job, void* userData);
    // Any thread: queues a callback for the main thread.
    void ScheduleMainThreadJob(JobFunction callback, void* userData);
    // Main thread: runs the callbacks queued so far, in order. Callbacks
    // queued meanwhile wait for the next call. Nothing runs without workers.
    void ExecuteMainThreadJobs();

private:
    struct MainThreadJob
    {
        JobFunction callback;
        void* userData;
    };

    // Guards m_Workers against jobs scheduling work while the main thread
    // shuts the workers down.
    std::mutex m_WorkersLock;
    JobQueue* m_Workers;
    std::atomic<bool> m_WorkersCreated;
    dynamic_array<MainThreadJob> m_MainThreadJobs;
    Mutex m_MainThreadJobsMutex;
};
