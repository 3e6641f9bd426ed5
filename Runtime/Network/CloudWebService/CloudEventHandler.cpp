/*
 * Gathers queued events into blocks and flushes a block when it reaches its event limit, its timer
 * runs out, an event asks for it, or the handler stops or pauses with a flush. QueueEvent copies
 * events into the open batch under a lock; AddEventsJob later moves them into the current block,
 * and FlushBlock saves that block and tells the listener. While the handler runs, the blocks and
 * m_Current belong to the jobs, which rely on running one after another in the order scheduled.
 * State, timer flag and tokens cross threads as atomics.
 */
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Network/CloudWebService/CloudClock.h"
#include "Runtime/Network/CloudWebService/ICloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/IDataProducerListener.h"

namespace DerozEngine::CloudWebService
{
namespace
{
constexpr uint64_t kTokenSlotMask = 0xffff;

// Tells successive uses of one slot apart: the first event's time sits in the high half and the
// slot in the low 16 bits, so time 5 in slot 2 gives 0x0000000500000002.
uint64_t TimerToken(const EventBlock& block)
{
    return (static_cast<uint64_t>(block.firstEventTime) << 32) | block.index;
}

// The stop's flush handed to the job thread, and its completion.
struct StopFlush
{
    CloudEventHandler* handler;
    std::atomic<bool> done{false};
};
} // namespace

// The queued events' texts (each text followed by its group) packed in one
// buffer, copied on the main thread, so that the job thread neither holds
// nor frees the events.
struct CloudEventHandler::EventBatch
{
    // No offsets are kept: AddEventsJob finds the texts by adding up the sizes, so entries and
    // texts must stay in the same order.
    struct Entry
    {
        size_t textSize;
        size_t groupSize;
        uint32_t flags;
    };

    explicit EventBatch(CloudEventHandler* owner) : handler(owner) {}

    void Add(const CloudEvent& event)
    {
        const std::string_view text = event.Text();
        const std::string_view group = event.Group();
        const size_t offset = texts.size();
        const size_t size = offset + text.size() + group.size();
        if (size > texts.capacity())
            texts.reserve(size > 2 * texts.capacity() ? size : 2 * texts.capacity());
        texts.resize_uninitialized(size);
        if (!text.empty())
            std::memcpy(texts.data() + offset, text.data(), text.size());
        if (!group.empty())
            std::memcpy(texts.data() + offset + text.size(), group.data(), group.size());
        entries.push_back(Entry{text.size(), group.size(), event.flags});
    }

    CloudEventHandler* handler;
    dynamic_array<char> texts{MemoryLabel::CloudService};
    dynamic_array<Entry> entries{MemoryLabel::CloudService};
};

CloudEventHandler::CloudEventHandler()
{
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        // FlushBlock compares the index with m_Current and timer tokens carry it, so it must equal
        // the block's place in the array.
        m_Blocks[i].index = static_cast<uint16_t>(i);
        m_Blocks[i].owner = this;
    }
}

bool CloudEventHandler::Initialize(const std::string_view archiveFolder, ICloudJobScheduler* const scheduler)
{
    if (GetState() != kUninitialized)
        return false;
    m_Current = kNoBlock;
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        m_Blocks[i].Reset();
        m_Blocks[i].archiveFolder = EngineString(archiveFolder);
    }
    m_Scheduler = scheduler;
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Shutdown()
{
    if (GetState() == kUninitialized)
        return false;
    // Changes the state only and flushes nothing; Stop has to come first for the current block to
    // be saved.
    m_State.store(kUninitialized, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Start(const std::string_view sessionInfo, const uint32_t eventsPerBlock,
                              const uint32_t flushIntervalSeconds)
{
    const uint32_t state = GetState();
    if (state == kUninitialized)
        return false;
    // Already running, the handler ignores the new session info and limits.
    if (state == kRunning)
        return true;
    {
        AutoLock lock(m_SessionLock);
        m_SessionInfo = EngineString(sessionInfo);
    }
    m_EventsPerBlock = eventsPerBlock;
    m_FlushIntervalSeconds = flushIntervalSeconds;
    // Resumed from a pause, the current block's timer stays armed and runs
    // its interval again: cleared, the block (armed once) would wait for its
    // limit however long that takes.
    if (state == kStopped)
    {
        DisarmTimer();
        m_ArmedToken.store(0, std::memory_order_relaxed);
    }
    // Forgetting the seen token makes UpdateFlushTimer take a still armed one as new and restart
    // its interval.
    m_LastSeenToken = 0;
    m_TimerStart = 0;
    m_State.store(kRunning, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Pause(const bool flush)
{
    uint32_t expected = kRunning;
    if (!m_State.compare_exchange_strong(expected, kPaused, std::memory_order_acq_rel))
        return false;
    if (flush && m_Scheduler != nullptr)
        ScheduleOrderedJob(&PauseFlushJob, this);
    return true;
}

bool CloudEventHandler::Stop()
{
    const uint32_t state = GetState();
    if (state != kRunning && state != kPaused)
        return false;
    m_State.store(kStopped, std::memory_order_release);
    DisarmTimer();

    // The flush runs on the job thread, after the jobs queued before it, so
    // that no job changes the block at the same time.
    StopFlush stop{this};
    if (m_Scheduler != nullptr && ScheduleOrderedJob(&StopFlushJob, &stop))
    {
        stop.done.wait(false, std::memory_order_acquire);
        return true;
    }
    // With no job to do it, the block is flushed here, but only when no batch is pending: a
    // pending one still changes the block, and its last event flushes it.
    if (m_PendingBatches.load(std::memory_order_acquire) == 0 && m_Current != kNoBlock)
        FlushBlock(m_Blocks[m_Current]);
    return true;
}

bool CloudEventHandler::ScheduleOrderedJob(JobFunc* const function, void* const userData)
{
    // Closing the open batch keeps the order: events queued from now on go to a new batch, whose
    // job comes after this one. With A queued, then a flush, then B, the flush covers A and not B.
    // The callers check m_Scheduler for null.
    AutoLock lock(m_BatchLock);
    m_OpenBatch = nullptr;
    return m_Scheduler->ScheduleJob(function, userData);
}

bool CloudEventHandler::QueueEvent(CloudEvent* const event)
{
    if (event == nullptr || !IsActive() || m_Scheduler == nullptr)
        return false;
    AutoLock lock(m_BatchLock);
    if (m_OpenBatch == nullptr)
    {
        EventBatch* const batch = NewWithLabel<EventBatch>(MemoryLabel::CloudService, this);
        if (batch == nullptr)
            return false;
        // Scheduled while still empty, so that one job serves the events added until the batch is
        // closed. AddEventsJob takes the same lock before reading, so even a job that starts at
        // once waits until this event is in.
        if (!m_Scheduler->ScheduleJob(&AddEventsJob, batch))
        {
            DeleteWithLabel(batch, MemoryLabel::CloudService);
            return false;
        }
        m_OpenBatch = batch;
        m_PendingBatches.fetch_add(1, std::memory_order_acq_rel);
    }
    // The texts are copied and no reference is taken or dropped, so the caller keeps its own.
    event->owner = this;
    m_OpenBatch->Add(*event);
    return true;
}

void CloudEventHandler::AddEventsJob(void* const userData)
{
    EventBatch* const batch = static_cast<EventBatch*>(userData);
    CloudEventHandler& handler = *batch->handler;
    {
        // Once closed, the batch gets no more events and is read without the lock. A newer batch
        // may be open by now, after ScheduleOrderedJob, and must stay open.
        AutoLock lock(handler.m_BatchLock);
        if (handler.m_OpenBatch == batch)
            handler.m_OpenBatch = nullptr;
    }
    const char* texts = batch->texts.data();
    const size_t count = batch->entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        const EventBatch::Entry& entry = batch->entries[i];
        const std::string_view text(texts, entry.textSize);
        const std::string_view group(texts + entry.textSize, entry.groupSize);
        texts += entry.textSize + entry.groupSize;
        // With two batches pending, the final event of the first is not the last one; it needs to
        // end the only pending batch.
        const bool last = i + 1 == count && handler.m_PendingBatches.load(std::memory_order_acquire) == 1;
        handler.AddEvent(text, group, entry.flags, last);
    }
    // Counted down after the events are in, so that Stop does not read zero while this job still
    // fills the block.
    handler.m_PendingBatches.fetch_sub(1, std::memory_order_acq_rel);
    DeleteWithLabel(batch, MemoryLabel::CloudService);
}

// Takes the lowest free slot; with none free m_Current is kNoBlock, so the next event tries again.
EventBlock* CloudEventHandler::AcquireBlock()
{
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        EventBlock& block = m_Blocks[i];
        if (block.inUse)
            continue;
        block.inUse = true;
        {
            AutoLock lock(m_SessionLock);
            block.sessionInfo = m_SessionInfo;
        }
        m_Current = i;
        return &block;
    }
    m_Current = kNoBlock;
    return nullptr;
}

bool CloudEventHandler::AddEvent(const std::string_view text, const std::string_view group, const uint32_t flags,
                                 const bool last)
{
    EventBlock* block = m_Current != kNoBlock ? &m_Blocks[m_Current] : AcquireBlock();
    if (block == nullptr)
        return false;

    // The first group to arrive names the block, and a different one flushes it and starts
    // another. An event without a group joins whatever block is current.
    if (!group.empty())
    {
        if (!block->group.empty() && block->group != group)
        {
            FlushBlock(*block);
            block = AcquireBlock();
            if (block == nullptr)
                return false;
            block->group = group;
        }
        else if (block->group.empty())
            block->group = group;
    }

    block->Add(text, flags);

    bool flushNow = false;
    if (IsActive())
    {
        // FlushBlock saves a dirty block itself, so the save flag counts only without a flush.
        flushNow = (flags & kCloudEventFlushImmediately) != 0;
        if (!flushNow && (flags & kCloudEventSaveImmediately) != 0)
        {
            // Every save of a block still being filled is told, so that the
            // archive scan never takes (and sends) a block still growing.
            if (block->Save() && m_Listener != nullptr)
                m_Listener->OnBlockOpened(*block);
        }
        // Armed once per block, so later events do not put the flush off. The token is stored
        // before the armed flag because UpdateFlushTimer reads it after seeing the flag.
        if (!flushNow && !block->timerArmed)
        {
            m_ArmedToken.store(TimerToken(*block), std::memory_order_release);
            block->timerArmed = true;
            block->timerFired = false;
            m_TimerArmed.store(1, std::memory_order_release);
        }
    }
    else
    {
        // Stopped while jobs were queued: the last event saves the block.
        flushNow = last;
    }

    // With a limit of 3 the third event flushes the block; a limit of 0 flushes at each event.
    if (flushNow || block->events.Size() >= m_EventsPerBlock)
        FlushBlock(*block);
    return true;
}

void CloudEventHandler::FlushBlock(EventBlock& block)
{
    DisarmTimer();
    if (m_Current == block.index)
        m_Current = kNoBlock;
    block.timerArmed = false;
    block.timerFired = false;
    if (block.dirty)
        block.Save();
    if (IsActive() && m_Listener != nullptr)
        m_Listener->OnBlockReady(block);
    // Read after the listener's call, so that a hold set during the call keeps the block's
    // contents.
    if (!block.heldByDispatcher)
        block.Reset();
}

void CloudEventHandler::UpdateFlushTimer()
{
    if (GetState() != kRunning || m_TimerArmed.load(std::memory_order_acquire) == 0)
        return;
    const double now = CloudSecondsSinceStartup();
    const uint64_t token = m_ArmedToken.load(std::memory_order_acquire);
    if (token != m_LastSeenToken)
    {
        m_LastSeenToken = token;
        m_TimerStart = now;
    }
    // Whole seconds count: with an interval of 30, a wait of 29.9 truncates to 29 and goes on, and
    // 30.0 fires.
    if (static_cast<int64_t>(now - m_TimerStart) < static_cast<int64_t>(m_FlushIntervalSeconds))
        return;
    uint32_t armed = 1;
    if (!m_TimerArmed.compare_exchange_strong(armed, 0, std::memory_order_acq_rel))
        return;
    // Kept apart from m_ArmedToken, which a new block may overwrite before the job runs.
    m_FiredToken.store(token, std::memory_order_release);
    if (m_Scheduler != nullptr)
        ScheduleOrderedJob(&TimerFlushJob, this);
}

void CloudEventHandler::TimerFlushJob(void* const userData)
{
    CloudEventHandler& handler = *static_cast<CloudEventHandler*>(userData);
    const uint64_t token = handler.m_FiredToken.load(std::memory_order_acquire);
    const uint64_t slot = token & kTokenSlotMask;
    if (slot >= kBlockCount || !handler.IsActive())
        return;
    // A token of time 5 in slot 2 that finds the slot refilled at time 9 flushes nothing.
    EventBlock& block = handler.m_Blocks[slot];
    // The block's timer may have been re-armed for a later block in the slot.
    if (!block.timerArmed || TimerToken(block) != token)
        return;
    block.timerFired = true;
    handler.FlushBlock(block);
}

void CloudEventHandler::PauseFlushJob(void* const userData)
{
    CloudEventHandler& handler = *static_cast<CloudEventHandler*>(userData);
    if (handler.m_Current == kNoBlock)
        return;
    handler.DisarmTimer();
    handler.FlushBlock(handler.m_Blocks[handler.m_Current]);
}

void CloudEventHandler::StopFlushJob(void* const userData)
{
    StopFlush& stop = *static_cast<StopFlush*>(userData);
    CloudEventHandler& handler = *stop.handler;
    // The last queued event may have flushed the block already; completion is reported either way.
    if (handler.m_Current != kNoBlock)
        handler.FlushBlock(handler.m_Blocks[handler.m_Current]);
    stop.done.store(true, std::memory_order_release);
    stop.done.notify_one();
}
} // namespace DerozEngine::CloudWebService
