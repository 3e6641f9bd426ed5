#pragma once

#include <atomic>
#include <cstdint>
#include <sys/single_threaded.h>

// Recursive lock for the heap allocators' hot paths. An uncontended lock or
// unlock is one atomic operation, inline; a contended one spins briefly and
// then sleeps on the lock word, so a holder that sleeps (a big-block probe)
// does not keep waiters busy. While the process has only ever had one thread
// (the C library's own flag, which never goes back to true), no other thread
// can hold or wait for the lock and the word is written without a locked
// instruction; thread creation orders those writes before the new thread.
class AllocatorMutex
{
public:
    AllocatorMutex() = default;
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentThreadToken();
        // Only this thread can have stored its own token.
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        int expected = kUnlocked;
        if (__libc_single_threaded)
            m_State.store(kLocked, std::memory_order_relaxed);
        else if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
            LockContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        if (__libc_single_threaded)
        {
            m_State.store(kUnlocked, std::memory_order_relaxed);
            return;
        }
        if (m_State.exchange(kUnlocked, std::memory_order_release) == kLockedWithWaiters)
            WakeOne();
    }

private:
    static constexpr int kUnlocked = 0;
    static constexpr int kLocked = 1;
    static constexpr int kLockedWithWaiters = 2;

    static uintptr_t CurrentThreadToken()
    {
        static thread_local char token;
        return reinterpret_cast<uintptr_t>(&token);
    }

    void LockContended();
    void WakeOne();

    std::atomic<int> m_State{kUnlocked};
    std::atomic<uintptr_t> m_Owner{0};
    // Written only by the owner.
    int m_Depth = 0;
};
