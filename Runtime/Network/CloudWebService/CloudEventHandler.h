#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Network/CloudWebService/EventBlock.h"

namespace DerozEngine::CloudWebService
{
class ICloudJobScheduler;
class IDataProducerListener;

// Collects a service's queued events into four blocks and archives each one
// in its folder when it is flushed: when full, when its timer runs out, when
// an event asks, when paused with a flush, or when stopped. The blocks are
// changed only by jobs on the service's job thread; QueueEvent, Start,
// Pause, Stop and UpdateFlushTimer belong to the main thread.
class CloudEventHandler
{
public:
    enum State : uint32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3,
    };
    static constexpr uint32_t kBlockCount = 4;
    static constexpr uint32_t kNoBlock = kBlockCount;
    static constexpr size_t kCacheLineSize = 64;

    CloudEventHandler();
    CloudEventHandler(const CloudEventHandler&) = delete;
    CloudEventHandler& operator=(const CloudEventHandler&) = delete;

    // Only from the uninitialized state; goes to stopped.
    bool Initialize(std::string_view archiveFolder, ICloudJobScheduler* scheduler);
    // Back to uninitialized, without flushing.
    bool Shutdown();
    bool Start(std::string_view sessionInfo, uint32_t eventsPerBlock, uint32_t flushIntervalSeconds);
    bool Pause(bool flush);
    // Goes to stopped, then has the job thread save the current block after
    // the jobs queued before, and waits for it.
    bool Stop();
    // Only while running or paused: adds the event on the job thread.
    bool QueueEvent(CloudEvent* event);
    // Every frame: flushes the current block once it has waited the flush
    // interval since its first event.
    void UpdateFlushTimer();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    // Job thread (or a test that has drained the jobs).
    EventBlock& GetBlock(const uint32_t index) { return m_Blocks[index]; }
    uint32_t GetCurrentBlockIndex() const { return m_Current; }

    // Job thread: adds the event to the current block; false when dropped
    // (all four blocks in use).
    bool AddEvent(const CloudEvent& event) { return AddEvent(event.Text(), event.Group(), event.flags, false); }
    // Job thread (or the caller's, with no job thread): saves the block,
    // offers it to the listener while running or paused, frees its slot
    // unless the listener holds it.
    void FlushBlock(EventBlock& block);

private:
    struct EventBatch;

    static void AddEventsJob(void* userData);
    static void TimerFlushJob(void* userData);
    static void PauseFlushJob(void* userData);
    static void StopFlushJob(void* userData);

    // Closes the open batch first, so that events queued after run after
    // the job.
    bool ScheduleOrderedJob(JobFunc* function, void* userData);
    EventBlock* AcquireBlock();
    // Last: the last event queued before a stop, which saves the block.
    bool AddEvent(std::string_view text, std::string_view group, uint32_t flags, bool last);
    void DisarmTimer() { m_TimerArmed.store(0, std::memory_order_release); }
    bool IsActive() const
    {
        const uint32_t state = GetState();
        return state == kRunning || state == kPaused;
    }

    std::atomic<uint32_t> m_State{kUninitialized};
    uint32_t m_EventsPerBlock = 0;
    uint32_t m_FlushIntervalSeconds = 0;
    // Written by Start on the main thread while a job may take a block.
    Mutex m_SessionLock;
    EngineString m_SessionInfo;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    EventBlock m_Blocks[kBlockCount];
    uint32_t m_Current = kNoBlock;
    // Events queued one after another go to the job thread in one job: the
    // open batch takes them until its job detaches it or another job of the
    // handler is scheduled. Pending counts the batches queued and not yet
    // added (a batch holds one event at least). Taken by the main thread
    // with every event: kept off the cache lines the job thread reads with
    // every event.
    alignas(kCacheLineSize) Mutex m_BatchLock;
    EventBatch* m_OpenBatch = nullptr;
    std::atomic<int32_t> m_PendingBatches{0};

    // The armed token names the block (slot index in bits 0-15, first-event
    // time in bits 32-63); written by the job thread. The last seen token and
    // the timer start belong to the main thread, the fired token is handed
    // from it to the flush job.
    alignas(kCacheLineSize) std::atomic<uint32_t> m_TimerArmed{0};
    std::atomic<uint64_t> m_ArmedToken{0};
    std::atomic<uint64_t> m_FiredToken{0};
    uint64_t m_LastSeenToken = 0;
    double m_TimerStart = 0;
};
} // namespace DerozEngine::CloudWebService
