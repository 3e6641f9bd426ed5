/*
 * Runs automatic layout in two phases over a tree of groups. On the layout event, requests are
 * recorded as entries and answered with a dummy rectangle; Layout then sizes and places the tree;
 * later events walk the same entries in the same order and get the finished rectangles. The groups
 * are kept per ID in two tables, and current points at the set in use, with topLevel as the open
 * group and layoutGroups as the stack of groups begun and not yet ended. Code must therefore make
 * the same requests in the same order on each event.
 */
#include "Managed/IMGUI/GUILayoutUtility.h"

#include <algorithm>
#include <cstdio>

#include "Managed/Engine/Platform/Screen.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtilityInline.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/GUIWordWrapSizer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngine
{
namespace
{
// The current event's type as the layout compares it, only with Layout and
// Used: the display's filter passes those as they are and makes no other type
// into them, so the unfiltered type answers and no display state is looked up.
[[gnu::always_inline]] inline EventType CurrentEventType()
{
    Event* const current = Event::get_current();
    if (current == nullptr)
        ThrowNullReferenceException();
    return current->get_rawType();
}

// Used counts as recording so that begin and end calls stay paired after an event is consumed: a
// group is made and pushed without moving the parent's cursor, while rectangle requests just get
// the dummy.
bool RecordsGroups(const EventType type)
{
    return type == EventType::Layout || type == EventType::Used;
}

// Below the minimum gives the minimum, else above the maximum the maximum.
float ClampToRange(const float value, const float minimum, const float maximum)
{
    // The minimum is tested first and so wins in a reversed range: 5 in the range 10 to 0 gives
    // 10.
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

GUILayoutGroup* TopOf(System::Collections::Stack* const stack)
{
    return ManagedCastChecked<GUILayoutGroup*>(stack->Peek());
}
} // namespace

// ---- LayoutCache ----

void GUILayoutUtility::LayoutCache::Construct()
{
    topLevel = GUILayoutGroup::New();
    layoutGroups = ManagedNew<System::Collections::Stack>();
    layoutGroups->Construct();
    windows = GUILayoutGroup::New();
    // The top group is the bottom of the stack, so ending the outermost group brings topLevel back
    // to it. The windows group is not pushed; areas reach it through current->windows.
    layoutGroups->Push(topLevel);
}

GUILayoutUtility::LayoutCache* GUILayoutUtility::LayoutCache::New()
{
    LayoutCache* const cache = ManagedNew<LayoutCache>();
    cache->Construct();
    return cache;
}

GUILayoutUtility::LayoutCache* GUILayoutUtility::LayoutCacheTable::FindInTable(const int32_t id) const
{
    // IDs are unique in the table, so where the search starts does not
    // change what it finds.
    const int32_t start = m_LastFound < m_Count ? m_LastFound : 0;
    for (int32_t step = 0; step < m_Count; ++step)
    {
        // Wraps round the end: with 5 entries and start 3 the indices run 3, 4, 0, 1, 2. An empty
        // table never enters the loop, so its null arrays are not touched.
        const int32_t index = start + step < m_Count ? start + step : start + step - m_Count;
        if (m_IDs->Data()[index] == id)
        {
            // Kept as the next start, so asking for the same ID again succeeds on the first step.
            m_LastFound = index;
            return m_Caches->Data()[index];
        }
    }
    return nullptr;
}

// Does not look for the ID, so the caller must have searched first, as SelectNewIDList does; a
// duplicate would break the uniqueness FindInTable relies on.
void GUILayoutUtility::LayoutCacheTable::Add(const int32_t id, LayoutCache* const cache)
{
    const int32_t capacity = m_IDs != nullptr ? m_IDs->Length() : 0;
    if (m_Count == capacity)
    {
        // Room grows 0, 8, 16, 32 and so on. Both new arrays are made and checked before either
        // field is replaced, so a failed allocation leaves the table as it was.
        const int32_t grown = capacity == 0 ? 8 : capacity * 2;
        auto* const ids = System::ArrayOf<int32_t>::From(System::Array::New(ManagedClassOf<int32_t>(), grown));
        auto* const caches =
            System::ArrayOf<LayoutCache*>::From(System::Array::New(ManagedClassOf<LayoutCache*>(), grown));
        if (ids == nullptr || caches == nullptr)
            ThrowOutOfMemoryException();
        for (int32_t index = 0; index < m_Count; ++index)
        {
            ids->Data()[index] = m_IDs->Data()[index];
            caches->Data()[index] = m_Caches->Data()[index];
        }
        m_IDs = ids;
        m_Caches = caches;
    }
    m_IDs->Data()[m_Count] = id;
    m_Caches->Data()[m_Count] = cache;
    ++m_Count;
}

// ---- caches ----

void GUILayoutUtility::StaticConstruct()
{
    // This is the guard for the whole set-up, and current is assigned last: if an allocation
    // throws before that, the next call starts over.
    if (current != nullptr)
        return;
    s_StoredLayouts = ManagedNew<LayoutCacheTable>();
    s_StoredWindows = ManagedNew<LayoutCacheTable>();
    current = LayoutCache::New();
}

GUILayoutUtility::LayoutCache* GUILayoutUtility::SelectNewIDList(const int32_t instanceID, const bool isWindow)
{
    StaticConstruct();
    // Windows and other layouts have separate tables, so window 3 and instance 3 do not share a
    // cache.
    LayoutCacheTable* const table = isWindow ? s_StoredWindows : s_StoredLayouts;
    LayoutCache* cache = table->Find(instanceID);
    if (cache == nullptr)
    {
        cache = LayoutCache::New();
        table->Add(instanceID, cache);
    }
    // The object current is not the stored cache; it gets copies of its three pointers. Replacing
    // a group in one does not change the other, which is why BeginWindow assigns both.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    return cache;
}

void GUILayoutUtility::Begin(const int32_t instanceID)
{
    GUILayoutInline::Begin(instanceID);
}

void GUILayoutUtility::BeginWindow(const int32_t windowID, GUIStyle* const style, GUILayoutOptions* const options)
{
    LayoutCache* const cache = SelectIDList(windowID, true);
    if (CurrentEventType() == EventType::Layout)
    {
        // A fresh group drops what the last layout event recorded. The style goes on before the
        // options, so where both write a value the option's write is the later one.
        current->topLevel = cache->topLevel = GUILayoutGroup::New();
        current->topLevel->set_style(style);
        // A value other than the initial -1 makes Layout treat this group as a window and size it
        // by its own range, not by the screen.
        current->topLevel->windowID = windowID;
        if (options != nullptr)
            current->topLevel->ApplyOptions(options);
        // Emptied in place and not replaced, so the stack shared by current and the stored cache
        // stays one object; groups left open by an earlier event go with it.
        current->layoutGroups->Clear();
        current->layoutGroups->Push(current->topLevel);
        current->windows = cache->windows = GUILayoutGroup::New();
        return;
    }
    // Any other event goes back to the groups the layout event stored, as their entries hold the
    // rectangles to hand out.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
}

// ---- the layout run ----

void GUILayoutUtility::Layout()
{
    // A layout that recorded nothing (fixed-rect OnGUI code) needs no run:
    // nothing in it reads a margin twice.
    if (GUILayoutInline::LayoutEmpty())
        return;
    GUILayoutGroup* const top = current->topLevel;
    const GUILayoutRunScope run;
    if (top->windowID == -1)
    {
        // Widths are settled before heights because the height of wrapped text depends on its
        // width. The group gets the smaller of the screen and its own maximum: 1920 pixels at 2
        // pixels per point are 960 points, so a maximum of 300 gives 300 and one of 1200 gives
        // 960.
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        top->CalcWidth();
        top->SetHorizontal(0.0f, std::min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, top->maxWidth));
        top->CalcHeight();
        top->SetVertical(0.0f, std::min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, top->maxHeight));
    }
    else
    {
        LayoutSingleGroup(top);
    }
    // The windows group of a layout without windows has only its cursor reset.
    GUILayoutGroup* const windows = current->windows;
    // A null windows group fails this test and goes on to LayoutFreeGroup, which raises
    // NullReferenceException.
    if (windows != nullptr && windows->entries != nullptr && windows->entries->get_Count() == 0)
        windows->ResetCursor();
    else
        LayoutFreeGroup(windows);
}

// Unlike Layout, this gives the top group the full screen size whatever its maximum: on a screen
// 960 points wide a group with maximum 300 is still given 960. It makes no exception for a
// window's group either.
void GUILayoutUtility::LayoutToScreen()
{
    StaticConstruct();
    const GUILayoutRunScope run;
    GUILayoutGroup* const top = current->topLevel;
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    top->CalcWidth();
    top->SetHorizontal(0.0f, static_cast<float>(Screen::get_width()) / pixelsPerPoint);
    top->CalcHeight();
    top->SetVertical(0.0f, static_cast<float>(Screen::get_height()) / pixelsPerPoint);
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFreeGroup(GUILayoutGroup* const toplevel)
{
    if (toplevel == nullptr)
        ThrowNullReferenceException();
    // Each child must itself be a group, or the cast raises; it is laid out alone, with no regard
    // to its siblings' positions.
    for (int32_t index = 0; index < toplevel->entries->get_Count(); ++index)
        LayoutSingleGroup(ManagedCastChecked<GUILayoutGroup*>(toplevel->entries->get_Item(index)));
    // The next event replays the areas from the first one.
    toplevel->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(GUILayoutGroup* const group)
{
    if (group == nullptr)
        ThrowNullReferenceException();
    // Nests inside the caller's run and has a number of its own, so values stamped in the outer
    // run do not match here.
    const GUILayoutRunScope run;
    // A group given no range (0..0) before the pass ends with size 0.
    const float givenMinWidth = group->minWidth;
    // Both limits are saved first because CalcWidth writes the group's measured range into the
    // same fields. With 200 to 200 given and a measured maximum of 340, the group becomes 200
    // wide, and it stays at the left edge its rect already had.
    const float givenMaxWidth = group->maxWidth;
    group->CalcWidth();
    group->SetHorizontal(group->rect.m_XMin, ClampToRange(group->maxWidth, givenMinWidth, givenMaxWidth));
    const float givenMinHeight = group->minHeight;
    const float givenMaxHeight = group->maxHeight;
    group->CalcHeight();
    group->SetVertical(group->rect.m_YMin, ClampToRange(group->maxHeight, givenMinHeight, givenMaxHeight));
}

// ---- groups ----

System::Type* GUILayoutUtility::GetLayoutGroupType()
{
    return ManagedClassGetSystemType(GUILayoutGroup::s_Class);
}

GUILayoutGroup* GUILayoutUtility::CreateGroupOfType(System::Type* const type)
{
    if (type == nullptr)
        ThrowArgumentNullException("LayoutType");
    // The class's one Type object is the layout group type.
    if (type->GetClass() == GUILayoutGroup::s_Class)
        return GUILayoutGroup::NewPlain();
    // Tested before the instance is made, so no constructor runs for a type that is not a group.
    if (!GetLayoutGroupType()->IsAssignableFrom(type))
        ThrowArgumentException("LayoutType needs to be of type GUILayoutGroup");
    return ManagedCastChecked<GUILayoutGroup*>(System::Activator::CreateInstance(type));
}

GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* const style, GUILayoutOptions* const options,
                                                   System::Type* const layoutType)
{
    StaticConstruct();
    return BeginGroupIn(current->topLevel, style, options, layoutType);
}

void GUILayoutUtility::EndLayoutGroup()
{
    // Needs a group left under the one popped: ending more groups than were begun removes the top
    // group itself and leaves nothing to return to.
    StaticConstruct();
    current->layoutGroups->Pop();
    current->topLevel = TopOf(current->layoutGroups);
}

// An area is recorded under the windows group and not the open one, so it takes no room among the
// entries around it and LayoutFreeGroup places it separately. It goes on the same stack as other
// groups, so EndLayoutGroup closes it too.
GUILayoutGroup* GUILayoutUtility::BeginLayoutArea(GUIStyle* const style, System::Type* const layoutType)
{
    StaticConstruct();
    return BeginGroupIn(current->windows, style, nullptr, layoutType);
}

GUILayoutGroup* GUILayoutUtility::BeginGroupIn(GUILayoutGroup* const parent, GUIStyle* const style,
                                               GUILayoutOptions* const options, System::Type* const layoutType)
{
    const EventType type = CurrentEventType();
    GUILayoutGroup* group = nullptr;
    if (RecordsGroups(type))
    {
        group = CreateGroupOfType(layoutType);
        // A plain group is made with the empty style's settings applied:
        // applying them again changes nothing.
        if (style != GUIStyle::get_none() || group->GetManagedClassCached() != GUILayoutGroup::s_Class)
            group->set_style(style);
        if (options != nullptr)
            group->ApplyOptions(options);
        parent->Add(group);
    }
    else
    {
        // Replaying takes the parent's next entry, so beginning more groups than were recorded
        // raises ArgumentException in GetNext.
        GUILayoutEntry* const next = parent->GetNext();
        const ManagedClass* const klass = next != nullptr ? next->GetManagedClassCached() : nullptr;
        // The exact class is compared first, as the cheap and common case; derived groups take the
        // fuller test, and a null entry counts as a mismatch.
        if (klass == nullptr ||
            (klass != GUILayoutGroup::s_Class && !ManagedIsAssignableTo(klass, GUILayoutGroup::s_Class)))
        {
            char message[200];
            std::snprintf(message, sizeof(message),
                          "GUILayout: Mismatched LayoutGroup.%d: a group was begun where the layout event recorded "
                          "something else",
                          static_cast<int32_t>(Event::get_current()->get_type()));
            ThrowArgumentException(message);
        }
        group = static_cast<GUILayoutGroup*>(next);
        // The same group is walked again on each later event, so its children have to start from
        // the first.
        group->ResetCursor();
    }
    // Both paths end here, keeping topLevel equal to the top of the stack; EndLayoutGroup relies
    // on that pairing.
    current->layoutGroups->Push(group);
    current->topLevel = group;
    return group;
}

// ---- rectangle requests ----

Rect GUILayoutUtility::GetRect(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    GUIUtility::CheckOnGUI();
    return GetRectChecked(content, style, options);
}

// A null answer means the layout event, when the request has to be recorded. Otherwise the pointer
// is to the dummy or into the replayed entry itself. Each replay moves the cursor, so this is
// called once per request.
const Rect* GUILayoutUtility::ReplayedRect()
{
    StaticConstruct();
    const EventType type = CurrentEventType();
    if (type == EventType::Used)
        return &kDummyRect;
    if (type != EventType::Layout)
        return &current->topLevel->GetNext()->rect;
    return nullptr;
}

Rect GUILayoutUtility::RecordRect(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    if (style == nullptr)
        ThrowNullReferenceException();
    // One read serves the test and the entry: measuring changes no style.
    const GUIStyleLayoutSettings settings = style->GetLayoutSettings();
    // Such an entry has no height until the width pass has run, so its content is kept in a sizer
    // and not measured now.
    if (settings.HeightDependsOnWidth())
    {
        current->topLevel->Add(GUIWordWrapSizer::New(style, content, options));
        return kDummyRect;
    }
    // Zero stays in place for a direction without a maximum option. If a kind is given twice, the
    // last one counts: maximum widths 100 and 50 leave x at 50.
    Vector2 constraints(0.0f, 0.0f);
    if (options != nullptr)
    {
        for (int32_t index = 0; index < options->Length(); ++index)
        {
            const GUILayoutOption* const option = options->Data()[index];
            if (option == nullptr)
                ThrowNullReferenceException();
            if (option->type == GUILayoutOption::maxWidth)
                constraints.x = option->GetFloat();
            else if (option->type == GUILayoutOption::maxHeight)
                constraints.y = option->GetFloat();
        }
    }
    const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
    // The measured size is both minimum and maximum: content of 80 by 20 is recorded as 80 to 80
    // and 20 to 20, and the style and options may then change that range.
    current->topLevel->Add(GUILayoutGroup::NewEntry(size.x, size.x, size.y, size.y, style, options, settings));
    return kDummyRect;
}

Rect GUILayoutUtility::GetRect(const float width, const float height)
{
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetRect(const float width, const float height, GUILayoutOptions* const options)
{
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), options);
}

Rect GUILayoutUtility::GetRect(const float width, const float height, GUIStyle* const style,
                               GUILayoutOptions* const options)
{
    // A null style stands for the empty one here, whereas a content request with a null style
    // raises in RecordRect.
    return DoGetRect(width, width, height, height, style != nullptr ? style : GUIStyle::get_none(), options);
}

Rect GUILayoutUtility::GetRect(const float minWidth, const float maxWidth, const float minHeight, const float maxHeight,
                               GUILayoutOptions* const options)
{
    return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle::get_none(), options);
}

// The other sized requests end here. It splits by event as ReplayedRect does, but takes the range
// as given and measures nothing.
Rect GUILayoutUtility::DoGetRect(const float minWidth, const float maxWidth, const float minHeight,
                                 const float maxHeight, GUIStyle* const style, GUILayoutOptions* const options)
{
    StaticConstruct();
    const EventType type = CurrentEventType();
    if (type == EventType::Used)
        return kDummyRect;
    if (type != EventType::Layout)
        return current->topLevel->GetNext()->rect;
    current->topLevel->Add(GUILayoutGroup::NewEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
    return kDummyRect;
}

Rect GUILayoutUtility::GetLastRect()
{
    StaticConstruct();
    const EventType type = CurrentEventType();
    // During recording no entry has its place yet, so there is no last rectangle to give.
    if (type == EventType::Layout || type == EventType::Used)
        return kDummyRect;
    return current->topLevel->GetLast();
}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle == nullptr)
        s_SpaceStyle = GUIStyle::New();
    // Set on each call and not just at creation, so a change a caller made to the shared style's
    // width stretching does not last.
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

// ---- windows ----

Rect GUILayoutUtility::Internal_GetWindowRect(const int32_t windowID)
{
    Rect value;
    DEROZ_EXTERN(void (*)(int32_t, Rect*),
                 "DerozEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,DerozEngine.Rect&)")
    (windowID, &value);
    return value;
}

// The rectangle is taken by value, so the extern call gets the address of a local copy and nothing
// it writes there reaches the caller.
void GUILayoutUtility::Internal_MoveWindow(const int32_t windowID, Rect rect)
{
    DEROZ_EXTERN(void (*)(int32_t, Rect*),
                 "DerozEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,DerozEngine.Rect&)")
    (windowID, &rect);
}
} // namespace DerozEngine
