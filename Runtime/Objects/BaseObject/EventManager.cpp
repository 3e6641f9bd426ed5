/*
 * Hands out event entries from a pool and counts the ones in use, with the pool itself created and
 * destroyed through a static object holder.
 */
#include "Runtime/Objects/BaseObject/EventManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{

StaticObjectHolder gEventManagerHolder;

} // namespace

EventManager::EventManager()
    : m_Pool(false, "EventManager", sizeof(EventEntry), kBubbleSize, MemoryLabel::PoolAlloc, alignof(EventEntry)),
      m_AllocatedCount(0)
{
}

EventEntry* EventManager::Allocate()
{
    ++m_AllocatedCount;
    return static_cast<EventEntry*>(m_Pool.Allocate());
}

void EventManager::Deallocate(EventEntry* entry)
{
    --m_AllocatedCount;
    m_Pool.Deallocate(entry);
}

EventManager* GetEventManager()
{
    // Null while the holder has no object, which is why Object's event methods test the result
    // before using it.
    return static_cast<EventManager*>(gEventManagerHolder.object);
}

void RegisterEventManagerInitCleanup()
{
    SetupStaticObjectHolder<EventManager>(gEventManagerHolder, nullptr, nullptr, kStaticObjectCreateOnInit, 0,
                                          MemoryLabel::Manager);
}
