/*
 * Runs one service's jobs on a queue held in an atomic pointer: Start publishes the queue,
 * ScheduleJob appends to it, and Stop withdraws it before draining and deleting it.
 */
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace DerozEngine::CloudWebService
{
namespace
{
constexpr int32_t kSchedulerQueueFlags = 2;
constexpr int32_t kWorkerThreadPriority = 1;
} // namespace

CloudJobScheduler::~CloudJobScheduler()
{
    // Returns false at once when the owner has already stopped it.
    Stop();
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    JobQueue* const queue = NewWithLabel<JobQueue>(MemoryLabel::CloudService, 1u, -1, kSchedulerQueueFlags,
                                                   "CloudJobScheduler", "Worker Thread");
    if (queue == nullptr)
        return false;
    queue->SetThreadPriority(kWorkerThreadPriority);
    m_Queue.store(queue, std::memory_order_release);
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    // Null goes in before the drain, so a job that schedules another while the queue empties gets
    // false instead of adding to a queue about to be deleted.
    JobQueue* const queue = m_Queue.exchange(nullptr, std::memory_order_acq_rel);
    queue->Shutdown(JobQueue::kQuitWhenIdle);
    DeleteWithLabel(queue, MemoryLabel::CloudService);
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(JobFunc* const function, void* const userData)
{
    JobQueue* const queue = m_Queue.load(std::memory_order_acquire);
    if (queue == nullptr || function == nullptr)
        return false;
    queue->ScheduleJob(function, userData, queue->GetSentinelGroup(), queue->GetSentinelVersion(), kJobScheduleQueued);
    return true;
}
} // namespace DerozEngine::CloudWebService
