#include "Runtime/Objects/BaseObject/EventManager.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{

StaticObjectHolder gEventManagerHolder;

} // namespace

// A bubble is one 4096-byte block: its link, then as many entries as fit.
struct EventManager::Bubble
{
    Bubble* next;
};

namespace
{

constexpr size_t kEntriesOffset = 16;
constexpr size_t kEntriesPerBubble = (EventManager::kBubbleSize - kEntriesOffset) / sizeof(EventEntry);

} // namespace

EventManager::EventManager() : m_Bubbles(nullptr), m_FreeList(nullptr), m_AllocatedCount(0), m_BubbleCount(0)
{
}

EventManager::~EventManager()
{
    Bubble* bubble = m_Bubbles;
    while (bubble != nullptr)
    {
        Bubble* next = bubble->next;
        DEROZ_FREE(MemoryLabel::PoolAlloc, bubble);
        bubble = next;
    }
}

EventEntry* EventManager::Allocate()
{
    if (m_FreeList == nullptr)
    {
        auto* bubble = static_cast<Bubble*>(DEROZ_MALLOC(MemoryLabel::PoolAlloc, kBubbleSize));
        bubble->next = m_Bubbles;
        m_Bubbles = bubble;
        ++m_BubbleCount;
        auto* entries = reinterpret_cast<EventEntry*>(reinterpret_cast<char*>(bubble) + kEntriesOffset);
        for (size_t i = kEntriesPerBubble; i-- > 0;)
        {
            entries[i].next = m_FreeList;
            m_FreeList = &entries[i];
        }
    }
    EventEntry* entry = m_FreeList;
    m_FreeList = entry->next;
    ++m_AllocatedCount;
    return entry;
}

void EventManager::Deallocate(EventEntry* entry)
{
    entry->next = m_FreeList;
    m_FreeList = entry;
    --m_AllocatedCount;
}

namespace
{

void* CreateEventManager(void* memory)
{
    return new (memory) EventManager();
}

void DestroyEventManager(void* object)
{
    static_cast<EventManager*>(object)->~EventManager();
}

} // namespace

EventManager* GetEventManager()
{
    return static_cast<EventManager*>(gEventManagerHolder.object);
}

void RegisterEventManagerInitCleanup()
{
    SetupStaticObjectHolder(gEventManagerHolder, nullptr, nullptr, kStaticObjectCreateOnInit, 0, MemoryLabel::Manager,
                            sizeof(EventManager), CreateEventManager, DestroyEventManager);
}
