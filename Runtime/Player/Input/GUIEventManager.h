#pragma once

#include <deque>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Player/Input/InputEvent.h"

// The queue of native input events between the platform layer and the
// immediate-mode GUI, oldest first. Events never outlive their frame: the
// player loop clears the queue at its end-of-frame input reset. Main thread
// only, no lock.
class GUIEventManager
{
public:
    // Appends a copy, except events of type kIgnore and kNeverQueued; an
    // event of a display outside 0..7 is refused with an error.
    void QueueEvent(const InputEvent& event);
    // False, leaving the event untouched, when empty; else moves the oldest out.
    bool PopEvent(InputEvent& event);

    int GetCount() const { return static_cast<int>(m_Events.size()); }
    // Index from the oldest; null out of range.
    const InputEvent* GetEventAt(int index) const;
    // The others keep their order; out of range does nothing.
    void RemoveAt(int index);
    // The newest queued event of the display, or null.
    const InputEvent* FindLastForDisplay(int displayIndex) const;
    void Clear();

    // Creates the process-wide queue with the init pass and destroys it with
    // the cleanup pass.
    static void RegisterInitCleanup();

private:
    std::deque<InputEvent, STLLabelAllocator<InputEvent, MemoryLabel::Input>> m_Events;
};

// Null outside the init and cleanup passes.
GUIEventManager* GetGUIEventManager();
