#pragma once

#include <cstddef>

#include "Runtime/Objects/BaseObject/Object.h"

// One listener of an object; the list is newest first.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};
static_assert(sizeof(EventEntry) == 24);

// Fixed-size pool of event entries ("EventManager"): 4096-byte bubbles of
// 24-byte blocks. Main thread only.
class EventManager
{
public:
    static constexpr size_t kBubbleSize = 4096;

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    EventEntry* Allocate();
    void Deallocate(EventEntry* entry);
    size_t GetAllocatedCount() const { return m_AllocatedCount; }
    size_t GetBubbleCount() const { return m_BubbleCount; }

private:
    struct Bubble;

    Bubble* m_Bubbles;
    EventEntry* m_FreeList;
    size_t m_AllocatedCount;
    size_t m_BubbleCount;
};

// The pool; null outside the init and cleanup passes.
EventManager* GetEventManager();
// Registers the pool's holder: created by the init pass, destroyed (with all
// bubbles) by the cleanup pass.
void RegisterEventManagerInitCleanup();
