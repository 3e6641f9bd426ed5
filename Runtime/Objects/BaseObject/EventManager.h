#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Objects/BaseObject/Object.h"

// One listener of an object; the list is newest first.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};
static_assert(sizeof(EventEntry) == 24);

// The pool of event entries ("EventManager"): 24-byte blocks in 4096-byte
// bubbles. Main thread only.
class EventManager
{
public:
    static constexpr int kBubbleSize = 4096;

    EventManager();

    EventEntry* Allocate();
    void Deallocate(EventEntry* entry);
    size_t GetAllocatedCount() const { return m_AllocatedCount; }
    size_t GetBubbleCount() const { return m_Pool.GetBubbleCount(); }

private:
    MemoryPool m_Pool;
    size_t m_AllocatedCount;
};

// The pool; null outside the init and cleanup passes.
EventManager* GetEventManager();
// Registers the pool's holder: created by the init pass, destroyed (with all
// bubbles) by the cleanup pass.
void RegisterEventManagerInitCleanup();
