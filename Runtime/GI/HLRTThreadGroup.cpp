/*
 * Runs GI work on a fixed set of threads, each with its own record holding a start event, a done
 * event and a task pointer. ExecuteTasks fills in the task, signals start and waits for done; the
 * worker clears the task and resets start before it answers. StopThreads uses the same start event
 * to wake workers for quitting.
 */
#include "Runtime/GI/HLRTThreadGroup.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
void* EnlightenWorkerMain(void* const userData)
{
    HLRTWorkerRecord& record = *static_cast<HLRTWorkerRecord*>(userData);
    Thread& thread = *record.thread;
    ConsolePrintf("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()),
                  thread.GetPriority());
    while (!thread.IsQuitSignaled())
    {
        record.start.WaitForSignal();
        if (thread.IsQuitSignaled())
            break;
        if (record.task != nullptr)
            RunWorkerTask(*record.task);
        record.task = nullptr;
        // Start is reset before done is signalled. In the opposite order, the next ExecuteTasks
        // could signal start first and have that signal erased, leaving both sides waiting.
        record.start.Reset();
        record.done.Signal();
    }
    return nullptr;
}
} // namespace

void RunWorkerTask(GIKit::TaskProcessor& task)
{
    // The limiter is asked after each item, so a task with work available completes at least one
    // item before stopping.
    while (GIKit::ExecuteNextWorkItem(task.worker, task.threadIndex))
    {
        if (task.limiter != nullptr && task.limiter->ShouldStop())
            break;
    }
}

// Rounds down but never below one: 8 processors at 50 percent give 4, and 2 at 25 percent give
// 0.5, which becomes 1.
int32_t CalculateGIWorkerThreadCount(const int32_t processorCount, const float cpuUsagePercent)
{
    float fraction = cpuUsagePercent / 100.0f;
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    int32_t count = int32_t(float(processorCount) * fraction);
    if (count > processorCount)
        count = processorCount;
    return count < 1 ? 1 : count;
}

HLRTThreadGroup::HLRTThreadGroup(const int32_t threadCount)
    : m_ThreadCount(threadCount), m_Threads(MemoryLabel::GI), m_Records(MemoryLabel::GI)
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
    m_Threads.clear_dealloc();
    m_Records.clear_dealloc();
}

HLRTThreadGroup* HLRTThreadGroup::Create(const int32_t threadCount)
{
    return NewWithLabel<HLRTThreadGroup>(MemoryLabel::GI, threadCount);
}

void HLRTThreadGroup::Release()
{
    DeleteWithLabel(this, MemoryLabel::GI);
}

void HLRTThreadGroup::StartThreads()
{
    // Ends any earlier threads first, so calling this again restarts the group.
    StopThreads();
    const size_t count = size_t(m_ThreadCount > 0 ? m_ThreadCount : 0);
    m_Threads.resize_initialized(count, nullptr);
    m_Records.resize_initialized(count, nullptr);
    for (size_t i = 0; i < count; ++i)
        m_Threads[i] = NewWithLabel<Thread>(MemoryLabel::GI);
    for (size_t i = 0; i < count; ++i)
        m_Records[i] = NewWithLabel<HLRTWorkerRecord>(MemoryLabel::GI);
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (size_t i = 0; i < count; ++i)
    {
        HLRTWorkerRecord& record = *m_Records[i];
        record.task = nullptr;
        record.thread = m_Threads[i];
        record.start.Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        // Given before Run, which applies it once the thread exists (the
        // thread object's priority is not to be changed from its own body
        // while Run may still read it).
        m_Threads[i]->SetPriority(Thread::kLowPriority);
        m_Threads[i]->Run(&EnlightenWorkerMain, &record, 0, -1);
    }
}

// Sets the quit flag before signalling start, so a woken worker sees it. That worker leaves
// without signalling done, so this must not overlap an ExecuteTasks call. Records are deleted only
// after every thread has exited, because workers use them until then.
void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* const thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        // The quit flag is a sequentially consistent store.
        thread->SignalQuit();
        if (i < m_Records.size() && m_Records[i] != nullptr)
            m_Records[i]->start.Signal();
        thread->WaitForExit();
    }
    for (Thread*& thread : m_Threads)
    {
        DeleteWithLabel(thread, MemoryLabel::GI);
        thread = nullptr;
    }
    for (HLRTWorkerRecord*& record : m_Records)
    {
        DeleteWithLabel(record, MemoryLabel::GI);
        record = nullptr;
    }
}

// Blocks until every started worker has finished. The array needs one entry per worker and must
// stay alive until then, as workers use it in place.
void HLRTThreadGroup::ExecuteTasks(GIKit::TaskProcessor* const tasks, const char*)
{
    const size_t count = m_Records.size() < size_t(m_ThreadCount) ? m_Records.size() : size_t(m_ThreadCount);
    for (size_t i = 0; i < count; ++i)
    {
        HLRTWorkerRecord& record = *m_Records[i];
        record.task = &tasks[i];
        // Done is cleared before start is signalled, or a fast worker's answer could be lost.
        record.done.Reset();
        record.start.Signal();
    }
    for (size_t i = 0; i < count; ++i)
        m_Records[i]->done.WaitForSignal();
}
