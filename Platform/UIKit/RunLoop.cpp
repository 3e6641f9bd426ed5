/*
 * Keeps one process-wide run loop state: two task lists, the display links and a tick counter from
 * which media time is derived. A turn runs the tasks already waiting; separately, a display tick
 * advances the counter, sleeps until the tick is due when time is real or paced, and calls the
 * links. Tasks and link targets may call back into these functions while a list is being walked,
 * so the walks use indexes and tolerate changes to the lists. Nothing is locked, so all calls
 * belong on one thread.
 */
#include "Platform/UIKit/RunLoop.h"

#include <time.h>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
struct QueuedRunLoopTask
{
    RunLoopTask task;
    void* userData;
};

struct RunLoopState
{
    dynamic_array<QueuedRunLoopTask> mainQueue{MemoryLabel::MessageLoop};
    dynamic_array<QueuedRunLoopTask> nextTurn{MemoryLabel::MessageLoop};
    dynamic_array<CADisplayLink*> displayLinks{MemoryLabel::MessageLoop};
    RunLoopInputPump inputPump = nullptr;
    bool virtualTime = true;
    bool paced = false;
    // Both clocks build on this: virtual media time is tick / 60, and a real-time start is
    // backdated by the same amount.
    int64_t tick = 0;
    // Monotonic seconds at tick 0 of a real-time or paced run.
    double realStart = -1.0;
};

RunLoopState& GetRunLoopState()
{
    static RunLoopState state;
    return state;
}

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the first count tasks of the list, then removes them; tasks queued
// meanwhile stay for the next turn.
int RunQueuedRunLoopTasks(dynamic_array<QueuedRunLoopTask>& list, const size_t count)
{
    int ran = 0;
    // The index stays valid when a task appends to this list and its storage moves, which is also
    // why the entry is copied before its task is called.
    for (size_t i = 0; i < count; ++i)
    {
        // Cancelled requests stay in place without a task.
        const QueuedRunLoopTask entry = list[i];
        if (entry.task == nullptr)
            continue;
        entry.task(entry.userData);
        ++ran;
    }
    // Removal waits until the loop is done, so positions do not shift while tasks run.
    list.erase(list.begin(), list.begin() + count);
    return ran;
}
} // namespace

void DispatchMainAsync(const RunLoopTask task, void* const userData)
{
    GetRunLoopState().mainQueue.push_back(QueuedRunLoopTask{task, userData});
}

void PerformOnNextTurn(const RunLoopTask task, void* const userData)
{
    GetRunLoopState().nextTurn.push_back(QueuedRunLoopTask{task, userData});
}

void CancelPerformOnNextTurn(const RunLoopTask task, const void* const userData)
{
    // Matching entries are blanked, not erased, because a task may cancel while the list is being
    // run. Duplicates of the same pair are all cancelled. A blanked entry still counts as pending
    // until the next turn removes it, but not as a task that ran.
    for (QueuedRunLoopTask& entry : GetRunLoopState().nextTurn)
    {
        if (entry.task == task && entry.userData == userData)
            entry.task = nullptr;
    }
}

int RunLoopRunOneTurn()
{
    RunLoopState& state = GetRunLoopState();
    // Both sizes are taken before any task runs. With two main-queue tasks and one request
    // waiting, a request added by the first task stays for the next turn; a waiting request which
    // that task cancels is skipped in this one.
    const size_t queued = state.mainQueue.size();
    const size_t performs = state.nextTurn.size();
    if (queued == 0 && performs == 0)
        return 0;
    int ran = RunQueuedRunLoopTasks(state.mainQueue, queued);
    ran += RunQueuedRunLoopTasks(state.nextTurn, performs);
    return ran;
}

bool RunLoopHasPendingTasks()
{
    const RunLoopState& state = GetRunLoopState();
    return !state.mainQueue.empty() || !state.nextTurn.empty();
}

void SetRunLoopInputPump(const RunLoopInputPump pump)
{
    GetRunLoopState().inputPump = pump;
}

void RunLoopAcceptInput()
{
    if (const RunLoopInputPump pump = GetRunLoopState().inputPump)
        pump();
}

double CACurrentMediaTime()
{
    const RunLoopState& state = GetRunLoopState();
    // Tick 90 reads as 1.5 s, however long the run really took.
    if (state.virtualTime || state.realStart < 0.0)
        return static_cast<double>(state.tick) / kDisplayRefreshRate;
    return MonotonicSeconds() - state.realStart;
}

void SetRunLoopVirtualTime(const bool virtualTime)
{
    RunLoopState& state = GetRunLoopState();
    state.virtualTime = virtualTime;
    // The start is backdated so that media time does not jump: switching to the monotonic clock at
    // tick 120 places the start 2 s in the past, and the clock goes on from 2.0.
    state.realStart = virtualTime ? -1.0 : MonotonicSeconds() - static_cast<double>(state.tick) / kDisplayRefreshRate;
}

bool IsRunLoopVirtualTime()
{
    return GetRunLoopState().virtualTime;
}

void SetRunLoopTickPacing(const bool paced)
{
    RunLoopState& state = GetRunLoopState();
    state.paced = paced;
    // Clearing the start lets the next tick set a new one, so time spent before pacing began is
    // not made up. In real time the start also defines media time, so it is left alone.
    if (state.virtualTime)
        state.realStart = -1.0;
}

int64_t GetDisplayTickCount()
{
    return GetRunLoopState().tick;
}

CADisplayLink::CADisplayLink(const Target target, void* const userData)
    : m_Target(target), m_UserData(userData), m_FrameInterval(1), m_Paused(false), m_Added(false), m_Timestamp(0.0)
{
}

CADisplayLink* CADisplayLink::Create(const Target target, void* const userData)
{
    return NewWithLabel<CADisplayLink>(MemoryLabel::MessageLoop, target, userData);
}

// The link is deleted here, so the pointer must not be used afterwards, even when its own target
// makes the call.
void CADisplayLink::Invalidate()
{
    dynamic_array<CADisplayLink*>& links = GetRunLoopState().displayLinks;
    for (size_t i = 0; i < links.size(); ++i)
    {
        if (links[i] == this)
        {
            links.erase(links.begin() + i);
            break;
        }
    }
    DeleteWithLabel(this, MemoryLabel::MessageLoop);
}

void CADisplayLink::AddToRunLoop()
{
    if (m_Added)
        return;
    m_Added = true;
    GetRunLoopState().displayLinks.push_back(this);
}

void CADisplayLink::SetFrameInterval(const int interval)
{
    // OnDisplayTick divides by the interval, so it must never be 0.
    m_FrameInterval = interval < 1 ? 1 : interval;
}

bool CADisplayLink::OnDisplayTick(const int64_t tick, const double time)
{
    // The interval counts from tick 0, not from when the link was added: with 4, it fires on ticks
    // 4, 8 and 12.
    if (m_Paused || tick % m_FrameInterval != 0)
        return false;
    m_Timestamp = time;
    // No member is touched after this call, because the target may have invalidated the link.
    m_Target(m_UserData);
    return true;
}

int RunLoopAdvanceDisplayTick()
{
    RunLoopState& state = GetRunLoopState();
    ++state.tick;
    const double due = static_cast<double>(state.tick) / kDisplayRefreshRate;
    if (!state.virtualTime || state.paced)
    {
        // The first waiting tick sets the start so that it is itself due now. Later ticks are
        // measured from that same start, so small sleep errors do not add up, and a late tick
        // skips its wait.
        if (state.realStart < 0.0)
            state.realStart = MonotonicSeconds() - due;
        const double wait = state.realStart + due - MonotonicSeconds();
        if (wait > 0.0)
        {
            timespec pause{};
            pause.tv_sec = static_cast<time_t>(wait);
            // The fraction goes into nanoseconds: 1.25 s becomes 1 s and 250000000 ns.
            pause.tv_nsec = static_cast<long>((wait - static_cast<double>(pause.tv_sec)) * 1e9);
            nanosleep(&pause, nullptr);
        }
    }
    int fired = 0;
    // A target may add or remove links: the list is read again after each
    // call, and a link that removed itself does not make the next one skip.
    dynamic_array<CADisplayLink*>& links = state.displayLinks;
    for (size_t i = 0; i < links.size();)
    {
        CADisplayLink* const link = links[i];
        fired += link->OnDisplayTick(state.tick, due) ? 1 : 0;
        // Only the address is compared, as the link may already be freed. If it is gone from this
        // position, the next link has moved into it and i stays.
        if (i < links.size() && links[i] == link)
            ++i;
    }
    return fired;
}

void ResetRunLoop()
{
    RunLoopState& state = GetRunLoopState();
    // Invalidate takes the link out of this list, which is what ends the loop.
    while (!state.displayLinks.empty())
        state.displayLinks.back()->Invalidate();
    // Release the buffers too: the memory check at shutdown runs after this.
    state.mainQueue = dynamic_array<QueuedRunLoopTask>(MemoryLabel::MessageLoop);
    state.nextTurn = dynamic_array<QueuedRunLoopTask>(MemoryLabel::MessageLoop);
    state.displayLinks = dynamic_array<CADisplayLink*>(MemoryLabel::MessageLoop);
    state.tick = 0;
    state.virtualTime = true;
    state.paced = false;
    state.realStart = -1.0;
}
