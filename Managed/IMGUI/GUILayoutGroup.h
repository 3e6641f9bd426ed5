#pragma once

#include <cstdint>

#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/GUILayoutEntry.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
// A row or column of layout entries. On the layout event its children are
// recorded in request order; the layout run sizes them (all widths, then all
// heights) and later events replay them through the cursor.
class GUILayoutGroup : public GUILayoutEntry
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: sizes 0 and the empty style, vertical.
    void Construct();
    static GUILayoutGroup* New();
    // The empty style's settings as a renewed group takes them, worked out
    // once for the groups renewed together.
    struct RenewStyle
    {
        GUIStyle* none;
        const GUIStyleLayoutSettings* settings;
        int32_t stretchWidth;
        int32_t stretchHeight;
        bool margined;
    };
    static RenewStyle RenewStyleOf(GUIStyle* const none, const GUIStyleLayoutSettings& settings)
    {
        return RenewStyle{none, &settings, settings.fixedWidth == 0.0f && settings.stretchWidth != 0 ? 1 : 0,
                          settings.fixedHeight == 0.0f && settings.stretchHeight != 0 ? 1 : 0,
                          settings.marginLeft != 0 || settings.marginRight != 0 || settings.marginTop != 0 ||
                              settings.marginBottom != 0};
    }
    // RenewStyleOf the style's settings, worked out again only after a write
    // to any style's layout settings (the style layout stamp) or for another
    // style: every layout event's begin renews with the empty style.
    static const RenewStyle& RenewStyleFor(GUIStyle* const none)
    {
        if (s_Renew.style.none != none || s_Renew.stamp != GUIStyle::LayoutStamp()) [[unlikely]]
            KeepRenewStyle(none);
        return s_Renew.style;
    }
    // The group of the last layout event when it is a plain group, in the
    // state New gives (its entries list emptied and kept), else a new one.
    // Inline for an empty group without a margin object (the top and windows
    // groups of a layout event that recorded nothing, or only into others).
    static GUILayoutGroup* Renew(GUILayoutGroup* const group, const RenewStyle& style)
    {
        if (group == nullptr || group->GetManagedClassCached() != s_Class || group->entries == nullptr ||
            group->entries->get_Count() != 0 || group->m_Margin != nullptr || style.margined) [[unlikely]]
            return RenewOther(group, style);
        group->entries->Clear();
        group->RenewValues(style);
        return group;
    }
    // A plain group as New makes it, and an entry as GUILayoutEntry::New
    // makes it, each from one a renewed group let go of when there is one:
    // a layout event shaped as the last one allocates no entries, groups,
    // lists or margins.
    static GUILayoutGroup* NewPlain();
    static GUILayoutEntry* NewEntry(float minimumWidth, float maximumWidth, float minimumHeight, float maximumHeight,
                                    GUIStyle* style, GUILayoutOptions* options);
    // The same for a style whose settings the caller read.
    // Inline while an entry let go of is at hand.
    static GUILayoutEntry* NewEntry(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                                    const float maximumHeight, GUIStyle* const style, GUILayoutOptions* const options,
                                    const GUIStyleLayoutSettings& settings)
    {
        GUILayoutEntry* const entry = TakeSpareEntry();
        if (entry == nullptr) [[unlikely]]
            return MakeEntry(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options, settings);
        entry->Construct(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options, settings);
        return entry;
    }

    RectOffset* get_margin() override;
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(GUIStyle* style) override;
    void ApplyOptions(GUILayoutOptions* options) override;
    System::String* ToString() override;

    // The group's own margin, through the object once there is one.
    RectOffsetEdges GetOwnMargin()
    {
        if (m_Margin != nullptr)
            return m_Margin->GetEdges();
        return RectOffsetEdges{m_OwnMargin[0], m_OwnMargin[1], m_OwnMargin[2], m_OwnMargin[3]};
    }

    void ResetCursor() { m_Cursor = 0; }
    // A plain group that recorded nothing: its sizing and placing passes are
    // those of PlaceEmpty.
    bool IsEmptyPlain() const
    {
        return GetManagedClassCached() == s_Class && entries != nullptr && entries->get_Count() == 0;
    }
    // CalcWidth, SetHorizontal(x, the width given the new maximum), CalcHeight
    // and SetVertical(y, likewise) of an empty plain group: sized by its
    // style's padding, read once, as no pass writes a style.
    template <class WidthOf, class HeightOf>
    void PlaceEmpty(const float x, const WidthOf& widthOf, const float y, const HeightOf& heightOf)
    {
        const RectOffsetEdges pad = m_Style->GetPaddingEdges();
        maxWidth = minWidth = static_cast<float>(pad.left + pad.right);
        GUILayoutEntry::SetHorizontal(x, widthOf(maxWidth));
        maxHeight = minHeight = static_cast<float>(pad.top + pad.bottom);
        GUILayoutEntry::SetVertical(y, heightOf(maxHeight));
    }
    // The next recorded entry; past the last raises ArgumentException.
    GUILayoutEntry* GetNext()
    {
        if (m_Cursor >= entries->get_Count()) [[unlikely]]
            ThrowPastLastEntry();
        return entries->get_Item(m_Cursor++);
    }
    // The rectangle of the entry replayed last; logs an error and answers
    // (0, 0, 1, 1) before the first or past the last.
    Rect GetLast();
    void Add(GUILayoutEntry* entry) { entries->Add(entry); }

    System::Collections::Generic::List<GUILayoutEntry*>* entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool isWindow;
    int32_t windowID;
    int32_t m_Cursor;
    int32_t m_StretchableCountX;
    int32_t m_StretchableCountY;
    // Set by a height option and read by the width pass, and the other way
    // round: an option in one direction makes the children's outer margins in
    // the other direction inner padding.
    bool m_HeightOptionGiven;
    bool m_WidthOptionGiven;
    float m_ChildMinWidth;
    float m_ChildMaxWidth;
    float m_ChildMinHeight;
    float m_ChildMaxHeight;
    // Made when asked for (get_margin), from the plain edges, and from then
    // on the group's margin; until then the plain edges (left, right, top,
    // bottom) are, so the layout's own writes and reads make no object.
    RectOffset* m_Margin;
    int32_t m_OwnMargin[4] = {};
    // The vertical padding an empty group's width pass read in a layout run,
    // stamped with the run (0: none), for that run's height pass.
    uint64_t m_PaddingRun = 0;
    int32_t m_RunPaddingHeight = 0;

protected:
    // Field initialisers, before the entry constructor applies the style.
    void InitGroupFields();
    // The initialisers of every field but the entries list.
    void InitGroupValues()
    {
        isVertical = true;
        resetCoords = false;
        spacing = 0.0f;
        isWindow = false;
        windowID = -1;
        m_Cursor = 0;
        m_StretchableCountX = 100;
        m_StretchableCountY = 100;
        m_HeightOptionGiven = false;
        m_WidthOptionGiven = false;
        m_ChildMinWidth = 100.0f;
        m_ChildMaxWidth = 100.0f;
        m_ChildMinHeight = 100.0f;
        m_ChildMaxHeight = 100.0f;
        m_Margin = nullptr;
        m_OwnMargin[0] = m_OwnMargin[1] = m_OwnMargin[2] = m_OwnMargin[3] = 0;
    }
    // ApplyStyleSettings with the style's settings already read.
    void ApplyLayoutSettings(GUIStyle* style, const GUIStyleLayoutSettings& settings);

private:
    [[noreturn, gnu::noinline]] void ThrowPastLastEntry() const;
    // Renew for a group with entries or a margin object, or another class,
    // and for an empty style with a margin.
    static GUILayoutGroup* RenewOther(GUILayoutGroup* group, const RenewStyle& style);
    [[gnu::noinline]] static void KeepRenewStyle(GUIStyle* none);
    // The plain entries renewed groups let go of, last in first out, in a
    // managed array (the collector sees them) made on the first release;
    // past its capacity an entry is left to the collector.
    static constexpr int32_t kSpareEntryCapacity = 8192;
    struct SpareEntries
    {
        System::ArrayOf<GUILayoutEntry*>* items;
        int32_t count;
    };
    // In the data segment, a collector root.
    inline static SpareEntries s_SpareEntries{};
    static GUILayoutEntry* TakeSpareEntry()
    {
        if (s_SpareEntries.count == 0)
            return nullptr;
        GUILayoutEntry** const slot = s_SpareEntries.items->Data() + --s_SpareEntries.count;
        GUILayoutEntry* const entry = *slot;
        *slot = nullptr;
        return entry;
    }
    [[gnu::noinline]] static GUILayoutEntry* MakeEntry(float minimumWidth, float maximumWidth, float minimumHeight,
                                                       float maximumHeight, GUIStyle* style, GUILayoutOptions* options,
                                                       const GUIStyleLayoutSettings& settings);
    struct KeptRenewStyle
    {
        RenewStyle style;
        GUIStyleLayoutSettings settings;
        uint64_t stamp;
    };
    // In the data segment, a collector root: the style kept stays alive, so
    // no other style takes its address while it is kept.
    inline static KeptRenewStyle s_Renew{};
    // The values of a renewed group, its entries list emptied and its margin
    // object let go of: what the entry constructor with the empty style does.
    void RenewValues(const RenewStyle& style)
    {
        InitGroupValues();
        rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
        minWidth = 0.0f;
        maxWidth = 0.0f;
        minHeight = 0.0f;
        maxHeight = 0.0f;
        stretchWidth = style.stretchWidth;
        stretchHeight = style.stretchHeight;
        m_Style = style.none;
    }
    // Empties the entries list, keeping the plain entries and groups (these
    // emptied in turn, their margins kept apart) for NewEntry and NewPlain.
    void ReleaseEntries();
    // Writes of the group's own margin, through the object once there is one.
    void SetOwnMarginHorizontal(int32_t left, int32_t right);
    void SetOwnMarginVertical(int32_t top, int32_t bottom);
    // Keeps the margin object, if any, for get_margin; the group's margin is
    // all 0 after.
    void ReleaseMargin();
    // The entries as recorded; no pass adds or takes away a group's entries,
    // so the first count of them hold through the pass over count entries.
    GUILayoutEntry* const* EntryItems() const { return entries->GetItems()->Data(); }
    // The passes over a group with entries, out of line so that an empty
    // group's pass saves no registers.
    [[gnu::noinline]] void CalcEntriesWidth(int32_t count);
    [[gnu::noinline]] void CalcEntriesHeight(int32_t count);
    [[gnu::noinline]] void SetEntriesHorizontal(int32_t count, float x, float width);
    [[gnu::noinline]] void SetEntriesVertical(int32_t count, float y, float height);
};

// Brackets one layout run (the sizing and placing passes over a tree): inside
// it the placing passes take the margins the sizing passes read, as nothing
// between them changes one. Runs nest; outside any, every pass reads afresh.
class GUILayoutRunScope
{
public:
    GUILayoutRunScope() : m_Outer(s_Current) { s_Current = ++s_Last; }
    ~GUILayoutRunScope() { s_Current = m_Outer; }
    GUILayoutRunScope(const GUILayoutRunScope&) = delete;
    GUILayoutRunScope& operator=(const GUILayoutRunScope&) = delete;

    // The run in progress; 0 outside any.
    static uint64_t Current() { return s_Current; }

private:
    uint64_t m_Outer;
    inline static uint64_t s_Current = 0;
    inline static uint64_t s_Last = 0;
};

// Layout arithmetic runs in double; positions and sizes of a distributed
// axis are rounded half to even.
double RoundLayoutValue(double value);
} // namespace DerozEngine
