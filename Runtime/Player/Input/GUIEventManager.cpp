#include "Runtime/Player/Input/GUIEventManager.h"

#include <new>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
StaticObjectHolder gGUIEventManagerHolder;

void* CreateGUIEventManager(void* memory)
{
    return new (memory) GUIEventManager();
}

void DestroyGUIEventManager(void* object)
{
    GUIEventManager* const manager = static_cast<GUIEventManager*>(object);
    manager->Clear();
    manager->~GUIEventManager();
}
} // namespace

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kNeverQueued)
        return;
    ErrorAndReturnIf(
        event.displayIndex < 0 || event.displayIndex >= InputEvent::kDisplayCount,
        FormatTempString("GUI event for display %d refused: displays are 0 to 7", event.displayIndex).c_str());
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    event = std::move(m_Events.front());
    m_Events.pop_front();
    return true;
}

const InputEvent* GUIEventManager::GetEventAt(const int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_Events[static_cast<size_t>(index)];
}

void GUIEventManager::RemoveAt(const int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::FindLastForDisplay(const int displayIndex) const
{
    for (auto event = m_Events.rbegin(); event != m_Events.rend(); ++event)
    {
        if (event->displayIndex == displayIndex)
            return &*event;
    }
    return nullptr;
}

void GUIEventManager::Clear()
{
    m_Events.clear();
}

void GUIEventManager::RegisterInitCleanup()
{
    SetupStaticObjectHolder(gGUIEventManagerHolder, "GUIEventManager", nullptr, kStaticObjectCreateOnInit, 0,
                            MemoryLabel::Input, sizeof(GUIEventManager), CreateGUIEventManager, DestroyGUIEventManager);
}

GUIEventManager* GetGUIEventManager()
{
    return static_cast<GUIEventManager*>(gGUIEventManagerHolder.object);
}
