#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/IMGUI/GUILayoutEntry.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Type;
namespace Collections
{
class Stack;
}
} // namespace System

namespace DerozEngine
{
class GUIContent;
class GUILayoutGroup;

// Automatic layout: the layout event records every rectangle request as an
// entry of a group tree kept per owner (behaviour or window); the layout run
// sizes the tree; every later event of the frame replays the entries in
// request order. Event type 12 (used) answers (0, 0, 1, 1) and records
// nothing.
class GUILayoutUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // One owner's tree: the group requests go to, the open groups, and the
    // group of free-standing areas.
    class LayoutCache final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        void Construct();
        static LayoutCache* New();

        GUILayoutGroup* topLevel;
        System::Collections::Stack* layoutGroups;
        GUILayoutGroup* windows;
    };

    // Owner identifiers to their caches; entries are never removed.
    class LayoutCacheTable final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        // The owner found last or the one after it in line, the rest of the
        // table out of line.
        LayoutCache* Find(const int32_t id) const
        {
            const int32_t last = m_LastFound;
            if (last < m_Count) [[likely]]
            {
                const int32_t* const ids = m_IDs->Data();
                if (ids[last] == id)
                    return m_Caches->Data()[last];
                const int32_t next = last + 1 < m_Count ? last + 1 : 0;
                if (ids[next] == id)
                {
                    m_LastFound = next;
                    return m_Caches->Data()[next];
                }
            }
            return FindInTable(id);
        }
        LayoutCache* FindInTable(int32_t id) const;
        void Add(int32_t id, LayoutCache* cache);
        int32_t get_Count() const { return m_Count; }

        System::ArrayOf<int32_t>* m_IDs;
        System::ArrayOf<LayoutCache*>* m_Caches;
        int32_t m_Count;
        // Where the next search starts: a behaviour asks for its own entry
        // more than once, and behaviours come in the same order every event,
        // so the entry found last or the one after it is the next one asked for.
        mutable int32_t m_LastFound = 0;
    };

    // Inline while the owner's cache is the one found last or the one after
    // it (every owner of a pass selects its own more than once, in the same
    // order every event); a new owner's cache is made out of line.
    static LayoutCache* SelectIDList(const int32_t instanceID, const bool isWindow)
    {
        LayoutCache* const into = current;
        if (into == nullptr) [[unlikely]]
            return SelectNewIDList(instanceID, isWindow);
        LayoutCache* const cache = (isWindow ? s_StoredWindows : s_StoredLayouts)->Find(instanceID);
        if (cache == nullptr) [[unlikely]]
            return SelectNewIDList(instanceID, isWindow);
        into->topLevel = cache->topLevel;
        into->layoutGroups = cache->layoutGroups;
        into->windows = cache->windows;
        return cache;
    }
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options);

    // The layout run: widths, then heights, of the top level (no wider or
    // taller than the screen) and of every free-standing area.
    static void Layout();
    // The same with the top level given the whole screen.
    static void LayoutToScreen();
    static void LayoutFreeGroup(GUILayoutGroup* toplevel);
    static void LayoutSingleGroup(GUILayoutGroup* group);

    // A new group of type (GUILayoutGroup or derived; another raises
    // ArgumentException).
    static GUILayoutGroup* CreateGroupOfType(System::Type* type);
    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, System::Type* layoutType);
    static void EndLayoutGroup();
    static GUILayoutGroup* BeginLayoutArea(GUIStyle* style, System::Type* layoutType);

    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    // GetRect for a caller that has just made CheckOnGUI's test itself (the
    // automatic-layout controls in the skin's styles, through GUI.skin).
    static Rect GetRectChecked(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
    {
        // Replaying holds none of the arguments across the event's type.
        if (const Rect* const rect = ReplayedRect())
            return *rect;
        return RecordRect(content, style, options);
    }
    static Rect GetRect(float width, float height);
    static Rect GetRect(float width, float height, GUILayoutOptions* options);
    static Rect GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUILayoutOptions* options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                          GUILayoutOptions* options);
    static Rect GetLastRect();

    // The style that marks space entries; never stretches horizontally.
    static GUIStyle* get_spaceStyle();

    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect);

    // The group type of the layout controls' groups and areas.
    static System::Type* GetLayoutGroupType();

    inline static LayoutCacheTable* s_StoredLayouts = nullptr;
    inline static LayoutCacheTable* s_StoredWindows = nullptr;
    // Re-pointed at the selected owner's cache.
    inline static LayoutCache* current = nullptr;
    inline static Rect kDummyRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    inline static GUIStyle* s_SpaceStyle = nullptr;

    // Creates the tables and the current cache; the class initialiser.
    static void StaticConstruct();

private:
    // The rectangle GetRect answers on any event but the layout event (the
    // next recorded entry's, or the dummy on the used event); null on the
    // layout event.
    static const Rect* ReplayedRect();
    // GetRect on the layout event: records the entry, answers the dummy.
    static Rect RecordRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    // SelectIDList with the tables made first and the owner's cache made
    // when it has none.
    [[gnu::noinline]] static LayoutCache* SelectNewIDList(int32_t instanceID, bool isWindow);
    // Records a new group in parent on the layout and used events, replays
    // the next one otherwise; either way it becomes the current group.
    static GUILayoutGroup* BeginGroupIn(GUILayoutGroup* parent, GUIStyle* style, GUILayoutOptions* options,
                                        System::Type* layoutType);
};
} // namespace DerozEngine
