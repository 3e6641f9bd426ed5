/*
 * Sizes and places the entries of an automatic layout group along both axes, and reuses the
 * objects that renewed groups let go of. On each axis a sizing pass goes down to the children
 * first and derives the group's range from theirs; the placing pass then divides the width or
 * height given among them. Placing reads the child totals and stretch counts that sizing left in
 * the group, so CalcWidth must come before SetHorizontal and CalcHeight before SetVertical.
 * Margins read while sizing are stamped on the entries with the number of the current run, which
 * lets later passes of that run skip the read. Released entries, groups and margin objects go into
 * stores shared by all groups, and the creating methods look there before allocating.
 */
#include "Managed/IMGUI/GUILayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIScrollGroup.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIWordWrapSizer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// The two edges of an entry's margin that one axis uses, read at most once
// per entry and sizing pass: every read is an internal call, so all four
// edges come in one.
struct Edges
{
    int32_t first;  // left or top
    int32_t second; // right or bottom

    int32_t Sum() const { return first + second; }
};

// Goes through the virtual get_margin, so an overriding class supplies its own object. A null
// result raises NullReferenceException here, before an edge is read.
RectOffset* MarginObject(GUILayoutEntry* const entry)
{
    RectOffset* const margin = entry->get_margin();
    if (margin == nullptr)
        ThrowNullReferenceException();
    return margin;
}

// The entry's margin; a group's own is read without making its object (the
// layout's groups do not override get_margin).
RectOffsetEdges MarginEdgesOf(GUILayoutEntry* const entry)
{
    const ManagedClass* const klass = entry->GetManagedClassCached();
    // The classes are compared exactly, not by inheritance: an instance of another group subclass
    // takes the virtual path below, where an override of get_margin is respected.
    if (klass == GUILayoutGroup::s_Class || klass == GUIScrollGroup::s_Class)
        return static_cast<GUILayoutGroup*>(entry)->GetOwnMargin();
    return MarginObject(entry)->GetEdges();
}

// The two edges of one axis: 0 left and right, 1 top and bottom.
[[gnu::noinline]] Edges MarginOf(GUILayoutEntry* const entry, const int axis)
{
    const RectOffsetEdges margin = MarginEdgesOf(entry);
    return axis == 0 ? Edges{margin.left, margin.right} : Edges{margin.top, margin.bottom};
}

// The stamp a width pass puts on the vertical edges it read with the
// horizontal ones: the height pass of the same run takes them as its own read.
constexpr uint64_t kReadAhead = uint64_t(1) << 63;

// Whether the entry's margin is its style's: no layout pass writes a style's
// margin, so the width pass's read of all four edges holds for the height
// pass. A group's own margin is written by its passes and is read per axis.
bool HasStyleMargin(const ManagedClass* const klass)
{
    // Exact classes again: an entry of a class not named here may override get_margin, so it is
    // never assumed to use its style's margin.
    return klass == GUILayoutEntry::s_Class || klass == GUIWordWrapSizer::s_Class;
}

// The margin of an entry with its style's margin: the style's settings,
// read again only after a write to a style.
[[gnu::always_inline]] inline RectOffsetEdges StyleMarginOf(GUILayoutEntry* const entry)
{
    GUIStyle* const style = entry->m_Style;
    if (style == nullptr) [[unlikely]]
        ThrowNullReferenceException();
    return style->GetLayoutMarginEdges();
}

// Whether the entry is a plain one, whose sizing passes are empty and whose
// placing passes only store its rect.
bool IsPlainEntry(const GUILayoutEntry* const entry)
{
    return entry->GetManagedClassCached() == GUILayoutEntry::s_Class;
}

// A plain entry's CalcHeight is empty, so the virtual call is saved for the commonest kind of
// test: one class comparison.
[[gnu::always_inline]] inline void CalcChildHeight(GUILayoutEntry* const entry)
{
    if (!IsPlainEntry(entry))
        entry->CalcHeight();
}

[[gnu::always_inline]] inline void SetChildHorizontal(GUILayoutEntry* const entry, const float x, const float width)
{
    // The qualified call binds at compile time and can be inlined. That is correct only because
    // the class is exactly GUILayoutEntry, so no override can exist.
    if (IsPlainEntry(entry))
        entry->GUILayoutEntry::SetHorizontal(x, width);
    else
        entry->SetHorizontal(x, width);
}

[[gnu::always_inline]] inline void SetChildVertical(GUILayoutEntry* const entry, const float y, const float height)
{
    if (IsPlainEntry(entry))
        entry->GUILayoutEntry::SetVertical(y, height);
    else
        entry->SetVertical(y, height);
}

// A sizing pass's read of one axis, kept for the run's placing passes.
// run: the run in progress (GUILayoutRunScope::Current), which no child's
// pass changes.
// klass: the entry's class.
[[gnu::always_inline]] inline Edges MeasureHorizontalMargin(const uint64_t run, GUILayoutEntry* const entry,
                                                            const ManagedClass* const klass)
{
    // Outside a run nothing is stamped: 0 is the mark for no run, and edges stored under it could
    // not be told from stale ones.
    if (run == 0)
    {
        const RectOffsetEdges margin = MarginEdgesOf(entry);
        return Edges{margin.left, margin.right};
    }
    const bool styleMargin = HasStyleMargin(klass);
    const RectOffsetEdges margin = styleMargin ? StyleMarginOf(entry) : MarginEdgesOf(entry);
    {
        entry->m_PassRun[0] = run;
        entry->m_RunMargin[0] = margin.left;
        entry->m_RunMargin[1] = margin.right;
        if (styleMargin)
        {
            // The marked stamp differs from the plain run number, so MeasuredMargin does not
            // accept the vertical edges until MeasureVerticalMargin has claimed them.
            entry->m_PassRun[1] = run | kReadAhead;
            entry->m_RunMargin[2] = margin.top;
            entry->m_RunMargin[3] = margin.bottom;
        }
    }
    return Edges{margin.left, margin.right};
}

[[gnu::always_inline]] inline Edges MeasureVerticalMargin(const uint64_t run, GUILayoutEntry* const entry)
{
    // Matches only if the width pass of this same run stored all four edges. A group's stamp never
    // carries the mark, so its vertical edges are read below, after its own height pass has
    // settled them.
    if (run != 0 && entry->m_PassRun[1] == (run | kReadAhead))
    {
        // Dropping the mark turns the edges into an ordinary measurement, which the placing pass
        // finds by the plain run number.
        entry->m_PassRun[1] = run;
        return Edges{entry->m_RunMargin[2], entry->m_RunMargin[3]};
    }
    const RectOffsetEdges margin = MarginEdgesOf(entry);
    if (run != 0)
    {
        entry->m_PassRun[1] = run;
        entry->m_RunMargin[2] = margin.top;
        entry->m_RunMargin[3] = margin.bottom;
    }
    return Edges{margin.top, margin.bottom};
}

// What this run's sizing pass read of the axis, else a read (out of line).
[[gnu::always_inline]] inline Edges MeasuredMargin(const uint64_t run, GUILayoutEntry* const entry, const int axis)
{
    // The four stored edges lie in the order left, right, top, bottom, so axis 1 takes elements 2
    // and 3.
    if (run != 0 && entry->m_PassRun[axis] == run) [[likely]]
        return Edges{entry->m_RunMargin[2 * axis], entry->m_RunMargin[2 * axis + 1]};
    return MarginOf(entry, axis);
}

Edges MeasuredHorizontalMargin(const uint64_t run, GUILayoutEntry* const entry)
{
    return MeasuredMargin(run, entry, 0);
}

Edges MeasuredVerticalMargin(const uint64_t run, GUILayoutEntry* const entry)
{
    return MeasuredMargin(run, entry, 1);
}

// A space is recognised by the identity of its style object, not by its settings. Spaces add their
// size along the group's direction but take no part in margins.
bool IsSpace(const GUILayoutEntry* const entry)
{
    return entry->m_Style == GUILayoutUtility::s_SpaceStyle;
}

// Below the minimum gives the minimum, else above the maximum the maximum.
double ClampToRange(const double value, const double minimum, const double maximum)
{
    // The minimum is tested first, so a range with its minimum above its maximum still gives a
    // defined result, which std::clamp does not promise: with minimum 10 and maximum 8, a value of
    // 9 gives 10 and a value of 12 gives 8.
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

// Objects a renewed group let go of, for the next layout event to take
// again (last in, first out). The array is a managed one, so the collector
// sees what it holds; past its capacity an object is left to the collector.
template <class T, int32_t kCapacity>
class SpareObjects
{
public:
    void Put(T* const object)
    {
        // The array is made on the first Put, so a program that never releases anything allocates
        // none.
        if (m_Items == nullptr)
            m_Items = System::ArrayOf<T*>::From(System::Array::New(ManagedClassOf<T*>(), kCapacity));
        // With no array or a full one the object is simply not kept; callers need not check, since
        // Take then yields less and they allocate instead.
        if (m_Items == nullptr || m_Count == kCapacity)
            return;
        m_Items->Data()[m_Count++] = object;
    }
    T* Take()
    {
        if (m_Count == 0)
            return nullptr;
        T* const object = m_Items->Data()[--m_Count];
        // The slot is emptied so that the array no longer keeps the object reachable once its new
        // user drops it.
        m_Items->Data()[m_Count] = nullptr;
        return object;
    }

private:
    System::ArrayOf<T*>* m_Items = nullptr;
    int32_t m_Count = 0;
};

// Groups in here have an empty entry list, no margin object and a null style. ReleaseEntries
// establishes that before each Put, and NewPlain relies on it.
SpareObjects<GUILayoutGroup, 1024> gSpareGroups;
SpareObjects<RectOffset, 1024> gSpareMargins;

// Used for error texts only; -1 stands for no current event.
int32_t CurrentRawEventType()
{
    Event* const current = Event::get_current();
    return current != nullptr ? static_cast<int32_t>(current->get_rawType()) : -1;
}
} // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A change to std::round would move
// controls that fall on half units.
double RoundLayoutValue(const double value)
{
    // The default rounding mode of nearbyint is to nearest, ties to even.
    return std::nearbyint(value);
}

// Allocates the entry list and then sets the plain values. Reused groups already have a list and
// call InitGroupValues alone.
void GUILayoutGroup::InitGroupFields()
{
    entries = ManagedNew<System::Collections::Generic::List<GUILayoutEntry*>>();
    entries->Construct();
    InitGroupValues();
}

// Makes the margin object on first request. Until then the edges live in m_OwnMargin; from then on
// the object holds the current edges and m_OwnMargin is no longer updated, so readers must check
// m_Margin first.
RectOffset* GUILayoutGroup::get_margin()
{
    if (m_Margin != nullptr)
        return m_Margin;
    RectOffset* margin = gSpareMargins.Take();
    // A spare object still carries the edges of its former group, so it must be written even when
    // all four new edges are 0. Only a fresh one may skip that.
    const bool made = margin == nullptr;
    if (made)
        margin = RectOffset::New();
    // A new object's edges are 0 already.
    if (!made || m_OwnMargin[0] != 0 || m_OwnMargin[1] != 0 || m_OwnMargin[2] != 0 || m_OwnMargin[3] != 0)
    {
        margin->set_left(m_OwnMargin[0]);
        margin->set_right(m_OwnMargin[1]);
        margin->set_top(m_OwnMargin[2]);
        margin->set_bottom(m_OwnMargin[3]);
    }
    m_Margin = margin;
    return m_Margin;
}

// Writes to whichever place currently holds the edges. Writing m_OwnMargin once the object exists
// would go unseen by those who hold the object.
void GUILayoutGroup::SetOwnMarginHorizontal(const int32_t left, const int32_t right)
{
    if (m_Margin == nullptr)
    {
        m_OwnMargin[0] = left;
        m_OwnMargin[1] = right;
        return;
    }
    m_Margin->set_left(left);
    m_Margin->set_right(right);
}

void GUILayoutGroup::SetOwnMarginVertical(const int32_t top, const int32_t bottom)
{
    if (m_Margin == nullptr)
    {
        m_OwnMargin[2] = top;
        m_OwnMargin[3] = bottom;
        return;
    }
    m_Margin->set_top(top);
    m_Margin->set_bottom(bottom);
}

// Gives up the margin object and returns to plain edges of 0, so the next get_margin starts
// afresh. The object may be handed to another group afterwards.
void GUILayoutGroup::ReleaseMargin()
{
    if (m_Margin != nullptr)
        gSpareMargins.Put(m_Margin);
    m_Margin = nullptr;
    m_OwnMargin[0] = m_OwnMargin[1] = m_OwnMargin[2] = m_OwnMargin[3] = 0;
}

// Empties the list and keeps what can be reused: plain entries go to the entry store, and plain
// groups go to the group store after their own lists are released by recursion. Entries of other
// classes are only dropped from the list, and their contents are not walked.
void GUILayoutGroup::ReleaseEntries()
{
    const int32_t count = entries->get_Count();
    if (count == 0)
    {
        entries->Clear();
        return;
    }
    SpareEntries& spare = s_SpareEntries;
    if (spare.items == nullptr)
        spare.items = System::ArrayOf<GUILayoutEntry*>::From(
            System::Array::New(ManagedClassOf<GUILayoutEntry*>(), kSpareEntryCapacity));
    // Without the array nothing is kept.
    GUILayoutEntry** const spareItems = spare.items != nullptr ? spare.items->Data() : nullptr;
    // A limit of 0 makes the capacity test in the loop fail, so the null spareItems is never
    // written through.
    const int32_t spareLimit = spareItems != nullptr ? kSpareEntryCapacity : 0;
    int32_t spareCount = spare.count;
    // A nested release empties only its own list: this list's array and count
    // hold through the loop (a group inside itself finds its entries let go of).
    // Each item is nulled as it is read, so the list is cleared in the same walk.
    GUILayoutEntry** const items = entries->GetItems()->Data();
    for (int32_t index = 0; index < count; ++index)
    {
        GUILayoutEntry* const entry = items[index];
        items[index] = nullptr;
        // A constructed entry always has a style: a null one marks an entry
        // already let go of (one added twice, or a group inside itself).
        if (entry == nullptr || entry->m_Style == nullptr)
            continue;
        const ManagedClass* const klass = entry->GetManagedClassCached();
        if (klass == GUILayoutEntry::s_Class)
        {
            // The style is nulled even when the store is full, so a second occurrence of the same
            // entry is recognised and cannot be stored twice.
            entry->m_Style = nullptr;
            if (spareCount < spareLimit)
                spareItems[spareCount++] = entry;
        }
        else if (klass == s_Class)
        {
            GUILayoutGroup* const group = static_cast<GUILayoutGroup*>(entry);
            // A group without a list cannot be released by recursion and would not meet what
            // NewPlain expects of a spare.
            if (group->entries == nullptr)
                continue;
            // Marked before the recursion: if the group contains itself, the inner walk finds the
            // null style and stops instead of recursing without end.
            group->m_Style = nullptr;
            // The nested call appends to the same store, so the local count is published before it
            // and read back after it. With 5 spares here and 3 added by the nested list, this loop
            // goes on at 8; without the exchange it would overwrite those 3.
            spare.count = spareCount;
            group->ReleaseEntries();
            spareCount = spare.count;
            // The margin object goes to its own store first, so the group is put away without one
            // and two owners never share it.
            group->ReleaseMargin();
            gSpareGroups.Put(group);
        }
    }
    spare.count = spareCount;
    entries->ClearDefaulted();
}

void GUILayoutGroup::Construct()
{
    InitGroupFields();
    // A maximum of 0 means that none was given: the sizing passes then take the maximum from the
    // children and let the group stretch.
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

GUILayoutGroup* GUILayoutGroup::New()
{
    GUILayoutGroup* const group = ManagedNew<GUILayoutGroup>();
    group->Construct();
    return group;
}

void GUILayoutGroup::KeepRenewStyle(GUIStyle* const none)
{
    // A read of the settings writes none of them: the stamp stays as read.
    s_Renew.stamp = GUIStyle::LayoutStamp();
    s_Renew.settings = none->GetLayoutSettings();
    s_Renew.style = RenewStyleOf(none, s_Renew.settings);
}

// Renews a group in place so that references to it stay valid. A null group, one of another class
// or one without a list cannot be renewed, and a new one is returned, so callers must use the
// result.
GUILayoutGroup* GUILayoutGroup::RenewOther(GUILayoutGroup* const group, const RenewStyle& style)
{
    if (group == nullptr || group->GetManagedClassCached() != s_Class || group->entries == nullptr)
        return New();
    // ReleaseEntries is only worth its walk when something is listed; an empty list just needs the
    // plain clear.
    if (group->entries->get_Count() != 0)
        group->ReleaseEntries();
    else
        group->entries->Clear();
    // Releasing the object here sends later margin writes to m_OwnMargin and stops them from
    // changing an object that the next layout event may give to another group.
    if (group->m_Margin != nullptr)
        group->ReleaseMargin();
    group->RenewValues(style);
    if (style.margined)
        group->ApplyLayoutSettings(style.none, *style.settings);
    return group;
}

// Takes a spare group when there is one. Calling the group's own Construct on it would allocate a
// second list, so only the values and the base part are set again.
GUILayoutGroup* GUILayoutGroup::NewPlain()
{
    GUILayoutGroup* const group = gSpareGroups.Take();
    if (group == nullptr)
        return New();
    // Let go of with its entries emptied and its margin kept apart.
    group->InitGroupValues();
    group->GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    return group;
}

// Prefers a spare entry and allocates only when the store has none; either way the caller gets an
// entry constructed with the same arguments.
GUILayoutEntry* GUILayoutGroup::NewEntry(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                                         const float maximumHeight, GUIStyle* const style,
                                         GUILayoutOptions* const options)
{
    GUILayoutEntry* const entry = TakeSpareEntry();
    if (entry == nullptr)
        return GUILayoutEntry::New(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options);
    entry->Construct(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options);
    return entry;
}

// Allocates without looking at the spares, and passes on style settings the caller has already
// read.
GUILayoutEntry* GUILayoutGroup::MakeEntry(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                                          const float maximumHeight, GUIStyle* const style,
                                          GUILayoutOptions* const options, const GUIStyleLayoutSettings& settings)
{
    GUILayoutEntry* const entry = ManagedNew<GUILayoutEntry>();
    entry->Construct(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options, settings);
    return entry;
}

void GUILayoutGroup::ApplyStyleSettings(GUIStyle* const style)
{
    if (style == nullptr)
        ThrowNullReferenceException();
    ApplyLayoutSettings(style, style->GetLayoutSettings());
}

// Copies the style's margin into the group's own. The copy matters because the sizing passes of an
// unstyled group overwrite it, which must not reach the style.
void GUILayoutGroup::ApplyLayoutSettings(GUIStyle* const style, const GUIStyleLayoutSettings& settings)
{
    ApplyStretchSettings(style, settings);
    SetOwnMarginHorizontal(settings.marginLeft, settings.marginRight);
    SetOwnMarginVertical(settings.marginTop, settings.marginBottom);
}

// The base class applies the sizes and weights; the loop here only records that a size option was
// given and takes the spacing, which are group matters.
void GUILayoutGroup::ApplyOptions(GUILayoutOptions* const options)
{
    if (options == nullptr)
        return;
    GUILayoutEntry::ApplyOptions(options);
    for (int32_t index = 0; index < options->Length(); ++index)
    {
        const GUILayoutOption* const option = options->Data()[index];
        switch (option->type)
        {
        case GUILayoutOption::fixedWidth:
        case GUILayoutOption::minWidth:
        case GUILayoutOption::maxWidth:
            m_WidthOptionGiven = true;
            break;
        case GUILayoutOption::fixedHeight:
        case GUILayoutOption::minHeight:
        case GUILayoutOption::maxHeight:
            m_HeightOptionGiven = true;
            break;
        case GUILayoutOption::spacing:
            spacing = static_cast<float>(option->GetInt());
            break;
        default:
            break;
        }
    }
}

// An empty group is exactly as wide as its style's horizontal padding, whatever range it had
// before. Any other group is sized from its entries.
void GUILayoutGroup::CalcWidth()
{
    const int32_t count = entries->get_Count();
    if (count == 0)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        const uint64_t run = GUILayoutRunScope::Current();
        if (run != 0)
        {
            // No layout pass writes a style's padding: the run's height pass
            // takes the vertical edges read here.
            m_PaddingRun = run;
            m_RunPaddingHeight = pad.top + pad.bottom;
        }
        maxWidth = minWidth = static_cast<float>(pad.left + pad.right);
        return;
    }
    CalcEntriesWidth(count);
}

// In a column the group is as wide as its widest child with margins, less the smallest left and
// right margins, which become the outer edges. Children of width 100 with margins 4 and 4, and 80
// with margins 10 and 10, need 108 and 100; less 4 and 4 this leaves 100.
void GUILayoutGroup::CalcEntriesWidth(const int32_t count)
{
    const uint64_t run = GUILayoutRunScope::Current();
    GUILayoutEntry* const* const items = EntryItems();
    double childMin = 0.0;
    double childMax = 0.0;
    m_StretchableCountX = 0;
    int32_t stretchable = 0;
    int32_t left = 0;
    int32_t right = 0;
    bool first = true;
    if (isVertical)
    {
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            // No pass changes an entry's class: one read serves both tests.
            const ManagedClass* const klass = entry->GetManagedClassCached();
            // The child is sized before its values are used: its range and stretch weight are
            // results of its own pass, and an unstyled child group also writes its margin there,
            // so the margin read below must follow.
            if (klass != GUILayoutEntry::s_Class)
                entry->CalcWidth();
            if (!IsSpace(entry))
            {
                const Edges margin = MeasureHorizontalMargin(run, entry, klass);
                left = first ? margin.first : std::min(margin.first, left);
                right = first ? margin.second : std::min(margin.second, right);
                childMin = std::max(double(entry->minWidth) + margin.Sum(), childMin);
                childMax = std::max(double(entry->maxWidth) + margin.Sum(), childMax);
                first = false;
            }
            // Spaces count here too, so a stretching space widens the group.
            stretchable += entry->stretchWidth;
        }
        childMin -= left + right;
        childMax -= left + right;
    }
    else
    {
        int32_t lastRight = 0;
        // No child's pass changes this group's spacing.
        const double between = spacing;
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            // No pass changes an entry's class: one read serves both tests.
            const ManagedClass* const klass = entry->GetManagedClassCached();
            if (klass != GUILayoutEntry::s_Class)
                entry->CalcWidth();
            if (IsSpace(entry))
            {
                childMin += entry->minWidth;
                childMax += entry->maxWidth;
            }
            else
            {
                const Edges margin = MeasureHorizontalMargin(run, entry, klass);
                // Neighbouring margins overlap instead of adding up: the gap is the larger of the
                // two. Children 50 and 70 wide with margins 4/6 and 10/4 and no spacing need 50 +
                // 10 + 70 = 130. The first child's left margin is left out because it becomes the
                // group's left edge.
                const int32_t gap = first ? 0 : std::max(lastRight, margin.first);
                childMin += double(gap) + entry->minWidth + between;
                childMax += double(gap) + entry->maxWidth + between;
                lastRight = margin.second;
                first = false;
            }
            stretchable += entry->stretchWidth;
        }
        // The loop added the spacing after each child, the last one included, so one is taken off
        // again.
        childMin -= spacing;
        childMax -= spacing;
        // The first entry may be a space, whose margin the loop did not measure;
        // MeasuredHorizontalMargin then reads it. The right edge comes from the last entry that is
        // not a space.
        left = MeasuredHorizontalMargin(run, items[0]).first;
        right = lastRight;
    }
    m_StretchableCountX = stretchable;
    m_ChildMinWidth = static_cast<float>(childMin);
    m_ChildMaxWidth = static_cast<float>(childMax);

    int32_t padLeft = 0;
    int32_t padRight = 0;
    // An unstyled group with a height option also takes this branch, and so keeps its children's
    // outer margins inside its width.
    if (m_Style != GUIStyle::get_none() || m_HeightOptionGiven)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        // Padding and margin overlap: padding 5 with an outer child margin of 8 insets by 8, not
        // 13.
        padLeft = std::max(pad.left, left);
        padRight = std::max(pad.right, right);
    }
    else
    {
        // The children's outer margins become the group's own.
        SetOwnMarginHorizontal(left, right);
    }

    // A minimum set by an option stands unless the contents need more.
    minWidth = std::max(minWidth, static_cast<float>(double(padLeft + padRight) + m_ChildMinWidth));
    const GUIStyleLayoutSettings settings = m_Style->GetLayoutSettings();
    // Here 0 means that no maximum was given. The pass then stores one, so sizing the group again
    // without renewing its values would take the other branch and turn stretching off.
    if (maxWidth == 0.0f)
    {
        // The style's flag counts again although its settings already put it
        // into stretchWidth.
        stretchWidth += m_StretchableCountX + (settings.stretchWidth != 0 ? 1 : 0);
        maxWidth = static_cast<float>(double(padLeft + padRight) + m_ChildMaxWidth);
    }
    else
    {
        stretchWidth = 0;
    }
    // Contents wider than a given maximum raise it, so the range never ends up reversed.
    maxWidth = std::max(maxWidth, minWidth);
    const float fixedWidth = settings.fixedWidth;
    // A fixed width in the style overrides options and contents alike, so it is applied last.
    if (fixedWidth != 0.0f)
    {
        maxWidth = minWidth = fixedWidth;
        stretchWidth = 0;
    }
}

void GUILayoutGroup::SetHorizontal(const float x, const float width)
{
    GUILayoutEntry::SetHorizontal(x, width);
    const int32_t count = entries->get_Count();
    if (count != 0)
        SetEntriesHorizontal(count, x, width);
}

void GUILayoutGroup::SetEntriesHorizontal(const int32_t count, const float x, const float width)
{
    const uint64_t run = GUILayoutRunScope::Current();
    GUILayoutEntry* const* const items = EntryItems();
    // With resetCoords the children are placed relative to the group's own corner instead of in
    // the coordinates of its parent.
    double x0 = resetCoords ? 0.0 : double(x);
    double available = width;
    const bool styled = m_Style != GUIStyle::get_none();

    if (isVertical)
    {
        // A styled group insets its children by its padding; an unstyled one
        // gives them back the outer margins it took from them.
        const RectOffsetEdges pad = styled ? m_Style->GetPaddingEdges() : RectOffsetEdges{};
        const int32_t padLeft = pad.left;
        const int32_t padRight = pad.right;
        const RectOffsetEdges own = !styled ? GetOwnMargin() : RectOffsetEdges{};
        // An unstyled group at x 4, width 100, with own margins 4 and 4 works from x 0 and width
        // 108. A child with margins 4 and 4 then gets x 4 and width 100, and one with margins 10
        // and 10 gets x 10 and width 88.
        const double groupX = styled ? x0 : x0 - own.left;
        const double groupWidth = styled ? available : available + (own.left + own.right);
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            const Edges margin = MeasuredHorizontalMargin(run, entry);
            const int32_t leftEdge = styled ? std::max(margin.first, padLeft) : margin.first;
            const int32_t rightEdge = styled ? std::max(margin.second, padRight) : margin.second;
            const double childX = groupX + leftEdge;
            const double childWidth = groupWidth - rightEdge - leftEdge;
            // A stretching child takes the whole width even beyond its maximum; others are held to
            // their range.
            if (entry->stretchWidth != 0)
                SetChildHorizontal(entry, static_cast<float>(childX), static_cast<float>(childWidth));
            else
                SetChildHorizontal(entry, static_cast<float>(childX),
                                   static_cast<float>(ClampToRange(childWidth, entry->minWidth, entry->maxWidth)));
        }
        return;
    }

    // An unstyled row needs no inset: its outer child margins were made its own and lie outside
    // the width it is given.
    if (styled)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        const int32_t padLeft = std::max(pad.left, MeasuredHorizontalMargin(run, items[0]).first);
        const int32_t padRight = std::max(pad.right, MeasuredHorizontalMargin(run, items[count - 1]).second);
        x0 += padLeft;
        available -= padLeft + padRight;
    }
    available -= double(spacing) * (count - 1);

    double interpolation = 0.0;
    // Shows how far the children grow from minimum to maximum. With totals 100 and 200 and 150
    // available the factor is 0.5, so a child of 40 to 80 gets 60. Equal totals would divide by
    // zero, so the factor stays 0, which is right as there is nothing to grow.
    if (m_ChildMinWidth != m_ChildMaxWidth)
        interpolation =
            std::clamp((available - m_ChildMinWidth) / (double(m_ChildMaxWidth) - m_ChildMinWidth), 0.0, 1.0);
    double extra = 0.0;
    // Space beyond all maximums is shared by stretch weight: 260 available over a total maximum of
    // 200 and a weight sum of 3 gives 20 per weight. With no weights it stays unused after the
    // last child.
    if (available > m_ChildMaxWidth && m_StretchableCountX >= 1)
        extra = (available - m_ChildMaxWidth) / m_StretchableCountX;

    int32_t lastRight = 0;
    bool first = true;
    for (int32_t index = 0; index < count; ++index)
    {
        GUILayoutEntry* const entry = items[index];
        double childWidth = entry->minWidth + (double(entry->maxWidth) - entry->minWidth) * interpolation;
        if (!IsSpace(entry))
        {
            const Edges margin = MeasuredHorizontalMargin(run, entry);
            // The first child's left margin is already covered by the padding or by the group's
            // own margin, so counting it here would inset the child twice.
            x0 += std::max(lastRight, first ? 0 : margin.first);
            lastRight = margin.second;
            first = false;
        }
        childWidth += extra * entry->stretchWidth;
        // Only the stored values are rounded; x0 goes on unrounded, so errors do not add up. Three
        // children 33.4 wide start at 0, 33 and 67, not at 66.
        SetChildHorizontal(entry, static_cast<float>(RoundLayoutValue(x0)),
                           static_cast<float>(RoundLayoutValue(childWidth)));
        x0 += childWidth + spacing;
    }
}

void GUILayoutGroup::CalcHeight()
{
    const int32_t count = entries->get_Count();
    // Takes the vertical padding that CalcWidth read in this run. The test against 0 keeps a group
    // that was never stamped from matching when no run is in progress.
    if (count == 0 && m_PaddingRun != 0 && m_PaddingRun == GUILayoutRunScope::Current())
    {
        maxHeight = minHeight = static_cast<float>(m_RunPaddingHeight);
        return;
    }
    if (count == 0)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        maxHeight = minHeight = static_cast<float>(pad.top + pad.bottom);
        return;
    }
    CalcEntriesHeight(count);
}

// The counterpart of CalcEntriesWidth with the directions swapped: a column adds its children up,
// a row takes the largest. Two children 20 high with margins 4/4 and 6/6 in a column without
// spacing need 20 + 6 + 20 = 46.
void GUILayoutGroup::CalcEntriesHeight(const int32_t count)
{
    const uint64_t run = GUILayoutRunScope::Current();
    GUILayoutEntry* const* const items = EntryItems();
    double childMin = 0.0;
    double childMax = 0.0;
    m_StretchableCountY = 0;
    int32_t stretchable = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    bool first = true;
    if (isVertical)
    {
        int32_t lastBottom = 0;
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            // Must precede the margin read: an unstyled child group writes its top and bottom
            // margins during this call.
            CalcChildHeight(entry);
            if (IsSpace(entry))
            {
                childMin += entry->minHeight;
                childMax += entry->maxHeight;
            }
            else
            {
                const Edges margin = MeasureVerticalMargin(run, entry);
                const int32_t gap = first ? 0 : std::max(lastBottom, margin.first);
                childMin += double(gap) + entry->minHeight + spacing;
                childMax += double(gap) + entry->maxHeight + spacing;
                lastBottom = margin.second;
                first = false;
            }
            stretchable += entry->stretchHeight;
        }
        childMin -= spacing;
        childMax -= spacing;
        top = MeasuredVerticalMargin(run, items[0]).first;
        bottom = lastBottom;
    }
    else
    {
        // Across a row the children's heights are compared without margins.
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            CalcChildHeight(entry);
            if (!IsSpace(entry))
            {
                const Edges margin = MeasureVerticalMargin(run, entry);
                top = first ? margin.first : std::min(margin.first, top);
                bottom = first ? margin.second : std::min(margin.second, bottom);
                // No margins go in, so none are subtracted after the loop. A child 20 high with
                // margins 4 and 4 beside one 30 high with margins 2 and 2 gives 30, with 2 as both
                // outer edges.
                childMin = std::max(double(entry->minHeight), childMin);
                childMax = std::max(double(entry->maxHeight), childMax);
                first = false;
            }
            stretchable += entry->stretchHeight;
        }
    }
    m_StretchableCountY = stretchable;
    m_ChildMinHeight = static_cast<float>(childMin);
    m_ChildMaxHeight = static_cast<float>(childMax);

    int32_t padTop = 0;
    int32_t padBottom = 0;
    // As on the other axis, padding takes in the outer margins, and here a width option makes an
    // unstyled group do the same.
    if (m_Style != GUIStyle::get_none() || m_WidthOptionGiven)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        padTop = std::max(pad.top, top);
        padBottom = std::max(pad.bottom, bottom);
    }
    else
    {
        SetOwnMarginVertical(top, bottom);
    }

    minHeight = std::max(minHeight, static_cast<float>(double(padTop + padBottom) + m_ChildMinHeight));
    const GUIStyleLayoutSettings settings = m_Style->GetLayoutSettings();
    // A given maximum, that is one other than 0, switches stretching off, just as in the width
    // pass.
    if (maxHeight == 0.0f)
    {
        stretchHeight += m_StretchableCountY + (settings.stretchHeight != 0 ? 1 : 0);
        maxHeight = static_cast<float>(double(padTop + padBottom) + m_ChildMaxHeight);
    }
    else
    {
        stretchHeight = 0;
    }
    maxHeight = std::max(maxHeight, minHeight);
    const float fixedHeight = settings.fixedHeight;
    if (fixedHeight != 0.0f)
    {
        maxHeight = minHeight = fixedHeight;
        stretchHeight = 0;
    }
}

void GUILayoutGroup::SetVertical(const float y, const float height)
{
    GUILayoutEntry::SetVertical(y, height);
    const int32_t count = entries->get_Count();
    if (count != 0)
        SetEntriesVertical(count, y, height);
}

void GUILayoutGroup::SetEntriesVertical(const int32_t count, const float y, const float height)
{
    const uint64_t run = GUILayoutRunScope::Current();
    GUILayoutEntry* const* const items = EntryItems();
    double y0 = resetCoords ? 0.0 : double(y);
    double available = height;
    const bool styled = m_Style != GUIStyle::get_none();

    if (!isVertical)
    {
        const RectOffsetEdges pad = styled ? m_Style->GetPaddingEdges() : RectOffsetEdges{};
        const int32_t padTop = pad.top;
        const int32_t padBottom = pad.bottom;
        const RectOffsetEdges own = !styled ? GetOwnMargin() : RectOffsetEdges{};
        // The outer margins given to the group are added back on both sides, so each child can be
        // inset by its own margin, which may be larger than the smallest one that the group took.
        const double groupY = styled ? y0 : y0 - own.top;
        const double groupHeight = styled ? available : available + (own.top + own.bottom);
        for (int32_t index = 0; index < count; ++index)
        {
            GUILayoutEntry* const entry = items[index];
            const Edges margin = MeasuredVerticalMargin(run, entry);
            const int32_t topEdge = styled ? std::max(margin.first, padTop) : margin.first;
            // For a styled group with padding 5 and 5 and height 100, a child with margins 8 and 2
            // is inset by 8 and 5 and is offered 87.
            const int32_t bottomEdge = styled ? std::max(margin.second, padBottom) : margin.second;
            const double childY = groupY + topEdge;
            const double childHeight = groupHeight - bottomEdge - topEdge;
            if (entry->stretchHeight != 0)
                SetChildVertical(entry, static_cast<float>(childY), static_cast<float>(childHeight));
            else
                SetChildVertical(entry, static_cast<float>(childY),
                                 static_cast<float>(ClampToRange(childHeight, entry->minHeight, entry->maxHeight)));
        }
        return;
    }

    if (styled)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        const int32_t padTop = std::max(pad.top, MeasuredVerticalMargin(run, items[0]).first);
        const int32_t padBottom = std::max(pad.bottom, MeasuredVerticalMargin(run, items[count - 1]).second);
        y0 += padTop;
        available -= padTop + padBottom;
    }
    available -= double(spacing) * (count - 1);

    double interpolation = 0.0;
    // The clamp keeps children at their minimum when the height is too small: with a total minimum
    // of 100 and only 80 available the factor is 0, and the children run past the group's lower
    // edge instead of shrinking.
    if (m_ChildMinHeight != m_ChildMaxHeight)
        interpolation =
            std::clamp((available - m_ChildMinHeight) / (double(m_ChildMaxHeight) - m_ChildMinHeight), 0.0, 1.0);
    double extra = 0.0;
    if (available > m_ChildMaxHeight && m_StretchableCountY >= 1)
        extra = (available - m_ChildMaxHeight) / m_StretchableCountY;

    int32_t lastBottom = 0;
    bool first = true;
    for (int32_t index = 0; index < count; ++index)
    {
        GUILayoutEntry* const entry = items[index];
        double childHeight = entry->minHeight + (double(entry->maxHeight) - entry->minHeight) * interpolation;
        if (!IsSpace(entry))
        {
            const Edges margin = MeasuredVerticalMargin(run, entry);
            // A space leaves lastBottom as it is, so the margin of the child before it still
            // counts towards the gap before the next child.
            y0 += std::max(lastBottom, first ? 0 : margin.first);
            lastBottom = margin.second;
            first = false;
        }
        childHeight += extra * entry->stretchHeight;
        // Position and size are rounded separately from the exact running value, as in the
        // horizontal pass.
        SetChildVertical(entry, static_cast<float>(RoundLayoutValue(y0)),
                         static_cast<float>(RoundLayoutValue(childHeight)));
        y0 += childHeight + spacing;
    }
}

// Raises ArgumentException with the cursor, the number of entries and the raw event type, so no
// rectangle is returned for a request that has no entry.
void GUILayoutGroup::ThrowPastLastEntry() const
{
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Getting control %d's position in a group with only %d controls when doing %d. Aborting: the "
                  "layout requests differ from those of the layout event",
                  m_Cursor, entries->get_Count(), CurrentRawEventType());
    ThrowArgumentException(message);
}

// Gives the rectangle of the entry just before the cursor. Misuse is logged and answered with the
// shared dummy rectangle instead of an exception, so the caller can go on.
Rect GUILayoutGroup::GetLast()
{
    if (m_Cursor == 0)
    {
        Debug::LogError(System::String::NewUtf8("You cannot call GetLast immediately after beginning a group."));
        return kDummyRect;
    }
    // A cursor equal to the count is still valid: with 3 entries and the cursor at 3, entry 2 is
    // the last. A cursor of 4 falls through to the error.
    if (m_Cursor <= entries->get_Count())
        return entries->get_Item(m_Cursor - 1)->rect;
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Getting control %d's position in a group with only %d controls when doing %d", m_Cursor,
                  entries->get_Count(), CurrentRawEventType());
    Debug::LogError(System::String::NewUtf8(message));
    return kDummyRect;
}

// Nested groups come back here through the virtual ToString, each level writing its children
// between braces.
System::String* GUILayoutGroup::ToString()
{
    char line[512];
    AppendText(line, sizeof(line));
    std::string text(line);
    char childRange[64];
    std::snprintf(childRange, sizeof(childRange), " %g {\n", double(m_ChildMinHeight));
    text += childRange;
    // The depth is shared by all entries, so the children's own texts pick it up; the same amount
    // must be taken off after the loop.
    indent += 4;
    char childText[1024];
    for (int32_t index = 0; index < entries->get_Count(); ++index)
    {
        GUILayoutEntry* const entry = entries->get_Item(index);
        ManagedStringToUtf8(entry->ToString(), childText, sizeof(childText));
        text += childText;
        text += '\n';
    }
    // Restored before the closing brace is written, so the brace stands at the group's own depth
    // and not at its children's.
    indent -= 4;
    // A negative depth converted to size_t would become a huge count, hence the lower bound of 0.
    text.append(static_cast<size_t>(std::max(indent, 0)), ' ');
    text += '}';
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine
