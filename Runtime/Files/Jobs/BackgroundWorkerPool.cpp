/*
 * Runs queued jobs on a fixed set of threads started by the constructor. Schedule adds a job and
 * then signals the semaphore once, and a worker takes at most one job per signal. Shutdown refuses
 * new jobs, sends one further signal per worker and joins them, and it must finish before the
 * semaphore is destroyed.
 */
#include "Runtime/Files/Jobs/BackgroundWorkerPool.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

BackgroundWorkerPool::BackgroundWorkerPool(const int workerCount, const char* groupName, const char* threadName)
    : m_GroupName(groupName), m_ShuttingDown(false)
{
    // Needed before the first thread starts, since WorkerLoop waits on it at once.
    m_JobsAvailable.Create();
    // A count of 0 or less still gives one worker, so accepted jobs get run.
    const int count = workerCount > 0 ? workerCount : 1;
    for (int index = 0; index < count; ++index)
    {
        void* storage = NewWithLabel(sizeof(Thread), MemoryLabel::JobScheduler, alignof(Thread), __FILE__, __LINE__);
        Thread* thread = new (storage) Thread();
        thread->SetName(threadName);
        thread->Run(&BackgroundWorkerPool::WorkerLoop, this);
        m_Threads.push_back(thread);
    }
}

BackgroundWorkerPool::~BackgroundWorkerPool()
{
    Shutdown();
    m_JobsAvailable.Destroy();
}

bool BackgroundWorkerPool::Schedule(const JobFunction job, void* userData)
{
    {
        AutoLock lock(m_JobsMutex);
        // Tested under the lock in which Shutdown sets the flag, so no job can enter the queue
        // after that point.
        if (m_ShuttingDown.load())
            return false;
        m_Jobs.push_back(Job{job, userData});
    }
    m_JobsAvailable.Signal();
    return true;
}

void BackgroundWorkerPool::SetThreadPriority(const int32_t priority)
{
    for (Thread* thread : m_Threads)
        thread->SetPriority(priority);
}

bool BackgroundWorkerPool::TakeJob(Job& job)
{
    AutoLock lock(m_JobsMutex);
    if (m_Jobs.empty())
        return false;
    job = m_Jobs.front();
    m_Jobs.pop_front();
    return true;
}

void* BackgroundWorkerPool::WorkerLoop(void* pool)
{
    BackgroundWorkerPool& self = *static_cast<BackgroundWorkerPool*>(pool);
    for (;;)
    {
        self.m_JobsAvailable.WaitForSignal();
        Job job;
        // With 2 queued jobs and 3 workers, shutdown brings the signals to 5: two deliver jobs and
        // three each end a worker.
        if (self.TakeJob(job))
        {
            job.function(job.userData);
            continue;
        }
        // A signal without a job is the shutdown wake-up.
        if (self.m_ShuttingDown.load())
            return nullptr;
    }
}

void BackgroundWorkerPool::Shutdown()
{
    {
        AutoLock lock(m_JobsMutex);
        // A repeated call, such as the destructor's after an explicit Shutdown, has nothing left
        // to join.
        if (m_ShuttingDown.load() && m_Threads.empty())
            return;
        m_ShuttingDown.store(true);
    }
    // One extra signal per worker; queued jobs come first in the FIFO.
    m_JobsAvailable.Signal(static_cast<int>(m_Threads.size()));
    for (Thread* thread : m_Threads)
    {
        thread->WaitForExit(false);
        // The constructor used placement new, so the destructor is called by hand before the
        // memory is freed.
        thread->~Thread();
        DeleteWithLabel(thread, MemoryLabel::JobScheduler);
    }
    m_Threads.clear();
}
