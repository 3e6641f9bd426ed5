#pragma once

// The owner's layout begin and the run of a layout that recorded nothing,
// inline where BeginGUI and EndGUI make them in every OnGUI call.
#include <algorithm>
#include <cstdint>

#include "Managed/Engine/Platform/Screen.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

namespace DerozEngine
{
namespace GUILayoutInline
{
// Whether the current event is a layout event. The display's filter only
// ever turns a type into Ignore, so the unfiltered type is Layout exactly
// when the type a script reads is: no state is looked up for it.
[[gnu::always_inline]] inline bool IsLayoutEvent(Event* const current)
{
    if (current == nullptr)
        ThrowNullReferenceException();
    return current->get_rawType() == EventType::Layout;
}

// GUILayoutUtility::Begin.
[[gnu::always_inline]] inline void Begin(const int32_t instanceID)
{
    GUILayoutUtility::LayoutCache* const cache = GUILayoutUtility::SelectIDList(instanceID, false);
    if (IsLayoutEvent(Event::get_current()))
    {
        // Only the cache holds the last layout's top groups: they are renewed
        // in place rather than made again on every layout event.
        GUILayoutUtility::LayoutCache* const current = GUILayoutUtility::current;
        const GUILayoutGroup::RenewStyle& style = GUILayoutGroup::RenewStyleFor(GUIStyle::get_none());
        current->topLevel = cache->topLevel = GUILayoutGroup::Renew(cache->topLevel, style);
        current->layoutGroups->Clear();
        current->layoutGroups->Push(current->topLevel);
        current->windows = cache->windows = GUILayoutGroup::Renew(cache->windows, style);
    }
    // Otherwise the selection made current what the cache holds.
}

// GUILayoutUtility::Layout when the top level is a plain group with no
// entries and no windows were recorded: the top level placed within the
// screen, the windows group's cursor reset. False, having done nothing, for
// any other layout.
[[gnu::always_inline]] inline bool LayoutEmpty()
{
    if (GUILayoutUtility::current == nullptr) [[unlikely]]
        GUILayoutUtility::StaticConstruct();
    GUILayoutUtility::LayoutCache* const current = GUILayoutUtility::current;
    GUILayoutGroup* const top = current->topLevel;
    GUILayoutGroup* const windows = current->windows;
    if (top->windowID != -1 || !top->IsEmptyPlain() || windows == nullptr || !windows->IsEmptyPlain())
        return false;
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    top->PlaceEmpty(
        0.0f,
        [pixelsPerPoint](const float maxWidth)
        { return std::min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, maxWidth); },
        0.0f,
        [pixelsPerPoint](const float maxHeight)
        { return std::min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, maxHeight); });
    windows->ResetCursor();
    return true;
}
} // namespace GUILayoutInline
} // namespace DerozEngine
