#pragma once

#include <cstdint>

// The main thread's run loop: the main dispatch queue, requests performed on
// the next turn, and the display links that fire on the display's 60 Hz
// ticks. Main thread only.
//
// Time is either virtual (each tick advances the media time by exactly 1/60 s,
// so runs repeat) or the monotonic clock, where a tick waits for its moment.
// Virtual ticks can be paced as well (window runs): each waits for its
// moment on the monotonic clock, but the media time stays the tick's.

using RunLoopTask = void (*)(void* userData);

// dispatch_async on the main queue: runs in a later turn, in queue order.
void DispatchMainAsync(RunLoopTask task, void* userData);
// performSelector:afterDelay:0: runs in the next turn, after the main queue.
void PerformOnNextTurn(RunLoopTask task, void* userData);
// cancelPreviousPerformRequestsWithTarget: the next-turn requests of this
// task and user data that have not run yet are dropped.
void CancelPerformOnNextTurn(RunLoopTask task, const void* userData);
// One turn: the main-queue tasks and next-turn requests that were queued
// before the turn began (those they queue wait for the next one). Answers how
// many ran.
int RunLoopRunOneTurn();
// Whether any task waits for a turn.
bool RunLoopHasPendingTasks();

// Lets pending input sources run once without waiting (acceptInputForMode:
// beforeDate: with a past date): the installed input pump, if any.
using RunLoopInputPump = void (*)();
void SetRunLoopInputPump(RunLoopInputPump pump);
void RunLoopAcceptInput();

// Seconds of media time (CACurrentMediaTime).
double CACurrentMediaTime();
void SetRunLoopVirtualTime(bool virtualTime);
bool IsRunLoopVirtualTime();
// Virtual ticks wait for their moment, counted from the next tick.
void SetRunLoopTickPacing(bool paced);
// Display ticks since start; tick n falls at n / 60 seconds.
int64_t GetDisplayTickCount();
constexpr int kDisplayRefreshRate = 60;

// A display link: calls its target on every frameInterval-th tick while it is
// added to the run loop and not paused.
class CADisplayLink
{
public:
    using Target = void (*)(void* userData);

    static CADisplayLink* Create(Target target, void* userData);
    // Removes it from the run loop and frees it.
    void Invalidate();

    void AddToRunLoop();
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    // Media time of the tick that fired last.
    double GetTimestamp() const { return m_Timestamp; }

    // Called by the run loop on each tick; true when the target was called.
    bool OnDisplayTick(int64_t tick, double time);

    // Use Create.
    CADisplayLink(Target target, void* userData);

private:
    Target m_Target;
    void* m_UserData;
    int m_FrameInterval;
    bool m_Paused;
    bool m_Added;
    double m_Timestamp;
};

// Advances to the next display tick (waiting for it unless time is virtual),
// then fires the display links due on it. Answers how many fired.
int RunLoopAdvanceDisplayTick();
// Drops every queued task and display link and rewinds time (tests, exit).
void ResetRunLoop();
