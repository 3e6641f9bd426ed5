// A panel of 200 controls (20 rows of five labels and five buttons) drawn by
// OnGUI code through automatic layout, a layout event and a repaint, against
// the same controls at fixed rectangles through the positioned GUI controls,
// a repaint only. Both measure and draw in a fixed-metric font on a
// recording device; the begin and end of the OnGUI call are the engine's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Support/RecordingGfxDevice.h"
#include "bench/Support/BenchGUIText.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// Each row alternates labels and buttons, so the total is 20 * 5 * 2 = 200 controls.
constexpr int kRows = 20;
constexpr int kPerKind = 5;
constexpr int kControls = kRows * kPerKind * 2;

// The environment every benchmark here shares: a device, the managed runtime, a font, a skin with
// two styles and the control texts. The constructor sets the device and starts the runtime before
// it creates any managed object.
struct Panel
{
    RecordingGfxDevice device;
    TextRenderingPrivate::Font* font = nullptr;
    DerozEngine::GUISkin* skin = nullptr;
    // Managed references live where the collector looks: static storage.
    System::ArrayOf<System::String*>* texts = nullptr;
    // Handed to BeginOnGUI in every call, so layout and repaint events of all benchmarks work with
    // the same list.
    ControlIDList list;

    Panel()
    {
        device.knobs.recordsCalls = false;
        SetGfxDevice(&device);
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        font = StartBenchGUIText();
        RegisterAllInternalCalls();
        DerozEngine::Event::Internal_MakeMasterEventCurrent(0);

        skin = ManagedNew<DerozEngine::GUISkin>();
        skin->m_Settings = DerozEngine::GUISettings::New();
        // Labels have no margin and buttons have one, so a row's gaps come from the buttons alone.
        // Both styles have padding, which is included when content is measured in them.
        skin->m_Label = Style(RectOffset{0, 0, 0, 0}, RectOffset{2, 2, 1, 1});
        skin->m_Button = Style(RectOffset{4, 4, 2, 2}, RectOffset{6, 6, 3, 3});
        texts = System::ArrayOf<System::String*>::From(
            System::Array::New(ManagedClassOf<System::String*>(), static_cast<uintptr_t>(kControls)));
        // The array is already stored in the member before the first string is made, so a
        // collection during this loop can reach it and the strings placed so far. Even indices
        // become label texts and odd ones button texts, because the panels draw the two kinds in
        // turn.
        for (int index = 0; index < kControls; ++index)
            texts->Data()[index] = System::String::NewUtf8(("Item " + std::to_string(index)).c_str());
    }

    DerozEngine::GUIStyle* Style(const RectOffset margin, const RectOffset padding) const
    {
        DerozEngine::GUIStyle* const style = DerozEngine::GUIStyle::New();
        ::GUIStyle& record = *static_cast<::GUIStyle*>(style->GetNativePointer());
        // Writes the native record behind the managed style directly. Wrapping is turned off below
        // because PanelFloor does not handle a height that depends on the width, and aborts on a
        // wrapping style without a fixed height.
        record.m_Font.m_InstanceID = font->GetInstanceID();
        record.m_Margin = margin;
        record.m_Padding = padding;
        record.m_WordWrap = false;
        return style;
    }

    // One OnGUI call of a behaviour for an event of the type.
    template <class Body>
    void Call(const int32_t type, const bool layout, Body body)
    {
        // The begin and end calls nest strictly: clip, OnGUI state, then BeginGUI, closed in
        // reverse order. The layout flag goes to both BeginGUI and EndGUI and must be the same in
        // the two; PanelFloor passes false because it runs its own layout.
        DisplayGUIState& state = *GetGUIState(0);
        InputEvent& event = state.GetCurrentEvent();
        event.type = type;
        state.clip.Begin(event);
        state.BeginOnGUI(list);
        DerozEngine::GUIUtility::BeginGUI(0, 1, layout ? 1 : 0);
        // Assigned after BeginGUI in every call, so the body sees this skin whatever skin BeginGUI
        // left current.
        DerozEngine::GUI::s_CurrentSkin = skin;
        body();
        DerozEngine::GUIUtility::EndGUI(layout ? 1 : 0);
        state.EndOnGUI();
        state.clip.End(event);
    }
};

// The frame's fixed point where the finalizers of dead managed objects run
// (the layout groups' margins own native records).
void EndFrame()
{
    // Each benchmark calls this once at the end of an iteration, so the cost of the finalizers is
    // charged to the code that left the objects behind and does not pile up across iterations.
    ManagedRunPendingFinalizers();
}

Panel& GetPanel()
{
    // Constructed on the first request. The benchmarks ask for it before their timed loops, so
    // starting the runtime is not measured.
    static Panel panel;
    return panel;
}

// Runs once for the layout event and once for the repaint. It has to make the same requests in the
// same order both times, since the repaint matches its controls to the recorded entries by
// position.
void LayoutPanel(const Panel& panel)
{
    using DerozEngine::GUILayout;
    GUILayout::BeginArea(DerozEngine::Rect(0, 0, 1200, 800));
    int text = 0;
    for (int row = 0; row < kRows; ++row)
    {
        GUILayout::BeginHorizontal();
        for (int column = 0; column < kPerKind; ++column)
        {
            GUILayout::Label(panel.texts->Data()[text++]);
            benchmark::DoNotOptimize(GUILayout::Button(panel.texts->Data()[text++]));
        }
        GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
}

void FixedPanel(const Panel& panel)
{
    using DerozEngine::GUI;
    using DerozEngine::Rect;
    int text = 0;
    for (int row = 0; row < kRows; ++row)
    {
        // Row 3 and column 2 give y = 66 and x = 300: the label sits at (300, 66) and its button
        // at (374, 68). The 74 is the label's 70 plus the button's margin of 4.
        const float y = float(row) * 22.0f;
        for (int column = 0; column < kPerKind; ++column)
        {
            const float x = float(column) * 150.0f;
            GUI::Label(Rect(x, y, 70.0f, 12.0f), panel.texts->Data()[text++]);
            benchmark::DoNotOptimize(GUI::Button(Rect(x + 74.0f, y + 2.0f, 70.0f, 18.0f), panel.texts->Data()[text++]));
        }
    }
}

void BM_GUILayoutPanel200LayoutAndRepaint(benchmark::State& state)
{
    Panel& panel = GetPanel();
    for (auto _ : state)
    {
        // The layout event must come first, because it produces the rectangles that the repaint
        // draws with. Items are counted once per control although each is visited twice.
        panel.Call(InputEvent::kLayout, true, [&panel] { LayoutPanel(panel); });
        panel.Call(InputEvent::kRepaint, true, [&panel] { LayoutPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUILayoutPanel200LayoutAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_GUIFixedRectPanel200Repaint(benchmark::State& state)
{
    Panel& panel = GetPanel();
    for (auto _ : state)
    {
        // Layout is off and no layout event is sent, since the rectangles are already known.
        panel.Call(InputEvent::kRepaint, false, [&panel] { FixedPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUIFixedRectPanel200Repaint)->Unit(benchmark::kMicrosecond);
// The floor of the layout panel: what its two OnGUI calls cannot skip. The
// layout event calls every positioned control and measures its content in
// its style (as its rectangle request does); the repaint draws them.
void BM_GUIFixedRectPanel200RepaintAndMeasure(benchmark::State& state)
{
    Panel& panel = GetPanel();
    DerozEngine::GUIStyle* const label = panel.skin->m_Label;
    DerozEngine::GUIStyle* const button = panel.skin->m_Button;
    for (auto _ : state)
    {
        panel.Call(
            InputEvent::kLayout, false,
            [&]
            {
                // Steps in pairs to match the texts: the even index is a label, the one after it a
                // button. The measuring call is the same one PanelFloor::GetRect makes, with a
                // zero constraint vector.
                for (int text = 0; text < kControls; text += 2)
                {
                    benchmark::DoNotOptimize(label->CalcSizeWithConstraints(
                        DerozEngine::GUIContent::Temp(panel.texts->Data()[text]), DerozEngine::Vector2(0, 0)));
                    benchmark::DoNotOptimize(button->CalcSizeWithConstraints(
                        DerozEngine::GUIContent::Temp(panel.texts->Data()[text + 1]), DerozEngine::Vector2(0, 0)));
                }
            });
        panel.Call(InputEvent::kRepaint, false, [&panel] { FixedPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUIFixedRectPanel200RepaintAndMeasure)->Unit(benchmark::kMicrosecond);

// The floor of the layout panel written plainly: the prescribed layout of the
// same controls on the same data, without the managed layout objects. On the
// layout event the area and each row begin a group, each control records an
// entry sized by measuring its content in its style, and the run computes the
// widths, then the heights of the tree; on the repaint each request replays
// the next entry and hands its rect to the same positioned control.
class PanelFloor
{
public:
    explicit PanelFloor(Panel& panel)
        : m_Panel(panel), m_State(*GetGUIState(0)), m_None(DerozEngine::GUIStyle::get_none()),
          m_NoneRecord(*static_cast<const ::GUIStyle*>(m_None->GetNativePointer()))
    {
        // The slot points into this object, so moving a PanelFloor would leave the slot aimed at
        // the old one.
        m_Caches.push_back(CacheSlot{0, &m_Cache});
    }

    // The two events share one tree of entries: the first builds and sizes it, the second replays
    // it. A non-null vector collects the replayed rectangles for checking; timed runs pass none
    // and skip that work.
    void LayoutAndRepaint(std::vector<DerozEngine::Rect>* const rects = nullptr)
    {
        m_Rects = rects;
        m_Panel.Call(InputEvent::kLayout, false, [this] { OnGUI(); });
        m_Panel.Call(InputEvent::kRepaint, false, [this] { OnGUI(); });
    }

private:
    // Leaves and groups share this one type. Entries are reused with their old contents, so
    // NewLeaf and NewGroup must set each field that is read later; the group-only fields of a leaf
    // stay unset and may only be read after testing isGroup.
    struct Entry
    {
        float minWidth, maxWidth, minHeight, maxHeight;
        float x, y, width, height;
        // A flag of 0 or 1 for a leaf. For a group it grows to the number of stretching units
        // inside it, so a nested group takes a proportionate share of surplus space.
        int32_t stretchWidth, stretchHeight;
        // A leaf's style margin; a group's own margin.
        int32_t marginLeft, marginRight, marginTop, marginBottom;
        const ::GUIStyle* style;
        bool isGroup, isSpace;
        // Groups only.
        bool isVertical, resetCoords, heightOptionGiven, widthOptionGiven;
        float spacing;
        int32_t cursor, stretchableCountX, stretchableCountY;
        float childMinWidth, childMaxWidth, childMinHeight, childMaxHeight;
        // Children in request order. The pointers do not own; the entries belong to m_Pool.
        std::vector<Entry*> entries;
    };
    struct Cache
    {
        // The innermost open group, to which new requests go, and not the root while a group is
        // open.
        Entry* topLevel = nullptr;
        // Parent of the areas, kept apart from the root because areas are sized by their own given
        // limits and not by the screen.
        Entry* windows = nullptr;
        // The open groups with the root at the bottom, so ending a group finds its parent on top.
        std::vector<Entry*> stack;
    };
    struct CacheSlot
    {
        int32_t id;
        Cache* cache;
    };

    // The event's type as the layout's tests read it: they compare it only
    // with Layout and Used, which the display's filter passes as they are and
    // makes of no other type, so the unfiltered type answers them.
    int32_t EventType() const { return m_State.GetCurrentEvent().type; }

    void CheckOnGUI() const
    {
        // A request outside an OnGUI call has no valid layout state, so the run stops at once.
        if (m_State.guiDepth <= 0)
            std::abort();
    }

    // Entries are kept from one layout event to the next and reused.
    Entry* NewEntry()
    {
        // Hands out pool entries in order and allocates only when the pool is exhausted. The first
        // layout of this panel needs 223: the root, the area parent, the area, 20 rows and 200
        // controls; later ones reuse them. Clearing the child list keeps its capacity.
        if (m_Used == m_Pool.size())
            m_Pool.push_back(std::make_unique<Entry>());
        Entry* const entry = m_Pool[m_Used++].get();
        entry->entries.clear();
        return entry;
    }

    // The entry's settings of its style: stretch flags unless fixed, margin.
    static void ApplyStyleSettings(Entry& entry, const ::GUIStyle& style)
    {
        // A non-zero fixed size wins over the style's stretch flag, so such an entry takes no
        // surplus space.
        entry.stretchWidth = style.m_FixedWidth == 0.0f && style.m_StretchWidth ? 1 : 0;
        entry.stretchHeight = style.m_FixedHeight == 0.0f && style.m_StretchHeight ? 1 : 0;
        entry.style = &style;
    }

    Entry* NewLeaf(const Vector2f size, const ::GUIStyle& style)
    {
        Entry& entry = *NewEntry();
        // A leaf's minimum and maximum are both its measured size, so interpolation leaves it
        // alone and only stretching can enlarge it.
        entry.minWidth = entry.maxWidth = size.x;
        entry.minHeight = entry.maxHeight = size.y;
        entry.x = entry.y = entry.width = entry.height = 0.0f;
        ApplyStyleSettings(entry, style);
        entry.marginLeft = style.m_Margin.m_Left;
        entry.marginRight = style.m_Margin.m_Right;
        entry.marginTop = style.m_Margin.m_Top;
        entry.marginBottom = style.m_Margin.m_Bottom;
        entry.isGroup = false;
        entry.isSpace = false;
        return &entry;
    }

    Entry* NewGroup(const ::GUIStyle& style)
    {
        Entry& group = *NewEntry();
        // A maximum of zero marks a group with no size given, which CalcWidth and CalcHeight test
        // for. The area overwrites it with its own limits before the layout runs.
        group.minWidth = group.maxWidth = group.minHeight = group.maxHeight = 0.0f;
        group.x = group.y = group.width = group.height = 0.0f;
        ApplyStyleSettings(group, style);
        group.marginLeft = style.m_Margin.m_Left;
        group.marginRight = style.m_Margin.m_Right;
        group.marginTop = style.m_Margin.m_Top;
        group.marginBottom = style.m_Margin.m_Bottom;
        group.isGroup = true;
        group.isSpace = false;
        group.isVertical = true;
        group.resetCoords = false;
        group.heightOptionGiven = group.widthOptionGiven = false;
        group.spacing = 0.0f;
        group.cursor = 0;
        // Placeholder values: for a group with children they are replaced when its sizes are
        // calculated, and an empty group returns before they are used.
        group.stretchableCountX = group.stretchableCountY = 100;
        group.childMinWidth = group.childMaxWidth = group.childMinHeight = group.childMaxHeight = 100.0f;
        return &group;
    }

    Entry* GetNext(Entry& group)
    {
        // The repaint asked for more entries than the layout event recorded, so the two passes no
        // longer agree.
        if (size_t(group.cursor) >= group.entries.size())
            std::abort();
        return group.entries[size_t(group.cursor++)];
    }

    // The owner's cache made current.
    Cache& SelectIDList(const int32_t id)
    {
        // A search by owner ID even though a single slot exists, so the cost of selecting a cache
        // is part of the floor.
        for (const CacheSlot& slot : m_Caches)
            if (slot.id == id)
                return *slot.cache;
        std::abort();
    }

    // BeginGUI's layout begin.
    void Begin()
    {
        Cache& cache = SelectIDList(0);
        if (EventType() == InputEvent::kLayout)
        {
            // Makes the whole pool available again, which ends the life of the previous tree. The
            // root and the area parent are replaced right here so that no stale entry stays
            // reachable through them. On a repaint this branch is skipped and the recorded tree is
            // kept.
            m_Used = 0;
            cache.topLevel = NewGroup(m_NoneRecord);
            cache.stack.clear();
            cache.stack.push_back(cache.topLevel);
            cache.windows = NewGroup(m_NoneRecord);
        }
        m_Current = &cache;
    }

    Entry* BeginGroupIn(Entry& parent)
    {
        const int32_t type = EventType();
        Entry* group;
        // Recording: the group is new and is appended to its parent. On other events, such as the
        // repaint, the parent's next entry is replayed and its cursor rewound so that its children
        // are read from the first. Meeting a leaf there means the order of requests changed, and
        // the run aborts.
        if (type == InputEvent::kLayout || type == InputEvent::kUsed)
        {
            group = NewGroup(m_NoneRecord);
            parent.entries.push_back(group);
        }
        else
        {
            group = GetNext(parent);
            if (!group->isGroup)
                std::abort();
            group->cursor = 0;
        }
        m_Current->stack.push_back(group);
        m_Current->topLevel = group;
        return group;
    }

    void EndGroup()
    {
        // The root is never popped by a balanced sequence of begins and ends, so the stack has a
        // top to return to.
        m_Current->stack.pop_back();
        m_Current->topLevel = m_Current->stack.back();
    }

    DerozEngine::Rect GetRect(DerozEngine::GUIContent* const content, DerozEngine::GUIStyle* const style)
    {
        CheckOnGUI();
        // The layout event measures the content, appends a leaf and returns a dummy rectangle, as
        // positions are not known yet. The repaint takes the next leaf of the current group and
        // returns its computed rectangle without measuring. A used event gets the dummy and
        // records nothing.
        const int32_t type = EventType();
        if (type == InputEvent::kUsed)
            return DerozEngine::GUILayoutUtility::kDummyRect;
        if (type != InputEvent::kLayout)
        {
            const Entry& next = *GetNext(*m_Current->topLevel);
            const DerozEngine::Rect rect(next.x, next.y, next.width, next.height);
            if (m_Rects != nullptr)
                m_Rects->push_back(rect);
            return rect;
        }
        const ::GUIStyle& record = *static_cast<const ::GUIStyle*>(style->GetNativePointer());
        // The height is measured once, before widths are assigned, which would not hold for
        // content whose height depends on its final width.
        if (record.m_FixedHeight == 0.0f && record.m_WordWrap && record.m_ImagePosition != 2)
            std::abort(); // the panel's styles do not wrap
        const DerozEngine::Vector2 size = style->CalcSizeWithConstraints(content, DerozEngine::Vector2(0, 0));
        m_Current->topLevel->entries.push_back(NewLeaf(Vector2f(size.x, size.y), record));
        return DerozEngine::GUILayoutUtility::kDummyRect;
    }

    void OnGUI()
    {
        using namespace DerozEngine;
        Begin();
        System::String* const* const texts = m_Panel.texts->Data();
        GUIContent* const noContent = GUIContent::get_none();
        // The area.
        CheckOnGUI();
        // Placed under the area parent and not under the root, so Layout sizes it in its separate
        // loop over that parent's children.
        Entry& area = *BeginGroupIn(*m_Current->windows);
        if (EventType() == InputEvent::kLayout)
        {
            // Children are placed from 0 in the area's own coordinates, because GUI::BeginGroup
            // below opens a group at the area's position.
            area.resetCoords = true;
            // Equal limits pin the area at 1200 x 800 whatever its content needs.
            area.minWidth = area.maxWidth = 1200.0f;
            area.minHeight = area.maxHeight = 800.0f;
            // Moves the left and top edges to 0 while holding the right and bottom ones. A new
            // area has zero size, so this leaves it at zero until Layout assigns the real size.
            const float xMax = area.x + area.width;
            const float yMax = area.y + area.height;
            area.x = 0.0f;
            area.y = 0.0f;
            area.width = xMax;
            area.height = yMax;
        }
        // Reads the area's rectangle for the current event: empty during layout, 1200 x 800 at the
        // origin during the repaint.
        GUI::BeginGroup(Rect(area.x, area.y, area.width, area.height), noContent, m_None);
        int text = 0;
        for (int row = 0; row < kRows; ++row)
        {
            // NewGroup makes groups vertical, so a row has to be switched before Layout runs at
            // the end of the event.
            BeginGroupIn(*m_Current->topLevel)->isVertical = false;
            for (int column = 0; column < kPerKind; ++column)
            {
                CheckOnGUI();
                DerozEngine::GUIStyle* const label = GUI::s_CurrentSkin->m_Label;
                GUIContent* content = GUIContent::Temp(texts[text++]);
                // The rectangle is requested before the control is drawn, and the same content
                // object serves for measuring and drawing.
                GUI::LabelChecked(GetRect(content, label), content, label);
                CheckOnGUI();
                DerozEngine::GUIStyle* const button = GUI::s_CurrentSkin->m_Button;
                content = GUIContent::Temp(texts[text++]);
                benchmark::DoNotOptimize(GUI::ButtonChecked(GetRect(content, button), content, button));
            }
            EndGroup();
        }
        CheckOnGUI();
        if (EventType() != InputEvent::kUsed)
        {
            EndGroup();
            GUI::EndGroup();
        }
        // EndGUI's layout run.
        if (EventType() == InputEvent::kLayout)
            Layout();
    }

    // Each tree goes through four passes: widths are summed upwards, then assigned downwards, and
    // after that the same is done for heights. Assigning an axis depends on the limits, margins
    // and stretch counts that its own upward pass leaves behind.
    void Layout()
    {
        Entry& top = *m_Current->topLevel;
        const ScreenManager* const screen = GetScreenManagerPtr();
        // Without a screen manager the size counts as zero. Screen sizes are in pixels and the
        // layout works in points, hence the division below: 2400 pixels at 2 pixels per point
        // allow 1200.
        const float screenWidth = float(screen != nullptr ? screen->GetWidth() : 0);
        const float screenHeight = float(screen != nullptr ? screen->GetHeight() : 0);
        const float pixelsPerPoint = m_State.pixelsPerPoint;
        CalcWidth(top);
        SetHorizontal(top, 0.0f, std::min(screenWidth / pixelsPerPoint, top.maxWidth));
        CalcHeight(top);
        SetVertical(top, 0.0f, std::min(screenHeight / pixelsPerPoint, top.maxHeight));
        Entry& windows = *m_Current->windows;
        for (Entry* const group : windows.entries)
        {
            // Saved first because CalcWidth can raise both limits to fit the content. If the
            // children needed 1300 in an area given 1200, both would become 1300 and the clamp
            // would bring the width back to 1200.
            const float givenMinWidth = group->minWidth;
            const float givenMaxWidth = group->maxWidth;
            CalcWidth(*group);
            SetHorizontal(*group, group->x, std::clamp(group->maxWidth, givenMinWidth, givenMaxWidth));
            const float givenMinHeight = group->minHeight;
            const float givenMaxHeight = group->maxHeight;
            CalcHeight(*group);
            SetVertical(*group, group->y, std::clamp(group->maxHeight, givenMinHeight, givenMaxHeight));
        }
        // Rewound so that the repaint, which does not rebuild the tree, finds the area as the
        // first child again.
        windows.cursor = 0;
    }

    // Compares addresses, not contents. Every group in this class is created with the none record,
    // so all of them count as unstyled and take their margins from their children.
    bool Styled(const Entry& group) const { return group.style != &m_NoneRecord; }

    // Computes a group's width limits from its children, deepest first. It adds to stretchWidth
    // and raises minWidth in place, so it may run only once for each newly made group.
    void CalcWidth(Entry& group)
    {
        if (!group.isGroup)
            return;
        const RectOffset& pad = group.style->m_Padding;
        if (group.entries.empty())
        {
            // With no children only the style's padding takes up room, and limits given earlier
            // are replaced.
            group.minWidth = group.maxWidth = float(pad.m_Left + pad.m_Right);
            return;
        }
        double childMin = 0.0;
        double childMax = 0.0;
        group.stretchableCountX = 0;
        int32_t left = 0;
        int32_t right = 0;
        bool first = true;
        if (group.isVertical)
        {
            for (Entry* const entry : group.entries)
            {
                // Recursion comes before the entry's margins are read, because an unstyled child
                // group overwrites its own margins while it is being calculated.
                CalcWidth(*entry);
                if (!entry->isSpace)
                {
                    // A column is as wide as its widest child with margins. The smallest left and
                    // right margins are common to all children and are taken off again below.
                    // Widths of 40 with no margins and 50 with margins of 4 give max(40, 58) - 0 =
                    // 58.
                    left = first ? entry->marginLeft : std::min(entry->marginLeft, left);
                    right = first ? entry->marginRight : std::min(entry->marginRight, right);
                    const int32_t margin = entry->marginLeft + entry->marginRight;
                    childMin = std::max(double(entry->minWidth) + margin, childMin);
                    childMax = std::max(double(entry->maxWidth) + margin, childMax);
                    first = false;
                }
                group.stretchableCountX += entry->stretchWidth;
            }
            childMin -= left + right;
            childMax -= left + right;
        }
        else
        {
            int32_t lastRight = 0;
            for (Entry* const entry : group.entries)
            {
                CalcWidth(*entry);
                if (entry->isSpace)
                {
                    childMin += entry->minWidth;
                    childMax += entry->maxWidth;
                }
                else
                {
                    // Neighbouring margins overlap, so the gap is the larger of the two and not
                    // their sum. In this panel's rows a label has 0 and a button 4, so each of the
                    // nine gaps between ten controls is 4, adding 36 in total. The first child has
                    // no gap; its left margin is passed up to the group.
                    const int32_t gap = first ? 0 : std::max(lastRight, entry->marginLeft);
                    childMin += double(gap) + entry->minWidth + group.spacing;
                    childMax += double(gap) + entry->maxWidth + group.spacing;
                    lastRight = entry->marginRight;
                    first = false;
                }
                group.stretchableCountX += entry->stretchWidth;
            }
            // Spacing was added after every child, including the last, which has no neighbour to
            // be kept apart from.
            childMin -= group.spacing;
            childMax -= group.spacing;
            left = group.entries.front()->marginLeft;
            right = lastRight;
        }
        group.childMinWidth = float(childMin);
        group.childMaxWidth = float(childMax);
        int32_t padLeft = 0;
        int32_t padRight = 0;
        if (Styled(group) || group.heightOptionGiven)
        {
            padLeft = std::max(int32_t(pad.m_Left), left);
            padRight = std::max(int32_t(pad.m_Right), right);
        }
        else
        {
            group.marginLeft = left;
            group.marginRight = right;
        }
        group.minWidth = std::max(group.minWidth, float(double(padLeft + padRight) + group.childMinWidth));
        // With no maximum given, the group takes its limit from its children and adds their
        // stretch units to its own. With one given, as for the area, it does not stretch.
        if (group.maxWidth == 0.0f)
        {
            group.stretchWidth += group.stretchableCountX + (group.style->m_StretchWidth ? 1 : 0);
            group.maxWidth = float(double(padLeft + padRight) + group.childMaxWidth);
        }
        else
        {
            group.stretchWidth = 0;
        }
        // Keeps the maximum at or above the minimum, which std::clamp requires when the parent
        // assigns the width.
        group.maxWidth = std::max(group.maxWidth, group.minWidth);
        // A fixed size overrides everything worked out above.
        if (group.style->m_FixedWidth != 0.0f)
        {
            group.minWidth = group.maxWidth = group.style->m_FixedWidth;
            group.stretchWidth = 0;
        }
    }

    // Assigns a position and width and passes the space on to the children. It relies on the
    // limits, margins and stretch counts from CalcWidth, so it must run after it.
    void SetHorizontal(Entry& entry, const float x, const float width)
    {
        entry.x = x;
        entry.width = width;
        if (!entry.isGroup || entry.entries.empty())
            return;
        Entry& group = entry;
        const size_t count = group.entries.size();
        double x0 = group.resetCoords ? 0.0 : double(x);
        double available = width;
        const bool styled = Styled(group);
        const RectOffset& pad = group.style->m_Padding;
        if (group.isVertical)
        {
            // An unstyled group took its margins from its children, so its space is widened by
            // them before each child's margin is taken off. At x = 10, width 100 and margins of 4,
            // the space is 6 to 114, and a child with margins of 4 gets x = 10 and width 100; one
            // with margins of 6 gets x = 12 and width 96.
            const double groupX = styled ? x0 : x0 - group.marginLeft;
            const double groupWidth = styled ? available : available + (group.marginLeft + group.marginRight);
            for (Entry* const child : group.entries)
            {
                const int32_t leftEdge = styled ? std::max(child->marginLeft, int32_t(pad.m_Left)) : child->marginLeft;
                const int32_t rightEdge =
                    styled ? std::max(child->marginRight, int32_t(pad.m_Right)) : child->marginRight;
                const double childWidth = groupWidth - rightEdge - leftEdge;
                // A stretching child takes the full width left between its margins; others are
                // held between their own limits.
                SetHorizontal(*child, float(groupX + leftEdge),
                              float(child->stretchWidth != 0
                                        ? childWidth
                                        : std::clamp(childWidth, double(child->minWidth), double(child->maxWidth))));
            }
            return;
        }
        if (styled)
        {
            const int32_t padLeft = std::max(int32_t(pad.m_Left), group.entries.front()->marginLeft);
            const int32_t padRight = std::max(int32_t(pad.m_Right), group.entries.back()->marginRight);
            x0 += padLeft;
            available -= padLeft + padRight;
        }
        available -= double(group.spacing) * double(count - 1);
        double interpolation = 0.0;
        // Tells how far the children can grow from minimum to maximum. Limits of 100 and 200 with
        // 150 available give 0.5, so a child of 20 to 60 becomes 40. Equal limits are left out
        // because they would divide by zero.
        if (group.childMinWidth != group.childMaxWidth)
            interpolation = std::clamp(
                (available - group.childMinWidth) / (double(group.childMaxWidth) - group.childMinWidth), 0.0, 1.0);
        double extra = 0.0;
        // Space beyond the maximum is shared per stretch unit: 260 available against 200 with
        // three units gives 20 each, and a nested group holding two of them receives 40.
        if (available > group.childMaxWidth && group.stretchableCountX >= 1)
            extra = (available - group.childMaxWidth) / group.stretchableCountX;
        int32_t lastRight = 0;
        bool first = true;
        for (Entry* const child : group.entries)
        {
            double childWidth = child->minWidth + (double(child->maxWidth) - child->minWidth) * interpolation;
            if (!child->isSpace)
            {
                x0 += std::max(lastRight, first ? 0 : child->marginLeft);
                lastRight = child->marginRight;
                first = false;
            }
            childWidth += extra * child->stretchWidth;
            // Only the values handed down are rounded; the running position keeps its fraction, so
            // rounding errors do not add up. Three children of width 10.4 without gaps start at 0,
            // 10 and 21.
            SetHorizontal(*child, float(std::nearbyint(x0)), float(std::nearbyint(childWidth)));
            x0 += childWidth + group.spacing;
        }
    }

    // The vertical counterpart of CalcWidth with the axes exchanged: a vertical group now adds up
    // its children and a horizontal one takes the largest. The same rule of one run per new group
    // applies, as stretchHeight is added to in place.
    void CalcHeight(Entry& group)
    {
        if (!group.isGroup)
            return;
        const RectOffset& pad = group.style->m_Padding;
        if (group.entries.empty())
        {
            group.minHeight = group.maxHeight = float(pad.m_Top + pad.m_Bottom);
            return;
        }
        double childMin = 0.0;
        double childMax = 0.0;
        group.stretchableCountY = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        bool first = true;
        if (group.isVertical)
        {
            int32_t lastBottom = 0;
            for (Entry* const entry : group.entries)
            {
                CalcHeight(*entry);
                if (entry->isSpace)
                {
                    childMin += entry->minHeight;
                    childMax += entry->maxHeight;
                }
                else
                {
                    // In this panel the rows have vertical margins of 0, taken from their labels,
                    // so they stack without gaps.
                    const int32_t gap = first ? 0 : std::max(lastBottom, entry->marginTop);
                    childMin += double(gap) + entry->minHeight + group.spacing;
                    childMax += double(gap) + entry->maxHeight + group.spacing;
                    lastBottom = entry->marginBottom;
                    first = false;
                }
                group.stretchableCountY += entry->stretchHeight;
            }
            childMin -= group.spacing;
            childMax -= group.spacing;
            top = group.entries.front()->marginTop;
            bottom = lastBottom;
        }
        else
        {
            for (Entry* const entry : group.entries)
            {
                CalcHeight(*entry);
                if (!entry->isSpace)
                {
                    top = first ? entry->marginTop : std::min(entry->marginTop, top);
                    bottom = first ? entry->marginBottom : std::min(entry->marginBottom, bottom);
                    // Unlike the width of a vertical group, the margins are not added to the
                    // height here: a label of 12 and a button of 18 with margins of 2 give a row
                    // of 18.
                    childMin = std::max(double(entry->minHeight), childMin);
                    childMax = std::max(double(entry->maxHeight), childMax);
                    first = false;
                }
                group.stretchableCountY += entry->stretchHeight;
            }
        }
        group.childMinHeight = float(childMin);
        group.childMaxHeight = float(childMax);
        int32_t padTop = 0;
        int32_t padBottom = 0;
        if (Styled(group) || group.widthOptionGiven)
        {
            padTop = std::max(int32_t(pad.m_Top), top);
            padBottom = std::max(int32_t(pad.m_Bottom), bottom);
        }
        else
        {
            group.marginTop = top;
            group.marginBottom = bottom;
        }
        group.minHeight = std::max(group.minHeight, float(double(padTop + padBottom) + group.childMinHeight));
        // As for the width, zero means no height was given, and only then do the children's
        // stretch units count.
        if (group.maxHeight == 0.0f)
        {
            group.stretchHeight += group.stretchableCountY + (group.style->m_StretchHeight ? 1 : 0);
            group.maxHeight = float(double(padTop + padBottom) + group.childMaxHeight);
        }
        else
        {
            group.stretchHeight = 0;
        }
        group.maxHeight = std::max(group.maxHeight, group.minHeight);
        if (group.style->m_FixedHeight != 0.0f)
        {
            group.minHeight = group.maxHeight = group.style->m_FixedHeight;
            group.stretchHeight = 0;
        }
    }

    // The vertical counterpart of SetHorizontal, and it must follow CalcHeight. Horizontal groups
    // give each child the full height less its margins; vertical ones divide the height among
    // their children.
    void SetVertical(Entry& entry, const float y, const float height)
    {
        entry.y = y;
        entry.height = height;
        if (!entry.isGroup || entry.entries.empty())
            return;
        Entry& group = entry;
        const size_t count = group.entries.size();
        double y0 = group.resetCoords ? 0.0 : double(y);
        double available = height;
        const bool styled = Styled(group);
        const RectOffset& pad = group.style->m_Padding;
        if (!group.isVertical)
        {
            const double groupY = styled ? y0 : y0 - group.marginTop;
            const double groupHeight = styled ? available : available + (group.marginTop + group.marginBottom);
            for (Entry* const child : group.entries)
            {
                const int32_t topEdge = styled ? std::max(child->marginTop, int32_t(pad.m_Top)) : child->marginTop;
                const int32_t bottomEdge =
                    styled ? std::max(child->marginBottom, int32_t(pad.m_Bottom)) : child->marginBottom;
                // The result can be less than the child needs. In a row of 18, a button of 18 with
                // margins of 2 gets 14, and unless it stretches the clamp below restores 18,
                // placed 2 below the top of the row.
                const double childHeight = groupHeight - bottomEdge - topEdge;
                SetVertical(*child, float(groupY + topEdge),
                            float(child->stretchHeight != 0
                                      ? childHeight
                                      : std::clamp(childHeight, double(child->minHeight), double(child->maxHeight))));
            }
            return;
        }
        if (styled)
        {
            const int32_t padTop = std::max(int32_t(pad.m_Top), group.entries.front()->marginTop);
            const int32_t padBottom = std::max(int32_t(pad.m_Bottom), group.entries.back()->marginBottom);
            y0 += padTop;
            available -= padTop + padBottom;
        }
        available -= double(group.spacing) * double(count - 1);
        double interpolation = 0.0;
        if (group.childMinHeight != group.childMaxHeight)
            interpolation = std::clamp(
                (available - group.childMinHeight) / (double(group.childMaxHeight) - group.childMinHeight), 0.0, 1.0);
        double extra = 0.0;
        if (available > group.childMaxHeight && group.stretchableCountY >= 1)
            extra = (available - group.childMaxHeight) / group.stretchableCountY;
        int32_t lastBottom = 0;
        bool first = true;
        for (Entry* const child : group.entries)
        {
            // Shares the height by the same steps as SetHorizontal: interpolation between the
            // limits first, then surplus per stretch unit, with only the values passed down being
            // rounded.
            double childHeight = child->minHeight + (double(child->maxHeight) - child->minHeight) * interpolation;
            if (!child->isSpace)
            {
                y0 += std::max(lastBottom, first ? 0 : child->marginTop);
                lastBottom = child->marginBottom;
                first = false;
            }
            childHeight += extra * child->stretchHeight;
            SetVertical(*child, float(std::nearbyint(y0)), float(std::nearbyint(childHeight)));
            y0 += childHeight + group.spacing;
        }
    }

    Panel& m_Panel;
    DisplayGUIState& m_State;
    // Must be declared before m_NoneRecord, which is initialized from it; members are initialized
    // in the order of declaration.
    DerozEngine::GUIStyle* const m_None;
    const ::GUIStyle& m_NoneRecord;
    Cache m_Cache;
    std::vector<CacheSlot> m_Caches;
    Cache* m_Current = nullptr;
    // Owns the entries through separate allocations, so pointers held in the tree stay valid when
    // this vector grows.
    std::vector<std::unique_ptr<Entry>> m_Pool;
    size_t m_Used = 0;
    std::vector<DerozEngine::Rect>* m_Rects = nullptr;
};

// The rects the layout panel's controls receive on the repaint.
std::vector<DerozEngine::Rect> LaidOutRects(Panel& panel)
{
    using DerozEngine::GUILayout;
    using DerozEngine::GUILayoutUtility;
    std::vector<DerozEngine::Rect> rects;
    const auto body = [&panel, &rects]
    {
        // Rectangles are collected on the repaint alone, since the layout event has not computed
        // them yet. Controls are requested in the same order as in LayoutPanel, so the list can be
        // compared with the floor's index by index.
        const bool repaint = GetGUIState(0)->GetCurrentEvent().type == InputEvent::kRepaint;
        GUILayout::BeginArea(DerozEngine::Rect(0, 0, 1200, 800));
        int text = 0;
        for (int row = 0; row < kRows; ++row)
        {
            GUILayout::BeginHorizontal();
            for (int column = 0; column < 2 * kPerKind; ++column)
            {
                if (column % 2 == 0)
                    GUILayout::Label(panel.texts->Data()[text++]);
                else
                    GUILayout::Button(panel.texts->Data()[text++]);
                if (repaint)
                    rects.push_back(GUILayoutUtility::GetLastRect());
            }
            GUILayout::EndHorizontal();
        }
        GUILayout::EndArea();
    };
    panel.Call(InputEvent::kLayout, true, body);
    panel.Call(InputEvent::kRepaint, true, body);
    EndFrame();
    return rects;
}

void BM_GUILayoutPanel200Floor(benchmark::State& state)
{
    Panel& panel = GetPanel();
    PanelFloor floor(panel);
    // The floor hands each control the rect the layout engine gives it.
    std::vector<DerozEngine::Rect> rects;
    // Runs before the timed loop, so it also fills the entry pool and keeps those first
    // allocations out of the measurement.
    floor.LayoutAndRepaint(&rects);
    const std::vector<DerozEngine::Rect> expected = LaidOutRects(panel);
    // The sizes are compared first because std::equal reads as many expected elements as there are
    // in the first range. Coordinates must match exactly, without a tolerance, so any difference
    // in the arithmetic or rounding of the two layouts ends the benchmark with an error.
    if (rects.size() != expected.size() || !std::equal(rects.begin(), rects.end(), expected.begin(),
                                                       [](const DerozEngine::Rect& a, const DerozEngine::Rect& b) {
                                                           return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin &&
                                                                  a.m_Width == b.m_Width && a.m_Height == b.m_Height;
                                                       }))
    {
        state.SkipWithError("the floor's rects differ from the layout engine's");
        return;
    }
    for (auto _ : state)
    {
        floor.LayoutAndRepaint();
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUILayoutPanel200Floor)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each call names the measured benchmark first and the one it is compared with second, using
    // the registered names, so a renamed benchmark has to be changed here as well.
    reporter.PrintRatio("a 200-control layout panel (layout + repaint) vs the same controls at fixed rects",
                        "BM_GUILayoutPanel200LayoutAndRepaint", "BM_GUIFixedRectPanel200Repaint");
    reporter.PrintRatio(
        "floor: the fixed-rect controls in a layout event with their measuring, and a repaint, vs the repaint",
        "BM_GUIFixedRectPanel200RepaintAndMeasure", "BM_GUIFixedRectPanel200Repaint");
    reporter.PrintRatio("the layout panel vs its floor", "BM_GUILayoutPanel200LayoutAndRepaint",
                        "BM_GUIFixedRectPanel200RepaintAndMeasure");
    reporter.PrintRatio("floor: the prescribed layout of the panel written plainly vs the fixed rects",
                        "BM_GUILayoutPanel200Floor", "BM_GUIFixedRectPanel200Repaint");
    reporter.PrintRatio("the layout panel vs its prescribed layout", "BM_GUILayoutPanel200LayoutAndRepaint",
                        "BM_GUILayoutPanel200Floor");
    benchmark::Shutdown();
    return 0;
}
