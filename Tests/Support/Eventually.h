#pragma once

#include "Runtime/Core/Threads/Thread.h"

// Polls until the condition holds, for threaded tests that wait for another
// thread to reach a state. The bound only keeps a broken build from hanging;
// it is not a measure of speed.
template <class Condition>
bool Eventually(const Condition condition)
{
    for (int attempt = 0; attempt < 30000; ++attempt)
    {
        if (condition())
            return true;
        Thread::Sleep(0.001);
    }
    return condition();
}
