/*
 * Slow paths of the lock: after its first compare-and-swap fails, Lock comes here, spins for up to
 * kSpinCount rounds, then sleeps on m_State until Unlock finds the waiters value and calls
 * WakeOne.
 */
#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr int kSpinCount = 100;
} // namespace

void AllocatorMutex::LockContended()
{
    for (int spin = 0; spin < kSpinCount; ++spin)
    {
        // Set anew each round, because a failed exchange overwrites it with the value it saw.
        int expected = kUnlocked;
        if (m_State.load(std::memory_order_relaxed) == kUnlocked &&
            m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        __builtin_ia32_pause();
    }
    // From here on the word says there may be sleepers, so the unlocking
    // thread wakes one.
    while (m_State.exchange(kLockedWithWaiters, std::memory_order_acquire) != kUnlocked)
        syscall(SYS_futex, reinterpret_cast<int*>(&m_State), FUTEX_WAIT_PRIVATE, kLockedWithWaiters, nullptr, nullptr,
                0);
}

void AllocatorMutex::WakeOne()
{
    syscall(SYS_futex, reinterpret_cast<int*>(&m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
