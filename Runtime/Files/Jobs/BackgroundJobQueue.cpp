#include "Runtime/Files/Jobs/BackgroundJobQueue.h"

#include <atomic>
#include <mutex>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/Jobs/BackgroundWorkerPool.h"

namespace
{
std::mutex s_InstanceLock;
std::atomic<BackgroundJobQueue*> s_Instance{nullptr};
} // namespace

BackgroundJobQueue& BackgroundJobQueue::Get()
{
    if (BackgroundJobQueue* instance = s_Instance.load(std::memory_order_acquire))
        return *instance;

    std::lock_guard<std::mutex> lock(s_InstanceLock);
    if (s_Instance.load() == nullptr)
    {
        void* storage = NewWithLabel(sizeof(BackgroundJobQueue), MemoryLabel::JobScheduler, 16, __FILE__, __LINE__);
        s_Instance.store(new (storage) BackgroundJobQueue(), std::memory_order_release);
    }
    return *s_Instance.load();
}

void BackgroundJobQueue::Destroy()
{
    std::lock_guard<std::mutex> lock(s_InstanceLock);
    BackgroundJobQueue* instance = s_Instance.exchange(nullptr);
    if (instance == nullptr)
        return;
    instance->~BackgroundJobQueue();
    DeleteWithLabel(instance, MemoryLabel::JobScheduler);
}

void BackgroundJobQueue::RegisterCleanup()
{
    RegisterInitCleanupCallbacks(
        nullptr, [](void*) { BackgroundJobQueue::Destroy(); }, 0, nullptr);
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
    if (m_WorkersCreated.load())
        return false;
    void* storage = NewWithLabel(sizeof(BackgroundWorkerPool), MemoryLabel::JobScheduler, alignof(BackgroundWorkerPool),
                                 __FILE__, __LINE__);
    m_Workers = new (storage) BackgroundWorkerPool(GetProcessorCount(), "Background Workers", "BackgroundWorker");
    m_Workers->SetThreadPriority(0);
    m_WorkersCreated.store(true);
    return true;
}

void BackgroundJobQueue::ShutdownWorkers()
{
    BackgroundWorkerPool* workers = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_WorkersLock);
        if (!m_WorkersCreated.load())
            return;
        workers = m_Workers;
        m_Workers = nullptr;
        m_WorkersCreated.store(false);
    }
    // Outside the lock: running jobs may still try to schedule (and are refused).
    workers->Shutdown();
    workers->~BackgroundWorkerPool();
    DeleteWithLabel(workers, MemoryLabel::JobScheduler);
}

bool BackgroundJobQueue::ScheduleJob(const JobFunction job, void* userData)
{
    std::lock_guard<std::mutex> lock(m_WorkersLock);
    return m_Workers != nullptr && m_Workers->Schedule(job, userData);
}

void BackgroundJobQueue::ScheduleMainThreadJob(const JobFunction callback, void* userData)
{
    AutoLock lock(m_MainThreadJobsMutex);
    m_MainThreadJobs.push_back(MainThreadJob{callback, userData});
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!m_WorkersCreated.load())
        return;

    std::vector<MainThreadJob> jobs;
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
