#pragma once

#include <atomic>
#include <thread>

// A class's static constructor, run once before the first use of the class.
// Static members of classes that have one call EnsureRun on every access.
// An exception from the body propagates, and the next access tries again.
// Accesses from inside the body (on its thread) return at once, as in the
// managed runtime.
class ManagedClassConstructor
{
public:
    explicit constexpr ManagedClassConstructor(void (*body)()) : m_Body(body) {}

    void EnsureRun()
    {
        if (__builtin_expect(!m_Done.load(std::memory_order_acquire), 0))
            RunSlow();
    }

private:
    void RunSlow();

    void (*m_Body)();
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Running{false};
    std::atomic<std::thread::id> m_Owner{};
};
