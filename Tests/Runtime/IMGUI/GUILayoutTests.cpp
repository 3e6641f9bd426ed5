#include <algorithm>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIScrollGroup.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/GUIWordWrapSizer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using DerozEngine::EventType;
using DerozEngine::GUIContent;
using DerozEngine::GUILayoutEntry;
using DerozEngine::GUILayoutGroup;
using DerozEngine::GUILayoutOption;
using DerozEngine::GUILayoutUtility;
using DerozEngine::GUIScrollGroup;
using DerozEngine::GUIWordWrapSizer;
using DerozEngine::Rect;
using ManagedStyle = DerozEngine::GUIStyle;
using Options = DerozEngine::GUILayoutOptions;

// A style that measures every content 40 to 120 wide and 2 per unit of width high.
class MeasuringStyle final : public ManagedStyle
{
    DEROZ_MANAGED_CLASS()

public:
    void CalcMinMaxWidth(GUIContent*, float* minWidth, float* maxWidth) override
    {
        *minWidth = 40.0f;
        *maxWidth = 120.0f;
    }
    float CalcHeight(GUIContent*, const float width) override { return width * 2.0f; }
};

// An entry of a kind the layout does not define, whose width pass sets the
// left margin of a style.
class MarginChangingEntry final : public GUILayoutEntry
{
    DEROZ_MANAGED_CLASS()

public:
    void CalcWidth() override { target->get_margin()->set_left(newLeft); }

    ManagedStyle* target;
    int32_t newLeft;
};

// Margins and padding as left, right, top, bottom.
struct Edges
{
    int left;
    int right;
    int top;
    int bottom;
};

ManagedStyle* Style(const bool stretchWidth, const Edges margin = {}, const Edges padding = {})
{
    ManagedStyle* const style = ManagedStyle::New();
    style->set_stretchWidth(stretchWidth);
    style->set_margin(DerozEngine::RectOffset::New(margin.left, margin.right, margin.top, margin.bottom));
    style->set_padding(DerozEngine::RectOffset::New(padding.left, padding.right, padding.top, padding.bottom));
    return style;
}

Options* OptionArray(std::initializer_list<GUILayoutOption*> options)
{
    auto* const array =
        Options::From(System::Array::New(ManagedClassOf<GUILayoutOption*>(), static_cast<uintptr_t>(options.size())));
    int index = 0;
    for (GUILayoutOption* const option : options)
        array->Data()[index++] = option;
    return array;
}

GUILayoutGroup* Row(std::initializer_list<GUILayoutEntry*> children, ManagedStyle* style = nullptr)
{
    GUILayoutGroup* const group = GUILayoutGroup::New();
    if (style != nullptr)
        group->set_style(style);
    group->isVertical = false;
    for (GUILayoutEntry* const child : children)
        group->Add(child);
    return group;
}

GUILayoutEntry* Entry(const float minWidth, const float maxWidth, ManagedStyle* style)
{
    return GUILayoutEntry::New(minWidth, maxWidth, 10.0f, 10.0f, style, nullptr);
}

std::string MessageOf(const AotExceptionWrapper& error)
{
    char buffer[512];
    ManagedStringToUtf8(error.GetException()->get_Message(), buffer, sizeof(buffer));
    return buffer;
}

void ExpectRect(const Rect& expected, const Rect& actual)
{
    EXPECT_EQ(expected.m_XMin, actual.m_XMin);
    EXPECT_EQ(expected.m_YMin, actual.m_YMin);
    EXPECT_EQ(expected.m_Width, actual.m_Width);
    EXPECT_EQ(expected.m_Height, actual.m_Height);
}

// The real engine image and internal calls over the eight display states,
// a 640 x 480 screen; InOnGUI brackets an OnGUI call of one behaviour on
// display 0 with the real begin and end of a GUI pass.
class GUILayoutTest : public GUIStateTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCallsOnce();
        StandInLayoutTestScreen();
        static const bool registered = []
        {
            RegisterManagedClass<MeasuringStyle>(GetDerozEngineImage(), "DerozEngineTests", "MeasuringStyle")
                .Parent(ManagedStyle::s_Class);
            RegisterManagedClass<MarginChangingEntry>(GetDerozEngineImage(), "DerozEngineTests", "MarginChangingEntry")
                .Parent(GUILayoutEntry::s_Class);
            return true;
        }();
        (void)registered;
        GUIStateTest::SetUp();
        ForgetGUIStylesOfEarlierTests();
        DerozEngine::Event::Internal_MakeMasterEventCurrent(0);
    }

    void TearDown() override
    {
        GUIStateTest::TearDown();
        ReleaseManagedEventRecords();
    }

    static void SetType(const EventType type) { DerozEngine::Event::get_current()->set_type(type); }

    // One behaviour's OnGUI for an event of the type, through the managed
    // begin and end with automatic layout.
    template <class Body>
    void InOnGUI(const EventType type, Body body, const int32_t instanceID = 7)
    {
        SetType(type);
        State().BeginOnGUI(m_List);
        State().clip.Begin(Current());
        DerozEngine::GUIUtility::BeginGUI(0, instanceID, 1);
        body();
        DerozEngine::GUIUtility::EndGUI(1);
        State().clip.End(Current());
        State().EndOnGUI();
    }

    ControlIDList m_List;
};

TEST_F(GUILayoutTest, ExtraWidthGoesToStretchingChildrenByWeight)
{
    // Two stretching children whose maxima sum to 100 in a 300-wide row.
    ManagedStyle* const stretching = Style(true);
    GUILayoutEntry* const first = Entry(0.0f, 50.0f, stretching);
    GUILayoutEntry* const second = Entry(0.0f, 50.0f, stretching);
    GUILayoutGroup* const row = Row({first, second});
    row->CalcWidth();
    row->SetHorizontal(0.0f, 300.0f);
    ExpectRect(Rect(0, 0, 150, 10), Rect(first->rect.m_XMin, 0, first->rect.m_Width, 10));
    EXPECT_EQ(150.0f, second->rect.m_XMin);
    EXPECT_EQ(150.0f, second->rect.m_Width);

    // A nested group with the stretch flag weighs its own 1 (counted twice)
    // plus its two children's: four times the extra of its weight-1 sibling.
    GUILayoutEntry* const sibling = Entry(0.0f, 50.0f, stretching);
    GUILayoutGroup* const nested = Row({Entry(0.0f, 25.0f, stretching), Entry(0.0f, 25.0f, stretching)}, Style(true));
    GUILayoutGroup* const outer = Row({sibling, nested});
    outer->CalcWidth();
    EXPECT_EQ(4, nested->stretchWidth);
    EXPECT_EQ(5, outer->m_StretchableCountX);
    outer->SetHorizontal(0.0f, 300.0f);
    // 200 extra over weight 5: 40 for the sibling, 160 for the group.
    EXPECT_EQ(90.0f, sibling->rect.m_Width);
    EXPECT_EQ(90.0f, nested->rect.m_XMin);
    EXPECT_EQ(210.0f, nested->rect.m_Width);
}

TEST_F(GUILayoutTest, RowPositionsRoundHalfToEvenAndRunUnrounded)
{
    struct Case
    {
        float width;
        float x;
        float roundedWidth;
    };
    const std::vector<Case> cases = {{2.5f, 0, 2}, {1.0f, 2, 1}, {3.5f, 4, 4}, {1.0f, 7, 1}};
    ManagedStyle* const fixed = Style(false);
    GUILayoutGroup* const row = Row({});
    for (const Case& item : cases)
        row->Add(Entry(item.width, item.width, fixed));
    row->CalcWidth();
    row->SetHorizontal(0.0f, 8.0f);
    for (size_t index = 0; index < cases.size(); ++index)
    {
        const Rect& rect = row->entries->get_Item(static_cast<int32_t>(index))->rect;
        EXPECT_EQ(cases[index].x, rect.m_XMin) << index;
        EXPECT_EQ(cases[index].roundedWidth, rect.m_Width) << index;
    }
}

TEST_F(GUILayoutTest, GroupWidthsFollowMarginsPaddingAndSpaces)
{
    // An empty group is as wide as its padding and does not stretch.
    GUILayoutGroup* const empty = Row({}, Style(true, {}, {3, 4, 0, 0}));
    empty->CalcWidth();
    EXPECT_EQ(7.0f, empty->minWidth);
    EXPECT_EQ(7.0f, empty->maxWidth);

    // Gaps are the larger of two facing margins; a space adds none and
    // leaves the first-entry rule to the next control.
    ManagedStyle* const margined = Style(false, {5, 6, 0, 0});
    GUILayoutEntry* const space =
        GUILayoutEntry::New(10.0f, 10.0f, 0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), nullptr);
    GUILayoutGroup* const row = Row({space, Entry(20, 20, margined), Entry(30, 30, margined)});
    row->CalcWidth();
    EXPECT_EQ(10.0f + 20.0f + 6.0f + 30.0f, row->m_ChildMinWidth);
    // With the empty style and no height option the outer margins become
    // the group's: left from the first entry (the space), right from the last.
    EXPECT_EQ(0, row->get_margin()->get_left());
    EXPECT_EQ(6, row->get_margin()->get_right());
    EXPECT_EQ(66.0f, row->minWidth);
    // The diagnostic text: one line per child, indented under the group,
    // and the indentation back where it was.
    char text[2048];
    ManagedStringToUtf8(row->ToString(), text, sizeof(text));
    const std::string diagnostic = text;
    EXPECT_EQ(4, std::count(diagnostic.begin(), diagnostic.end(), '\n'));
    EXPECT_NE(std::string::npos, diagnostic.find("\n    "));
    EXPECT_NE(std::string::npos, diagnostic.find("GUILayoutGroup"));
    EXPECT_EQ(0, GUILayoutEntry::indent);

    // A height option turns them into inner padding.
    GUILayoutGroup* const padded = Row({Entry(20, 20, margined)});
    padded->ApplyOptions(OptionArray({GUILayoutOption::NewFloat(GUILayoutOption::fixedHeight, 12.0f)}));
    padded->CalcWidth();
    EXPECT_EQ(5 + 20 + 6, padded->minWidth);
    EXPECT_EQ(0, padded->get_margin()->get_right());

    // Across a row heights are compared without their margins.
    ManagedStyle* const tall = Style(false, {0, 0, 8, 9});
    GUILayoutGroup* const heights = Row({GUILayoutEntry::New(1, 1, 10, 30, tall, nullptr), Entry(1, 1, tall)});
    heights->CalcWidth();
    heights->CalcHeight();
    EXPECT_EQ(10.0f, heights->m_ChildMinHeight);
    EXPECT_EQ(30.0f, heights->m_ChildMaxHeight);
    EXPECT_EQ(8, heights->get_margin()->get_top());
}

TEST_F(GUILayoutTest, ALayoutRunPlacesByTheMarginsItMeasuredAndTheNextRunReadsThemAgain)
{
    // Two copies of one tree: a column of two rows (the empty style, so the
    // rows and the column take their children's outer margins) of margined
    // entries and a space. One copy is laid out as a run, the other by the
    // four passes called one by one, outside any run.
    ManagedStyle* const margined = Style(false, {5, 6, 3, 4});
    ManagedStyle* const wide = Style(true, {2, 1, 7, 0});
    const auto makeTree = [&]
    {
        GUILayoutEntry* const space =
            GUILayoutEntry::New(10.0f, 10.0f, 0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), nullptr);
        GUILayoutGroup* const column = GUILayoutGroup::New();
        column->Add(Row({Entry(20, 40, margined), space, Entry(30, 30, wide)}));
        column->Add(Row({Entry(15, 15, wide), Entry(25, 60, margined)}));
        column->minWidth = 0.0f;
        column->maxWidth = 150.0f;
        column->minHeight = 0.0f;
        column->maxHeight = 100.0f;
        return column;
    };
    const auto layOutByPasses = [](GUILayoutGroup* const group)
    {
        group->CalcWidth();
        group->SetHorizontal(group->rect.m_XMin, std::clamp(group->maxWidth, 0.0f, 150.0f));
        group->CalcHeight();
        group->SetVertical(group->rect.m_YMin, std::clamp(group->maxHeight, 0.0f, 100.0f));
    };
    const auto expectSameRects = [](GUILayoutGroup* const a, GUILayoutGroup* const b)
    {
        ExpectRect(a->rect, b->rect);
        for (int32_t row = 0; row < 2; ++row)
        {
            auto* const rowA = static_cast<GUILayoutGroup*>(a->entries->get_Item(row));
            auto* const rowB = static_cast<GUILayoutGroup*>(b->entries->get_Item(row));
            ExpectRect(rowA->rect, rowB->rect);
            for (int32_t entry = 0; entry < rowA->entries->get_Count(); ++entry)
                ExpectRect(rowA->entries->get_Item(entry)->rect, rowB->entries->get_Item(entry)->rect);
        }
    };

    GUILayoutGroup* const run = makeTree();
    GUILayoutGroup* const passes = makeTree();
    GUILayoutUtility::LayoutSingleGroup(run);
    layOutByPasses(passes);
    expectSameRects(run, passes);
    const Rect before = run->entries->get_Item(0)->rect;

    // A margin changed between runs moves what the next run places.
    margined->get_margin()->set_left(9);
    wide->get_margin()->set_top(1);
    GUILayoutUtility::LayoutSingleGroup(run);
    layOutByPasses(passes);
    expectSameRects(run, passes);
    EXPECT_NE(before.m_XMin, run->entries->get_Item(0)->rect.m_XMin);

    // A placing pass called outside a run after a change reads it too.
    margined->get_margin()->set_left(2);
    run->SetHorizontal(0.0f, 150.0f);
    passes->SetHorizontal(0.0f, 150.0f);
    expectSameRects(run, passes);
}

TEST_F(GUILayoutTest, AnEntryThatChangesAStyleMarginInItsWidthPassMovesTheLaterEntriesOfThatStyle)
{
    // Two entries of one style around an entry that sets the style's left
    // margin from 5 to 9 in the run's width pass: the first is measured with
    // 5, the last with 9. The middle entry (the empty style) stretches.
    ManagedStyle* const margined = Style(false, {5, 0, 0, 0});
    auto* const changer = ManagedNew<MarginChangingEntry>();
    changer->Construct(10.0f, 10.0f, 10.0f, 10.0f, nullptr);
    changer->target = margined;
    changer->newLeft = 9;
    GUILayoutEntry* const last = Entry(20.0f, 20.0f, margined);
    GUILayoutGroup* const row = Row({Entry(20.0f, 20.0f, margined), changer, last});
    row->maxWidth = 200.0f;
    GUILayoutUtility::LayoutSingleGroup(row);
    EXPECT_EQ(5, row->get_margin()->get_left());
    EXPECT_EQ(20.0f, changer->rect.m_XMin);
    EXPECT_EQ(151.0f, changer->rect.m_Width);
    EXPECT_EQ(180.0f, last->rect.m_XMin);
}

TEST_F(GUILayoutTest, AWriteToTheEmptyStyleBetweenLayoutEventsReachesTheNextLayout)
{
    // Each case lays out once with the empty style as it is, writes one of
    // its layout settings through its wrappers, and lays out again.
    struct Case
    {
        const char* name;
        bool requestsRect;
        void (*write)(ManagedStyle* none);
        float (*read)(GUILayoutGroup* top);
        float before;
        float after;
    };
    const auto width = [](GUILayoutGroup* const top) { return top->rect.m_Width; };
    const auto height = [](GUILayoutGroup* const top) { return top->rect.m_Height; };
    const auto marginLeft = [](GUILayoutGroup* const top) { return float(top->get_margin()->get_left()); };
    const auto stretchesWidth = [](GUILayoutGroup* const top) { return float(top->stretchWidth); };
    const Case cases[] = {
        {"padding edge", false, [](ManagedStyle* const none) { none->get_padding()->set_left(7); }, width, 0.0f, 7.0f},
        {"vertical padding edge", false, [](ManagedStyle* const none) { none->get_padding()->set_bottom(5); }, height,
         0.0f, 5.0f},
        {"fixed width", true, [](ManagedStyle* const none) { none->set_fixedWidth(50.0f); }, width, 100.0f, 50.0f},
        {"fixed width stops the stretch", false, [](ManagedStyle* const none) { none->set_fixedWidth(50.0f); },
         stretchesWidth, 1.0f, 0.0f},
        {"margin assigned", true,
         [](ManagedStyle* const none) { none->set_margin(DerozEngine::RectOffset::New(4, 6, 0, 0)); }, marginLeft, 0.0f,
         4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManagedStyle::s_None = nullptr;
        const auto layOut = [this, &c]
        {
            InOnGUI(EventType::Layout,
                    [&c]
                    {
                        if (c.requestsRect)
                            GUILayoutUtility::GetRect(100.0f, 20.0f);
                    });
            return c.read(GUILayoutUtility::current->topLevel);
        };
        EXPECT_EQ(c.before, layOut());
        c.write(ManagedStyle::get_none());
        EXPECT_EQ(c.after, layOut());
    }
}

TEST_F(GUILayoutTest, EqualChildRangesGiveEachItsMinimumPlusItsShare)
{
    ManagedStyle* const stretching = Style(true);
    GUILayoutEntry* const first = Entry(30.0f, 30.0f, stretching);
    GUILayoutEntry* const second = Entry(50.0f, 50.0f, Style(false));
    GUILayoutGroup* const row = Row({first, second});
    row->CalcWidth();
    row->SetHorizontal(0.0f, 100.0f);
    EXPECT_EQ(50.0f, first->rect.m_Width);
    EXPECT_EQ(50.0f, second->rect.m_XMin);
    EXPECT_EQ(50.0f, second->rect.m_Width);
}

TEST_F(GUILayoutTest, OptionsSetRangesStretchAndSpacing)
{
    ManagedStyle* const style = Style(true);
    GUILayoutEntry* const entry = GUILayoutEntry::New(
        10, 20, 10, 20, style,
        OptionArray({GUILayoutOption::NewFloat(GUILayoutOption::maxWidth, 5.0f),
                     GUILayoutOption::NewFloat(GUILayoutOption::minHeight, 40.0f),
                     GUILayoutOption::NewInt(GUILayoutOption::stretchHeight, 1), GUILayoutOption::NewInt(9, 3)}));
    EXPECT_EQ(5.0f, entry->minWidth);
    EXPECT_EQ(5.0f, entry->maxWidth);
    EXPECT_EQ(0, entry->stretchWidth);
    EXPECT_EQ(40.0f, entry->minHeight);
    EXPECT_EQ(40.0f, entry->maxHeight);
    EXPECT_EQ(1, entry->stretchHeight);

    GUILayoutGroup* const group = GUILayoutGroup::New();
    group->ApplyOptions(OptionArray({GUILayoutOption::NewInt(GUILayoutOption::spacing, 4),
                                     GUILayoutOption::NewFloat(GUILayoutOption::minWidth, 9.0f)}));
    EXPECT_EQ(4.0f, group->spacing);
    EXPECT_TRUE(group->m_WidthOptionGiven);
    EXPECT_FALSE(group->m_HeightOptionGiven);

    // A value of the wrong kind and a null style raise.
    EXPECT_THROW(
        GUILayoutEntry::New(0, 0, 0, 0, style, OptionArray({GUILayoutOption::NewInt(GUILayoutOption::fixedWidth, 3)})),
        AotExceptionWrapper);
    EXPECT_THROW(GUILayoutEntry::New(0, 0, 0, 0, nullptr, nullptr), AotExceptionWrapper);
}

TEST_F(GUILayoutTest, WordWrappedEntriesMeasureOnlyWhatOptionsLeftOpen)
{
    MeasuringStyle* const style = ManagedNew<MeasuringStyle>();
    style->Construct();
    GUIWordWrapSizer* const sizer =
        GUIWordWrapSizer::New(style, GUIContent::New(System::String::NewUtf8("words")),
                              OptionArray({GUILayoutOption::NewFloat(GUILayoutOption::minWidth, 64.0f),
                                           GUILayoutOption::NewFloat(GUILayoutOption::minHeight, 12.0f)}));
    EXPECT_EQ(12.0f, sizer->m_ForcedMinHeight);
    EXPECT_EQ(12.0f, sizer->m_ForcedMaxHeight);
    sizer->maxWidth = 0.0f;
    sizer->CalcWidth();
    EXPECT_EQ(64.0f, sizer->minWidth);
    EXPECT_EQ(120.0f, sizer->maxWidth);
    // Both heights forced: nothing measured.
    sizer->rect.m_Width = 30.0f;
    sizer->CalcHeight();
    EXPECT_EQ(12.0f, sizer->minHeight);

    // Height from the width the layout gave.
    GUIWordWrapSizer* const open = GUIWordWrapSizer::New(style, GUIContent::get_none(), nullptr);
    open->rect.m_Width = 30.0f;
    open->CalcHeight();
    EXPECT_EQ(60.0f, open->minHeight);
    EXPECT_EQ(60.0f, open->maxHeight);
}

TEST_F(GUILayoutTest, ScrollGroupsKeepTheContentRangeAndReserveTheBars)
{
    GUIScrollGroup* const scroll = GUIScrollGroup::New();
    scroll->set_style(Style(false));
    ManagedStyle* const bar = Style(false, {0, 0, 2, 0});
    bar->set_fixedHeight(15.0f);
    bar->set_fixedWidth(15.0f);
    scroll->horizontalScrollbar = bar;
    scroll->verticalScrollbar = bar;
    scroll->Add(GUILayoutEntry::New(200, 200, 300, 300, Style(false), nullptr));
    scroll->CalcWidth();
    EXPECT_EQ(200.0f, scroll->calcMinWidth);
    EXPECT_EQ(32.0f, scroll->minWidth);
    scroll->SetHorizontal(0.0f, 100.0f);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(200.0f, scroll->clientWidth);
    EXPECT_EQ(100.0f, scroll->rect.m_Width);
    scroll->CalcHeight();
    EXPECT_EQ(300.0f, scroll->calcMinHeight);
    scroll->SetVertical(0.0f, 117.0f);
    EXPECT_EQ(300.0f, scroll->clientHeight);
    EXPECT_EQ(117.0f, scroll->rect.m_Height);
    EXPECT_EQ(300.0f, scroll->entries->get_Item(0)->rect.m_Height);
}

TEST_F(GUILayoutTest, RequestsRecordOnLayoutAndReplayOnLaterEvents)
{
    Rect recorded[3];
    const auto onGUI = [&recorded]
    {
        recorded[0] = GUILayoutUtility::GetRect(100.0f, 20.0f);
        GUILayoutUtility::BeginLayoutGroup(ManagedStyle::get_none(), nullptr, GUILayoutUtility::GetLayoutGroupType())
            ->isVertical = false;
        recorded[1] = GUILayoutUtility::GetRect(30.0f, 10.0f);
        recorded[2] = GUILayoutUtility::GetLastRect();
        GUILayoutUtility::EndLayoutGroup();
    };
    for (const EventType type : {EventType::Layout, EventType::Used})
    {
        InOnGUI(type, onGUI);
        for (const Rect& rect : recorded)
            ExpectRect(Rect(0, 0, 1, 1), rect);
    }
    InOnGUI(EventType::Repaint, onGUI);
    // The empty style stretches: the row's entry takes the column's width.
    ExpectRect(Rect(0, 0, 100, 20), recorded[0]);
    ExpectRect(Rect(0, 20, 100, 10), recorded[1]);
    ExpectRect(recorded[1], recorded[2]);
}

TEST_F(GUILayoutTest, ReplayMismatchesRaiseOrLog)
{
    InOnGUI(EventType::Layout,
            []
            {
                GUILayoutUtility::BeginLayoutGroup(ManagedStyle::get_none(), nullptr,
                                                   GUILayoutUtility::GetLayoutGroupType());
                GUILayoutUtility::GetRect(10.0f, 10.0f);
                GUILayoutUtility::EndLayoutGroup();
            });

    InOnGUI(EventType::Repaint,
            []
            {
                GUILayoutUtility::BeginLayoutGroup(ManagedStyle::get_none(), nullptr,
                                                   GUILayoutUtility::GetLayoutGroupType());
                // Right after a group begins: logged, the dummy rectangle.
                LogCapture log;
                ExpectRect(Rect(0, 0, 1, 1), GUILayoutUtility::GetLastRect());
                EXPECT_EQ(1u, log.Entries().size());
                GUILayoutUtility::GetRect(10.0f, 10.0f);
                try
                {
                    GUILayoutUtility::GetRect(10.0f, 10.0f);
                    ADD_FAILURE() << "a request past the recorded ones must raise";
                }
                catch (const AotExceptionWrapper& error)
                {
                    EXPECT_EQ(System::ArgumentException::s_Class, error.GetException()->GetManagedClass());
                    EXPECT_NE(std::string::npos, MessageOf(error).find("control 1's position in a group with only 1"));
                }
                GUILayoutUtility::EndLayoutGroup();
            });

    // A group begun where a control was recorded.
    InOnGUI(EventType::Layout, [] { GUILayoutUtility::GetRect(10.0f, 10.0f); });
    InOnGUI(EventType::Repaint,
            []
            {
                EXPECT_THROW(GUILayoutUtility::BeginLayoutGroup(ManagedStyle::get_none(), nullptr,
                                                                GUILayoutUtility::GetLayoutGroupType()),
                             AotExceptionWrapper);
            });
    // Only group types make groups.
    EXPECT_THROW(GUILayoutUtility::CreateGroupOfType(ManagedClassGetSystemType(GUILayoutEntry::s_Class)),
                 AotExceptionWrapper);
    EXPECT_EQ(
        GUIScrollGroup::s_Class,
        GUILayoutUtility::CreateGroupOfType(ManagedClassGetSystemType(GUIScrollGroup::s_Class))->GetManagedClass());
}

TEST_F(GUILayoutTest, EachOwnerKeepsItsOwnTreeAndAreasLayOutFreely)
{
    InOnGUI(EventType::Layout,
            []
            {
                DerozEngine::GUILayoutGroup* const area =
                    GUILayoutUtility::BeginLayoutArea(ManagedStyle::get_none(), GUILayoutUtility::GetLayoutGroupType());
                area->resetCoords = true;
                area->minWidth = area->maxWidth = 200.0f;
                area->minHeight = area->maxHeight = 50.0f;
                area->rect = Rect(300.0f, 40.0f, -300.0f, -40.0f);
                GUILayoutUtility::GetRect(120.0f, 16.0f);
                GUILayoutUtility::EndLayoutGroup();
            });
    InOnGUI(
        EventType::Layout, [] { GUILayoutUtility::GetRect(10.0f, 10.0f); }, 8);

    Rect area;
    Rect inside;
    InOnGUI(EventType::Repaint,
            [&]
            {
                area =
                    GUILayoutUtility::BeginLayoutArea(ManagedStyle::get_none(), GUILayoutUtility::GetLayoutGroupType())
                        ->rect;
                inside = GUILayoutUtility::GetRect(120.0f, 16.0f);
                GUILayoutUtility::EndLayoutGroup();
            });
    ExpectRect(Rect(300, 40, 200, 50), area);
    ExpectRect(Rect(0, 0, 200, 16), inside);
    Rect other;
    InOnGUI(
        EventType::Repaint, [&] { other = GUILayoutUtility::GetRect(10.0f, 10.0f); }, 8);
    ExpectRect(Rect(0, 0, 10, 10), other);
}
} // namespace

namespace
{
TEST_F(GUILayoutTest, EveryLayoutEventStartsItsOwnersTopGroupsAfresh)
{
    // The first layout event turns the top group into a spaced row and puts
    // an area in the free groups; the next one requests two rectangles only.
    InOnGUI(EventType::Layout,
            []
            {
                GUILayoutGroup* const top = GUILayoutUtility::current->topLevel;
                top->isVertical = false;
                top->spacing = 5.0f;
                top->windowID = 3;
                for (int i = 0; i < 3; ++i)
                    GUILayoutUtility::GetRect(100.0f, 20.0f);
                GUILayoutUtility::BeginLayoutArea(ManagedStyle::get_none(), GUILayoutUtility::GetLayoutGroupType());
                GUILayoutUtility::EndLayoutGroup();
            });
    InOnGUI(EventType::Layout,
            []
            {
                GUILayoutUtility::GetRect(100.0f, 20.0f);
                GUILayoutUtility::GetRect(40.0f, 10.0f);
            });
    GUILayoutGroup* const top = GUILayoutUtility::current->topLevel;
    EXPECT_TRUE(top->isVertical);
    EXPECT_EQ(0.0f, top->spacing);
    EXPECT_EQ(-1, top->windowID);
    EXPECT_EQ(2, top->entries->get_Count());
    EXPECT_EQ(0, GUILayoutUtility::current->windows->entries->get_Count());

    Rect second;
    InOnGUI(EventType::Repaint,
            [&second]
            {
                GUILayoutUtility::GetRect(100.0f, 20.0f);
                second = GUILayoutUtility::GetRect(40.0f, 10.0f);
            });
    ExpectRect(Rect(0, 20, 100, 10), second);
}
} // namespace

namespace
{
TEST_F(GUILayoutTest, TheLastLayoutsGroupsAndEntriesComeBackAsNewOnes)
{
    // The first layout event leaves state everywhere: stretching entries
    // with options whose margins become the top group's, and a spaced
    // horizontal area with a height option.
    ManagedStyle* const fixed = Style(false);
    GUILayoutGroup* area = nullptr;
    InOnGUI(
        EventType::Layout,
        [&area, fixed]
        {
            ManagedStyle* const stretching = Style(true, {8, 9, 3, 4});
            for (int i = 0; i < 3; ++i)
                GUILayoutUtility::GetRect(30.0f, 10.0f, stretching,
                                          OptionArray({GUILayoutOption::NewInt(GUILayoutOption::stretchHeight, 1)}));
            area = GUILayoutUtility::BeginLayoutArea(ManagedStyle::get_none(), GUILayoutUtility::GetLayoutGroupType());
            area->isVertical = false;
            area->spacing = 7.0f;
            area->ApplyOptions(OptionArray({GUILayoutOption::NewFloat(GUILayoutOption::fixedHeight, 40.0f)}));
            GUILayoutUtility::GetRect(5.0f, 5.0f, fixed, nullptr);
            GUILayoutUtility::EndLayoutGroup();
        });
    EXPECT_EQ(8, GUILayoutUtility::current->topLevel->get_margin()->get_left());

    // The next one asks for a plain row of two fixed rectangles.
    const auto onGUI = [fixed](GUILayoutGroup** row, Rect* rects)
    {
        *row = GUILayoutUtility::BeginLayoutGroup(fixed, nullptr, GUILayoutUtility::GetLayoutGroupType());
        (*row)->isVertical = false;
        rects[0] = GUILayoutUtility::GetRect(30.0f, 10.0f, fixed, nullptr);
        rects[1] = GUILayoutUtility::GetRect(20.0f, 12.0f, fixed, nullptr);
        GUILayoutUtility::EndLayoutGroup();
    };
    GUILayoutGroup* row = nullptr;
    Rect rects[2];
    InOnGUI(EventType::Layout, [&] { onGUI(&row, rects); });
    InOnGUI(EventType::Repaint, [&] { onGUI(&row, rects); });
    ExpectRect(Rect(0, 0, 30, 10), rects[0]);
    ExpectRect(Rect(30, 0, 20, 12), rects[1]);
    EXPECT_EQ(0.0f, row->spacing);
    EXPECT_FALSE(row->m_HeightOptionGiven);
    EXPECT_EQ(2, row->entries->get_Count());
    EXPECT_EQ(0, row->stretchWidth);
    EXPECT_EQ(0, row->entries->get_Item(0)->stretchHeight);
    // A margin taken again is all 0 until set.
    DerozEngine::RectOffset* const margin = row->get_margin();
    EXPECT_EQ(0, margin->get_left() + margin->get_right() + margin->get_top() + margin->get_bottom());
    EXPECT_EQ(0, GUILayoutUtility::current->windows->entries->get_Count());
    // The row is the first event's area come back.
    EXPECT_EQ(area, row);
}

TEST_F(GUILayoutTest, AMarginTakenAgainByAGroupsWidthPassHoldsOnlyWhatThatPassSets)
{
    // The first event leaves the top group with all four edges of its
    // children's margins; the next lets that margin go.
    ManagedStyle* const margined = Style(true, {8, 9, 3, 4});
    InOnGUI(EventType::Layout, [margined] { GUILayoutUtility::GetRect(30.0f, 10.0f, margined, nullptr); });
    ASSERT_EQ(3, GUILayoutUtility::current->topLevel->get_margin()->get_top());
    InOnGUI(EventType::Layout, [] {});

    // A new row's width pass takes it for its children's horizontal edges.
    GUILayoutGroup* const row = Row({Entry(20, 20, Style(false, {2, 5, 0, 0}))});
    row->CalcWidth();
    const DerozEngine::RectOffsetEdges edges = row->get_margin()->GetEdges();
    EXPECT_EQ(2, edges.left);
    EXPECT_EQ(5, edges.right);
    EXPECT_EQ(0, edges.top);
    EXPECT_EQ(0, edges.bottom);
}
} // namespace

namespace
{
// A group's margin set by its style is its own until its object is asked
// for; from then on the object, with what it was given, is.
TEST_F(GUILayoutTest, AGroupsMarginObjectOnceAskedForIsWhatItsParentPlacesBy)
{
    GUILayoutGroup* const row = Row({Entry(20, 20, Style(false))}, Style(false, {3, 0, 0, 0}));
    // A styled column insets its children by their margins.
    GUILayoutGroup* const column = GUILayoutGroup::New();
    column->set_style(Style(false));
    column->Add(row);
    column->maxWidth = 200.0f;
    GUILayoutUtility::LayoutSingleGroup(column);
    EXPECT_EQ(3.0f, row->rect.m_XMin);

    DerozEngine::RectOffset* const margin = row->get_margin();
    EXPECT_EQ(3, margin->get_left());
    margin->set_left(7);
    GUILayoutUtility::LayoutSingleGroup(column);
    EXPECT_EQ(7.0f, row->rect.m_XMin);
    EXPECT_EQ(margin, row->get_margin());
}
} // namespace
