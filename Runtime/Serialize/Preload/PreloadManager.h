#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

// An operation of the loading thread: performed there (reading files,
// creating objects), then integrated on the main thread in time slices and
// completed. State moves 0 (waiting) -> 1 (performed, loading thread) -> 2
// (done, main thread); each change is published after a full barrier, and
// IsDone may be read on any thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State : int32_t
    {
        kWaiting = 0,
        kPerformed = 1,
        kDone = 2,
    };

    PreloadManagerOperation() = default;

    bool IsDone() const override { return GetState() == kDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    int32_t GetPriority() const override { return m_Priority; }
    void SetPriority(const int32_t priority) override { m_Priority = priority; }

    // Main thread, once the integration queue reaches the operation; true
    // when nothing is left to integrate.
    virtual bool IntegrateTimeSliced(int timeLimitMs)
    {
        (void)timeLimitMs;
        return true;
    }
    // The final main-thread step.
    virtual void IntegrateMainThread() {}
    // True makes the next frame finish every queued operation.
    virtual bool MustCompleteNextFrame() const { return false; }
    // False keeps the loading thread from taking the next operation until
    // the main thread has integrated this one.
    virtual bool CanPerformWhileObjectsLoading() const { return true; }

    int32_t GetState() const { return m_State.load(std::memory_order_seq_cst); }
    void SetState(const State state) { m_State.store(state, std::memory_order_seq_cst); }

protected:
    // Written by the loading thread while it performs, read by anyone.
    std::atomic<float> m_Progress{0.0f};

private:
    std::atomic<int32_t> m_State{kWaiting};
    int32_t m_Priority = 0;
};

// What the preload manager needs of the layers above, installed at start-up;
// unset entries are skipped.
struct PreloadManagerHooks
{
    // Before each integration step: the graphics device takes the current
    // quality level's asynchronous upload settings; forced while stopping.
    void (*prepareIntegrationStep)(bool forced);
    // The loading thread joins the scripting runtime while it runs.
    void (*attachLoadingThread)();
    void (*detachLoadingThread)();
    // Before each integration step, after the upload settings: generated
    // assets still in work are advanced; forced while stopping.
    void (*advanceGeneratedAssets)(bool forced);
};
void SetPreloadManagerHooks(const PreloadManagerHooks& hooks);
const PreloadManagerHooks& GetPreloadManagerHooks();

// The loading thread "DerozPreload" and its two queues. Operations wait in
// arrival order; the thread takes the one with the highest priority (the
// first of equals), performs it and leaves it in the integration queue, which
// the main thread works off in the order the thread took them, within a
// per-frame budget set by the thread priority.
//
// Threads: the loading thread performs; the main thread adds, integrates,
// waits and stops. The queue mutex guards both queues; Perform and the
// integration steps run outside it.
class PreloadManager
{
public:
    // Step flags.
    static constexpr int kForceCompletion = 1;
    static constexpr int kWaitForAll = 2;

    PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;
    // Stops first.
    ~PreloadManager();

    // Takes a reference of its own; the caller keeps its reference.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame: integrates within the budget, or finishes every queued
    // operation when one must complete next frame.
    void UpdatePreloading();
    // Blocks the main thread until both queues are empty.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Whether an operation was completed.
    bool UpdatePreloadingSingleStep(int flags, int timeLimitMs);
    // Drains the integration queue (unless skip-drain is set), stops the
    // thread, then drops the waiting operations: only their cleanup runs.
    void Stop();

    // The per-frame integration budget of a thread priority, in ms.
    static int GetIntegrationBudgetMs(int32_t threadPriority);

    // The thread priority is the background-loading priority.
    int32_t GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(const int32_t priority) { m_Thread.SetPriority(priority); }
    void SetSkipDrain(const bool skip) { m_SkipDrain = skip; }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* RunThread(void* userData);
    void Run();
    void ProcessSingleOperation();
    PreloadManagerOperation* TakeHighestPriority();
    void StartThreadIfNeeded(bool force);
    PreloadManagerOperation* PeekIntegrationHead();
    void RemoveIntegrationHead();

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_Waiting;
    dynamic_array<PreloadManagerOperation*> m_Integrating;
    std::atomic<bool> m_StopRequested{false};
    bool m_SkipDrain = false;
};

// The process-wide manager, created on the first call.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Stops the manager when one exists, without destroying it.
void StopPreloadManager();
// Stops and destroys it.
void ReleasePreloadManager();
