#include "Platform/ManagedRuntime/ManagedClassConstructor.h"

void ManagedClassConstructor::RunSlow()
{
    // One thread runs the body; the others wait for it. Managed code runs on
    // the main thread, so the wait is the rare case.
    if (m_Owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    while (m_Running.exchange(true, std::memory_order_acquire))
    {
        if (m_Done.load(std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
    if (!m_Done.load(std::memory_order_relaxed))
    {
        struct Release
        {
            ManagedClassConstructor& owner;
            ~Release()
            {
                owner.m_Owner.store(std::thread::id(), std::memory_order_relaxed);
                owner.m_Running.store(false, std::memory_order_release);
            }
        } release{*this};
        m_Owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_Body();
        m_Done.store(true, std::memory_order_release);
        return;
    }
    m_Running.store(false, std::memory_order_release);
}
