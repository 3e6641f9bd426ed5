/*
 * Builds the attribute objects that mark the editor's handlers. Values given as template arguments
 * are fixed in the function itself, so such a maker can be passed as a plain function pointer.
 * Each call allocates a new mark and fills it through Construct.
 */
#pragma once

#include <cstdint>

#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Managed/IMGUI/Event.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozGame
{
// The marks the editor's handlers are registered with: each mark maker is a
// function without arguments.
template <DerozEngine::EventType Type, int32_t Priority>
inline System::Object* InputMark()
{
    InputHandlerAttribute* const mark = ManagedNew<InputHandlerAttribute>();
    mark->Construct(Type, Priority);
    return mark;
}

template <int32_t Priority>
inline System::Object* AnyEventMark()
{
    InputHandlerAttribute* const mark = ManagedNew<InputHandlerAttribute>();
    // A single integer picks the overload that leaves the event absent.
    mark->Construct(Priority);
    return mark;
}

// Without a third argument the priority is 50; the modifiers stay absent.
template <DerozEngine::KeyCode Key, DerozEngine::EventType Type,
          int32_t Priority = KeyBindingAttribute::kDefaultPriority>
inline System::Object* KeyMark()
{
    KeyBindingAttribute* const mark = ManagedNew<KeyBindingAttribute>();
    mark->Construct(Key, Type, Priority);
    return mark;
}

template <MenuContext Context>
inline System::Object* FillerMark()
{
    MenuFillerAttribute* const mark = ManagedNew<MenuFillerAttribute>();
    mark->Construct(Context);
    return mark;
}

// Takes its path as an ordinary argument, since a string literal can't be a template argument; the
// context is fixed to Node.
inline System::Object* NodeEntryMark(const char* path)
{
    MenuEntryAttribute* const mark = ManagedNew<MenuEntryAttribute>();
    mark->Construct(MenuContext::Node, ManagedText(path));
    return mark;
}
} // namespace DerozGame
