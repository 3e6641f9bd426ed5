// The layout controls over the positioned ones, with recording stand-ins for
// style drawing and a fixed-metric measurer (10 px per character, 10 px high).

#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"

namespace
{
using DerozEngine::Event;
using DerozEngine::EventType;
using DerozEngine::GUI;
using DerozEngine::GUIContent;
using DerozEngine::GUILayout;
using DerozEngine::GUILayoutEntry;
using DerozEngine::GUILayoutGroup;
using DerozEngine::GUILayoutOption;
using DerozEngine::GUILayoutUtility;
using DerozEngine::GUISettings;
using DerozEngine::GUISkin;
using DerozEngine::GUIUtility;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using GUIStyle = DerozEngine::GUIStyle;

// One recorded draw. The rectangle and the text are copied out, so a test can still read them
// after the event has ended.
struct StyleDraw
{
    Rect position;
    std::u16string text;
};
std::vector<StyleDraw> gDraws;
std::vector<std::u16string> gMeasured;
std::u16string gComposition;

std::u16string Units(const System::String* text)
{
    // A null managed string becomes an empty one, so a draw without text is still recorded and
    // still counts in the size of gDraws.
    return text != nullptr ? std::u16string(text->GetChars(), size_t(text->GetLength())) : std::u16string();
}

System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

void RecordDraw(GUIStyle*, Rect* position, GUIContent* content, int32_t, bool)
{
    gDraws.push_back({*position, Units(content->get_text())});
}

void RecordLabel(Rect* position, GUIContent* content, GUIStyle*)
{
    // Labels are recorded for the repaint alone, so a body run for a layout event and then for a
    // repaint adds one entry per label, not two.
    if (Event::get_current()->get_type() == EventType::Repaint)
        gDraws.push_back({*position, Units(content->get_text())});
}

void MeasureTenPerCharacter(GUIStyle*, GUIContent* content, Vector2*, Vector2* size)
{
    // The text is noted on every call, so gMeasured also tells how often something was measured.
    // The constraints are ignored: "abcd" gives 40 by 10, and null text gives 0 by 10.
    gMeasured.push_back(Units(content->get_text()));
    *size = Vector2(10.0f * float(content->get_text() != nullptr ? content->get_text()->GetLength() : 0), 10.0f);
}

System::String* Composition()
{
    // The string is built anew on each call, so a test changes the composition by assigning
    // gComposition between two events.
    return System::String::New(gComposition.data(), int32_t(gComposition.size()));
}

class GUILayoutControlTest : public GUIStateTest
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
            StandInInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &RecordDraw);
            StandInInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                                &MeasureTenPerCharacter);
            StandInInternalCall("DerozEngine.Input::get_compositionString", &Composition);
            StandInInternalCall("DerozEngine.GUI::INTERNAL_CALL_DoLabel", &RecordLabel);
            return true;
        }();
        (void)registered;
        GUIStateTest::SetUp();
        ForgetGUIStylesOfEarlierTests();
        // InOnGUI sets the type on Event::get_current(), so an event has to be current before the
        // first test body runs.
        Event::Internal_MakeMasterEventCurrent(0);
        gDraws.clear();
        gMeasured.clear();
        gComposition.clear();
        // Only the label and text field styles and the settings are filled in. A test that needs
        // another style of the skin has to set it first.
        m_Skin = ManagedNew<GUISkin>();
        m_Skin->m_Label = GUIStyle::New();
        m_Skin->m_Label->set_wordWrap(false);
        m_Skin->m_TextField = GUIStyle::New();
        m_Skin->m_Settings = GUISettings::New();
    }

    void TearDown() override
    {
        // The current skin is a static, so it is cleared to keep this test's skin from reaching
        // the next one.
        GUI::s_CurrentSkin = nullptr;
        GUIStateTest::TearDown();
        ReleaseManagedEventRecords();
    }

    // One OnGUI call of a layout-using behaviour for an event of the type.
    template <class Body>
    void InOnGUI(const EventType type, Body body)
    {
        // The calls after the body undo those before it in reverse order. An exception that leaves
        // the body would skip them, so a body has to catch the ones it expects.
        Event::get_current()->set_type(type);
        State().BeginOnGUI(m_List);
        State().clip.Begin(Current());
        // The instance ID is the same for each call, so a repaint finds the tree that the
        // preceding layout event recorded for this owner.
        GUIUtility::BeginGUI(0, 7, 1);
        GUI::s_CurrentSkin = m_Skin;
        body();
        GUIUtility::EndGUI(1);
        State().clip.End(Current());
        State().EndOnGUI();
    }

    // The tree outlives the OnGUI call, so tests also use this after InOnGUI has returned to
    // inspect what was recorded.
    static GUILayoutGroup* TopLevel() { return GUILayoutUtility::current->topLevel; }

    GUISkin* m_Skin = nullptr;
    // Kept across the OnGUI calls of a test, so a control at the same place can be met again under
    // the identifier it got in an earlier event.
    ControlIDList m_List;
};

TEST_F(GUILayoutControlTest, SpacesAreFixedAlongTheGroupAndEmptyAcross)
{
    InOnGUI(EventType::Layout,
            []
            {
                GUILayout::BeginHorizontal();
                GUILayout::Space(10.0f);
                GUILayout::EndHorizontal();
                GUILayout::BeginVertical();
                GUILayout::Space(10.0f);
                GUILayout::EndVertical();
            });
    struct Case
    {
        float minWidth, maxWidth, minHeight, maxHeight;
    };
    // Case 0 is the space in the row, 10 wide and 0 high; case 1 is the one in the column, 0 wide
    // and 10 high. The order must match the order in which the groups were begun.
    const Case cases[] = {{10, 10, 0, 0}, {0, 0, 10, 10}};
    for (int32_t index = 0; index < 2; ++index)
    {
        const auto* const group = static_cast<GUILayoutGroup*>(TopLevel()->entries->get_Item(index));
        const GUILayoutEntry* const space = group->entries->get_Item(0);
        EXPECT_EQ(GUILayoutUtility::get_spaceStyle(), space->m_Style);
        EXPECT_EQ(cases[index].minWidth, space->minWidth) << index;
        EXPECT_EQ(cases[index].maxWidth, space->maxWidth) << index;
        EXPECT_EQ(cases[index].minHeight, space->minHeight) << index;
        EXPECT_EQ(cases[index].maxHeight, space->maxHeight) << index;
        EXPECT_EQ(0, space->stretchWidth) << index;
    }
    // Outside OnGUI: raised before anything is recorded.
    EXPECT_THROW(GUILayout::Space(10.0f), AotExceptionWrapper);
}

TEST_F(GUILayoutControlTest, GroupsDrawTheirBoxWhenStyledOrWithContentForRows)
{
    const auto onGUI = []
    {
        GUILayout::BeginVertical(GUIContent::New(Text("v")), GUIStyle::get_none());
        GUILayout::EndVertical();
        GUILayout::BeginHorizontal(GUIContent::New(Text("h")), GUIStyle::get_none());
        GUILayout::EndHorizontal();
        GUILayout::Label(Text("abc"));
    };
    // The layout event has to come first, since the repaint only replays the entries it recorded.
    InOnGUI(EventType::Layout, onGUI);
    InOnGUI(EventType::Repaint, onGUI);
    // Both groups use the empty style, yet only the row draws its content: "h" and the label make
    // two draws, and "v" is absent.
    ASSERT_EQ(2u, gDraws.size());
    EXPECT_EQ(u"h", gDraws[0].text);
    EXPECT_EQ(u"abc", gDraws[1].text);
    // The label under the two empty groups, as wide as the column.
    EXPECT_EQ(0.0f, gDraws[1].position.m_YMin);
    EXPECT_EQ(10.0f, gDraws[1].position.m_Height);
}

TEST_F(GUILayoutControlTest, AreasLayOutFromTheirCornerAndEndAreaSkipsTheUsedEvent)
{
    Rect label;
    Rect area;
    const auto onGUI = [&]
    {
        GUILayout::BeginArea(Rect(10, 20, 100, 50));
        // Without stretch the label keeps its measured width, 4 characters times 10 = 40, and does
        // not grow to the area's 100.
        GUILayout::Label(Text("abcd"), GUILayoutOption::Array({GUILayout::ExpandWidth(false)}));
        label = GUILayoutUtility::GetLastRect();
        area = TopLevel()->rect;
        // With the event marked used, EndArea must leave the group stack as it is, so the depth
        // and the top group are compared around an additional call.
        if (Event::get_current()->get_type() == EventType::Repaint)
        {
            Event::get_current()->set_type(EventType::Used);
            const int32_t depth = GUILayoutUtility::current->layoutGroups->get_Count();
            GUILayout::EndArea();
            EXPECT_EQ(depth, GUILayoutUtility::current->layoutGroups->get_Count());
            EXPECT_EQ(area.m_XMin, TopLevel()->rect.m_XMin);
            // The type is put back so that the EndArea below really closes the area; under a used
            // event it would leave the group open.
            Event::get_current()->set_type(EventType::Repaint);
        }
        GUILayout::EndArea();
    };
    InOnGUI(EventType::Layout, onGUI);
    InOnGUI(EventType::Repaint, onGUI);
    // Both events write these variables, so the values checked here are those of the repaint.
    EXPECT_EQ(10.0f, area.m_XMin);
    EXPECT_EQ(20.0f, area.m_YMin);
    EXPECT_EQ(100.0f, area.m_Width);
    EXPECT_EQ(50.0f, area.m_Height);
    // Positions inside an area count from its own corner, so the label starts at 0 although the
    // area starts at 10.
    EXPECT_EQ(0.0f, label.m_XMin);
    EXPECT_EQ(40.0f, label.m_Width);
    ASSERT_EQ(1u, gDraws.size());
    EXPECT_EQ(0, State().clip.GetCount());
}

TEST_F(GUILayoutControlTest, AFocusedFieldIsMeasuredWithItsCompositionButEditsWithout)
{
    // The first event only serves to learn the field's identifier, which is needed to give it the
    // focus.
    InOnGUI(EventType::Layout, [] { GUILayout::TextField(Text("ab")); });
    const int32_t id = int32_t(m_List.entries[0].identifier);
    GUIUtility::set_keyboardControl(id);
    State().keyboardControl = id;
    gComposition = u"xy";
    // Drops the measurement of the first event, so the count of 1 below belongs to the focused
    // field alone.
    gMeasured.clear();
    System::String* result = nullptr;
    InOnGUI(EventType::Layout, [&] { result = GUILayout::TextField(Text("ab")); });
    ASSERT_EQ(1u, gMeasured.size());
    EXPECT_EQ(u"abxy", gMeasured[0]);
    EXPECT_EQ(u"ab", Units(result));
    // The width includes the composition: "abxy" has 4 characters, which makes 40, while "ab"
    // alone would be 20.
    EXPECT_EQ(40.0f, TopLevel()->entries->get_Item(0)->minWidth);
}

TEST_F(GUILayoutControlTest, OptionConstructorsBoxTheirKindsValue)
{
    struct Case
    {
        GUILayoutOption* option;
        int32_t kind;
        // Picks the getter that fits the boxed value. The two ExpandWidth options hold an integer,
        // 0 for false and 1 for true; the others hold a float.
        bool isInt;
        float value;
    };
    const Case cases[] = {
        {GUILayout::Width(12.0f), GUILayoutOption::fixedWidth, false, 12.0f},
        {GUILayout::Height(13.0f), GUILayoutOption::fixedHeight, false, 13.0f},
        {GUILayout::MaxWidth(14.0f), GUILayoutOption::maxWidth, false, 14.0f},
        {GUILayout::MaxHeight(15.0f), GUILayoutOption::maxHeight, false, 15.0f},
        {GUILayout::ExpandWidth(false), GUILayoutOption::stretchWidth, true, 0.0f},
        {GUILayout::ExpandWidth(true), GUILayoutOption::stretchWidth, true, 1.0f},
    };
    for (const Case& item : cases)
    {
        EXPECT_EQ(item.kind, item.option->type);
        if (item.isInt)
            EXPECT_EQ(int32_t(item.value), item.option->GetInt());
        else
            EXPECT_EQ(item.value, item.option->GetFloat());
    }
    // ExpandWidth(false) takes the stretch out of a stretching style.
    GUILayoutEntry* const entry =
        GUILayoutEntry::New(1, 1, 1, 1, GUIStyle::New(), GUILayoutOption::Array({GUILayout::ExpandWidth(false)}));
    EXPECT_EQ(0, entry->stretchWidth);
}
} // namespace
