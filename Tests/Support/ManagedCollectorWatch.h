#pragma once

#include <cstring>

#include "Platform/ManagedRuntime/ManagedGC.h"

// Tells whether the collector reclaimed an object: a disappearing link that
// the collector clears when it frees the object. The link holds the hidden
// (complemented) address, so the watch itself keeps nothing alive.
class ManagedCollectorWatch
{
public:
    explicit ManagedCollectorWatch(const void* object)
    {
        void* const base = GC_base(const_cast<void*>(object));
        if (base == nullptr)
            return;
        m_Link = reinterpret_cast<void*>(GC_HIDE_POINTER(base));
        GC_general_register_disappearing_link(&m_Link, base);
    }
    ~ManagedCollectorWatch()
    {
        if (m_Link != nullptr)
            GC_unregister_disappearing_link(&m_Link);
    }
    ManagedCollectorWatch(const ManagedCollectorWatch&) = delete;
    ManagedCollectorWatch& operator=(const ManagedCollectorWatch&) = delete;

    bool WasCollected() const { return m_Link == nullptr; }

private:
    void* m_Link = nullptr;
};

// Full collections with a cleared stack below the caller's frame, so that
// stale slots of earlier calls keep nothing alive. Without the address checks
// here: their redzones around the scratch array would keep old slots unwritten.
__attribute__((noinline, no_sanitize("address"))) inline void ManagedCollectWithClearStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof(scratch));
    GC_gcollect();
    GC_gcollect();
}
