/*
 * Runs queued operations in two stages: Perform on a loading thread, then integration on the
 * thread that calls UpdatePreloading. An operation moves from m_Waiting to m_Integrating when the
 * loading thread takes it, and leaves when its integration is complete. m_QueueMutex guards both
 * lists, while one semaphore wakes the loading thread for work and another holds it until an
 * operation that does not allow loading alongside it has been integrated. Stop ends the thread and
 * discards what was not started.
 */
#include "Runtime/Serialize/Preload/PreloadManager.h"

#include <sched.h>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
PreloadManager* gPreloadManager = nullptr;
PreloadManagerHooks gPreloadManagerHooks{};

constexpr size_t kLoadingThreadStackSize = 0x20000;
constexpr size_t kLoadingThreadTempAllocatorSize = 256 * 1024;
constexpr double kDrainPollSeconds = 0.01;
constexpr double kWaitForAllPollSeconds = 0.001;
} // namespace

void SetPreloadManagerHooks(const PreloadManagerHooks& hooks)
{
    gPreloadManagerHooks = hooks;
}

const PreloadManagerHooks& GetPreloadManagerHooks()
{
    return gPreloadManagerHooks;
}

PreloadManager::PreloadManager() : m_Waiting(MemoryLabel::Serialization), m_Integrating(MemoryLabel::Serialization)
{
    m_Thread.SetName("DerozPreload");
    m_Thread.SetPriority(Thread::kLowPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    {
        AutoLock lock(m_QueueMutex);
        // The queue holds its own reference from here on. It is given back at the end of
        // UpdatePreloadingSingleStep, or in Stop for an operation that was not started.
        operation->Retain();
        m_Waiting.push_back(operation);
    }
    m_WorkSemaphore.Signal();
}

void* PreloadManager::RunThread(void* userData)
{
    static_cast<PreloadManager*>(userData)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    if (gPreloadManagerHooks.attachLoadingThread != nullptr)
        gPreloadManagerHooks.attachLoadingThread();

    for (;;)
    {
        m_WorkSemaphore.WaitForSignal();
        // Checked after the wait and before taking work, because Stop uses the same semaphore to
        // wake the thread.
        if (m_Thread.IsQuitSignaled() || m_StopRequested.load(std::memory_order_seq_cst))
            break;
        ProcessSingleOperation();
        GetMemoryManager().ThreadFrameMaintenance();
    }

    if (gPreloadManagerHooks.detachLoadingThread != nullptr)
        gPreloadManagerHooks.detachLoadingThread();
}

PreloadManagerOperation* PreloadManager::TakeHighestPriority()
{
    AutoLock lock(m_QueueMutex);
    if (m_Waiting.empty())
        return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < m_Waiting.size(); ++i)
    {
        // The strict comparison favours the older operation on a tie: with priorities 1, 3, 3 the
        // one at index 1 is taken.
        if (m_Waiting[i]->GetPriority() > m_Waiting[best]->GetPriority())
            best = i;
    }
    PreloadManagerOperation* const operation = m_Waiting[best];
    m_Waiting.erase(m_Waiting.begin() + best);
    // Both lists change under one lock, so IsLoadingOrQueued cannot catch the operation in neither
    // of them.
    m_Integrating.push_back(operation);
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* const operation = TakeHighestPriority();
    if (operation == nullptr)
        return;
    operation->Perform();
    // Asked before the state changes: once it is kPerformed, the main thread may complete and
    // release the operation, which must not be touched after that.
    const bool canPerformWhileLoading = operation->CanPerformWhileObjectsLoading();
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!canPerformWhileLoading)
        m_IntegrationSemaphore.WaitForSignal();
}

void PreloadManager::StartThreadIfNeeded(const bool force)
{
    // Forced completion comes from Stop, which must not have the thread started again under it.
    if (force || m_Thread.IsRunning())
        return;
    {
        AutoLock lock(m_QueueMutex);
        if (m_Waiting.empty())
            return;
    }
    // Clears the request a previous Stop left behind; otherwise the new thread would quit at its
    // first wake-up.
    m_StopRequested.store(false, std::memory_order_seq_cst);
    m_Thread.Run(&PreloadManager::RunThread, this, kLoadingThreadStackSize);
}

PreloadManagerOperation* PreloadManager::PeekIntegrationHead()
{
    AutoLock lock(m_QueueMutex);
    // Operations are integrated in the order they were taken for loading, so an unfinished one at
    // the front holds back the rest.
    return m_Integrating.empty() ? nullptr : m_Integrating[0];
}

void PreloadManager::RemoveIntegrationHead()
{
    AutoLock lock(m_QueueMutex);
    if (!m_Integrating.empty())
        m_Integrating.erase(m_Integrating.begin());
}

bool PreloadManager::UpdatePreloadingSingleStep(const int flags, const int timeLimitMs)
{
    StartThreadIfNeeded((flags & kForceCompletion) != 0);
    if (gPreloadManagerHooks.prepareIntegrationStep != nullptr)
        gPreloadManagerHooks.prepareIntegrationStep((flags & kForceCompletion) != 0);
    if (gPreloadManagerHooks.advanceGeneratedAssets != nullptr)
        gPreloadManagerHooks.advanceGeneratedAssets((flags & kForceCompletion) != 0);

    PreloadManagerOperation* const operation = PeekIntegrationHead();
    if (operation == nullptr)
        return false;

    // Read before integrating, on purpose. If it were read afterwards, the loading thread could
    // push its last records and finish in between, and the operation would be removed with records
    // still queued.
    const int32_t state = operation->GetState();
    // Also called while Perform is still running, so that objects integrate during the read.
    if (!operation->IntegrateTimeSliced(timeLimitMs))
        return false;
    if (state != PreloadManagerOperation::kPerformed)
        return false;
    // An operation that holds back scene activation stays at the front, fully integrated, unless
    // the caller is waiting for completion.
    if ((flags & (kForceCompletion | kWaitForAll)) == 0 && !operation->GetAllowSceneActivation())
        return false;

    RemoveIntegrationHead();
    operation->IntegrateMainThread();
    // Counterpart of the wait in ProcessSingleOperation: the loading thread goes on only now that
    // the integration is done.
    if (!operation->CanPerformWhileObjectsLoading())
        m_IntegrationSemaphore.Signal();
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCompletionCallback();
    // Gives up the queue's reference, possibly the last one, so the operation is not used after
    // this.
    operation->Release();
    return true;
}

int PreloadManager::GetIntegrationBudgetMs(const int32_t threadPriority)
{
    switch (threadPriority)
    {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 10;
    case 3:
        return 4;
    case 4:
        return 50;
    default:
        return 4;
    }
}

void PreloadManager::UpdatePreloading()
{
    // One operation that must complete next frame makes this call finish everything in both lists,
    // whatever the time budget.
    bool mustComplete = false;
    {
        AutoLock lock(m_QueueMutex);
        for (const PreloadManagerOperation* operation : m_Waiting)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (const PreloadManagerOperation* operation : m_Integrating)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int budget = GetIntegrationBudgetMs(GetThreadPriority());
    const uint64_t start = GetMachAbsoluteTime();
    int remaining = budget;
    // With a budget of 10 ms, a first step of 7 ms leaves 3 for the next; at 10 or more the loop
    // ends. At least one step runs in each call, and none is interrupted when it overruns.
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        const uint64_t elapsedMs = MachTicksToNanoseconds(GetMachAbsoluteTime() - start) / 1000000;
        remaining = budget - static_cast<int>(elapsedMs);
        if (remaining < 1)
            break;
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    AutoLock lock(m_QueueMutex);
    return !m_Waiting.empty() || !m_Integrating.empty();
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int32_t priority = GetThreadPriority();
    SetThreadPriority(Thread::kHighPriority);
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(kWaitForAll, INT_MAX);
        sched_yield();
        // Yielding and sleeping leave the processor to the loading thread, whose progress this
        // loop depends on.
        Thread::Sleep(kWaitForAllPollSeconds);
    }
    // Puts back the priority that was raised for the wait.
    SetThreadPriority(priority);
}

void PreloadManager::Stop()
{
    // The quit request comes first so that the wake-up ends the thread
    // instead of starting the next waiting operation.
    m_StopRequested.store(true, std::memory_order_seq_cst);
    m_WorkSemaphore.Signal();

    if (!m_SkipDrain)
    {
        // Integration has to go on while the thread winds down: it may be blocked until its last
        // operation is integrated, and only the step below sends that signal.
        while (m_Thread.IsRunning() || PeekIntegrationHead() != nullptr)
        {
            UpdatePreloadingSingleStep(kForceCompletion, INT_MAX);
            if (m_Thread.IsRunning() || PeekIntegrationHead() != nullptr)
                Thread::Sleep(kDrainPollSeconds);
        }
    }

    m_Thread.WaitForExit(true);
    // Discards signals left from operations that were not started, so they do not wake a later
    // thread for nothing.
    m_WorkSemaphore.Reset();

    AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Waiting)
    {
        // These operations were not performed, so their callbacks are cancelled before the queue's
        // reference is dropped.
        operation->CancelCompletionCallback();
        operation->Release();
    }
    m_Waiting.clear_dealloc();
}

PreloadManager& GetPreloadManager()
{
    // Created on first use without a lock, so the first call must not race with another.
    if (gPreloadManager == nullptr)
        gPreloadManager = NewWithLabel<PreloadManager>(MemoryLabel::Serialization);
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

void ReleasePreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    // The destructor runs Stop, which can still integrate operations. The global is cleared only
    // afterwards, so GetPreloadManager answers this same manager during that time instead of
    // creating a second one.
    DeleteWithLabel(gPreloadManager, MemoryLabel::Serialization);
    gPreloadManager = nullptr;
}
