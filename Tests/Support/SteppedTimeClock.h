#pragma once

#include "Runtime/Player/Time/TimeManager.h"

// A clock the test steps, driving a time manager: Start routes the manager to
// it at a given second, resets the manager and runs the reset's counting
// frame; Advance moves the clock on and runs the manager's frame. The
// manager's clock is a plain function, so one stepped clock runs at a time.
class SteppedTimeClock
{
public:
    SteppedTimeClock() = default;
    SteppedTimeClock(const SteppedTimeClock&) = delete;
    SteppedTimeClock& operator=(const SteppedTimeClock&) = delete;

    void Start(TimeManager& time, const double seconds = 100.0)
    {
        s_Seconds = seconds;
        m_Time = &time;
        time.SetClock(&Read);
        time.ResetTime(true);
        time.Update();
    }

    void Advance(const double seconds)
    {
        s_Seconds += seconds;
        m_Time->Update();
    }

private:
    static double Read() { return s_Seconds; }

    static inline double s_Seconds = 0.0;
    TimeManager* m_Time = nullptr;
};
