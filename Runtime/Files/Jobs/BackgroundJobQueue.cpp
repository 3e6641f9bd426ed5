/*
 * Runs jobs on background threads and carries callbacks back to the main thread. The single
 * instance is built by the first Get and removed by Destroy, which runs at cleanup once
 * RegisterCleanup was called. Jobs go to the worker queue under one lock, while callbacks gather
 * in an array under another until ExecuteMainThreadJobs takes the whole batch.
 */
#include "Runtime/Files/Jobs/BackgroundJobQueue.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
// Flags the background queue is created with.
constexpr int32_t kBackgroundQueueFlags = 2;

std::mutex s_InstanceLock;
std::atomic<BackgroundJobQueue*> s_Instance{nullptr};

void DestroyBackgroundJobQueue(void*)
{
    BackgroundJobQueue::Destroy();
}
} // namespace

BackgroundJobQueue& BackgroundJobQueue::Get()
{
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished queue.
    if (BackgroundJobQueue* instance = s_Instance.load(std::memory_order_acquire))
        return *instance;

    std::lock_guard<std::mutex> lock(s_InstanceLock);
    // Tested again under the lock, as two threads may both have found null above and only one may
    // build the queue.
    if (s_Instance.load() == nullptr)
        s_Instance.store(NewWithLabel<BackgroundJobQueue>(MemoryLabel::JobScheduler), std::memory_order_release);
    return *s_Instance.load();
}

void BackgroundJobQueue::Destroy()
{
    // References from an earlier Get are invalid after this; a later Get builds a new queue.
    std::lock_guard<std::mutex> lock(s_InstanceLock);
    DeleteWithLabel(s_Instance.exchange(nullptr), MemoryLabel::JobScheduler);
}

void BackgroundJobQueue::RegisterCleanup()
{
    RegisterInitCleanupCallbacks(nullptr, &DestroyBackgroundJobQueue, 0, nullptr);
}

BackgroundJobQueue::BackgroundJobQueue() : m_Workers(nullptr), m_WorkersCreated(false)
{
    CreateWorkers();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    ShutdownWorkers();
}

bool BackgroundJobQueue::CreateWorkers()
{
    std::lock_guard<std::mutex> lock(m_WorkersLock);
    // Makes a call with live workers harmless, yet lets the pool be started again after
    // ShutdownWorkers.
    if (m_WorkersCreated.load())
        return false;
    m_Workers = NewWithLabel<JobQueue>(MemoryLabel::JobScheduler, static_cast<uint32_t>(GetProcessorCount()), -1,
                                       kBackgroundQueueFlags, "Background Workers", "BackgroundWorker");
    m_Workers->SetThreadPriority(0);
    m_WorkersCreated.store(true);
    return true;
}

void BackgroundJobQueue::ShutdownWorkers()
{
    JobQueue* workers = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_WorkersLock);
        // The destructor's call ends here when the workers were already shut down.
        if (!m_WorkersCreated.load())
            return;
        // Taken and cleared under the lock that ScheduleJob holds from its null test until the job
        // is queued, so no job can reach a queue that is being deleted.
        workers = m_Workers;
        m_Workers = nullptr;
        m_WorkersCreated.store(false);
    }
    // Outside the lock: running jobs may still try to schedule (and are
    // refused). Jobs still queued once the workers are gone run here.
    workers->Shutdown(JobQueue::kQuitWhenIdle);
    DeleteWithLabel(workers, MemoryLabel::JobScheduler);
}

bool BackgroundJobQueue::ScheduleJob(const JobFunction job, void* userData)
{
    std::lock_guard<std::mutex> lock(m_WorkersLock);
    if (m_Workers == nullptr)
        return false;
    m_Workers->ScheduleJob(job, userData, nullptr, 0, kJobScheduleQueued);
    return true;
}

void BackgroundJobQueue::ScheduleMainThreadJob(const JobFunction callback, void* userData)
{
    AutoLock lock(m_MainThreadJobsMutex);
    m_MainThreadJobs.push_back(MainThreadJob{callback, userData});
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    // Waiting callbacks are kept, not dropped, and run once workers exist again.
    if (!m_WorkersCreated.load())
        return;

    dynamic_array<MainThreadJob> jobs(MemoryLabel::DynamicArray);
    {
        AutoLock lock(m_MainThreadJobsMutex);
        if (m_MainThreadJobs.empty())
            return;
        jobs.swap(m_MainThreadJobs);
    }
    // Run without the lock: a callback may queue more work.
    for (const MainThreadJob& job : jobs)
        job.callback(job.userData);
}
