#include <climits>
#include <vector>

#include "Runtime/IMGUI/ControlIDList.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"

namespace
{
// One OnGUI call asking for identifiers with the hints, focusable or not.
std::vector<int32_t> RequestIDs(DisplayGUIState& state, ControlIDList& list, const std::vector<int32_t>& hints,
                                const int32_t focusType = 2)
{
    std::vector<int32_t> ids;
    state.BeginOnGUI(list);
    for (const int32_t hint : hints)
        ids.push_back(state.GetControlID(hint, focusType));
    state.EndOnGUI();
    return ids;
}
} // namespace

TEST_F(GUIStateTest, SameRequestsGetTheSameIdentifiers)
{
    DisplayGUIState& state = State();
    ControlIDList list;
    const std::vector<int32_t> layout = RequestIDs(state, list, {10, 20, 30});
    EXPECT_EQ(layout, RequestIDs(state, list, {10, 20, 30}));

    // Skipping a control only moves the scan on: the later ones keep theirs.
    const std::vector<int32_t> skipped = RequestIDs(state, list, {10, 30});
    EXPECT_EQ(layout[0], skipped[0]);
    EXPECT_EQ(layout[2], skipped[1]);

    // A new kind of control appends: the earlier controls keep their
    // identifiers, and the new sequence is stable from then on.
    const std::vector<int32_t> inserted = RequestIDs(state, list, {10, 99, 20, 30});
    EXPECT_EQ(layout[0], inserted[0]);
    EXPECT_GT(inserted[1], layout[2]);
    EXPECT_EQ(inserted, RequestIDs(state, list, {10, 99, 20, 30}));
}

TEST_F(GUIStateTest, IdentifierZeroUsedEventAndOutsideOnGUI)
{
    DisplayGUIState& state = State();
    ControlIDList list;
    list.entries.push_back(ControlIDEntry{7, 0, 0});
    const int32_t first = RequestIDs(state, list, {7})[0];
    EXPECT_NE(0, first);
    // The matched entry with identifier 0 stays first: each match gets a fresh one.
    EXPECT_NE(first, RequestIDs(state, list, {7})[0]);

    Current().type = InputEvent::kUsed;
    EXPECT_EQ(std::vector<int32_t>{-1}, RequestIDs(state, list, {7}));

    // Outside OnGUI every call gets the next identifier.
    const int32_t outside = state.GetControlID(7, 0);
    EXPECT_EQ(outside + 1, state.GetControlID(7, 0));
}

TEST_F(GUIStateTest, IdentifiersWrapPastIntMaxToOne)
{
    SharedControlIDState& shared = *GetSharedControlIDState();
    shared.nextControlID = INT_MAX;
    EXPECT_EQ(INT_MAX, State().GetControlID(1, 0));
    EXPECT_EQ(1, State().GetControlID(1, 0));
    EXPECT_EQ(2, shared.nextControlID);
}

TEST_F(GUIStateTest, TabMovesTheKeyboardFocusAcrossLists)
{
    DisplayGUIState& state = State();
    ControlIDList first;
    ControlIDList second;
    Current().type = InputEvent::kKeyDown;
    const std::vector<int32_t> a = RequestIDs(state, first, {1, 1}, 1);
    const std::vector<int32_t> b = RequestIDs(state, second, {1, 1}, 1);
    ControlIDList* lists[] = {&first, &second};

    // Shift+Tab with nothing focused: the last focusable control of the last list.
    state.keyboardControl = 0;
    state.SetNextKeyboardControl(lists, 2, false);
    EXPECT_EQ(b[1], state.keyboardControl);

    // Tab on the last focusable control of the first list: the first of the next.
    state.keyboardControl = a[1];
    RequestIDs(state, first, {1, 1}, 1);
    RequestIDs(state, second, {1, 1}, 1);
    state.SetNextKeyboardControl(lists, 2, true);
    EXPECT_EQ(b[0], state.keyboardControl);

    // Tab inside a list moves to its next control; Shift+Tab back.
    state.keyboardControl = b[0];
    RequestIDs(state, first, {1, 1}, 1);
    RequestIDs(state, second, {1, 1}, 1);
    state.SetNextKeyboardControl(lists, 2, true);
    EXPECT_EQ(b[1], state.keyboardControl);
    state.keyboardControl = b[1];
    RequestIDs(state, first, {1, 1}, 1);
    RequestIDs(state, second, {1, 1}, 1);
    state.SetNextKeyboardControl(lists, 2, false);
    EXPECT_EQ(b[0], state.keyboardControl);

    // The only focusable control of the only list keeps the focus.
    ControlIDList only;
    const int32_t single = RequestIDs(state, only, {5}, 1)[0];
    state.keyboardControl = single;
    RequestIDs(state, only, {5}, 1);
    ControlIDList* one[] = {&only};
    state.SetNextKeyboardControl(one, 1, true);
    EXPECT_EQ(single, state.keyboardControl);
}

TEST_F(GUIStateTest, DisplayStackRefusesBadDisplaysAndDepth)
{
    EXPECT_EQ(0, GetCurrentGUIDisplay());
    LogCapture log;
    EXPECT_FALSE(PushGUIDisplay(8));
    EXPECT_FALSE(PushGUIDisplay(-1));
    EXPECT_EQ(2, Count(log, "displays are 0 to 7"));

    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(PushGUIDisplay(3));
    EXPECT_EQ(&State(3), GetCurrentGUIState());
    EXPECT_FALSE(PushGUIDisplay(3));
    EXPECT_EQ(1, Count(log, "more than 128 deep"));
    for (int i = 0; i < 128; ++i)
        PopGUIDisplay();
    EXPECT_EQ(0, GetCurrentGUIDisplay());
    EXPECT_EQ(nullptr, GetGUIState(8));
}

TEST_F(GUIStateTest, EventTypesAsGUICodeAndControlsSeeThem)
{
    DisplayGUIState& state = State();
    InputEvent& event = Current();
    event.mousePosition = Vector2f(5.0f, 5.0f);
    state.clip.Begin(event);
    const int32_t hot = 4;
    const int32_t focused = 6;
    const int32_t other = 9;
    state.keyboardControl = focused;

    // GUI disabled: only repaint, layout and used pass.
    state.enabled = 0;
    for (const int32_t type : {4, 0, 7, 8, 12})
    {
        event.type = type;
        const int32_t expected = type >= 7 ? type : 11;
        EXPECT_EQ(expected, GetFilteredEventType(event, state)) << type;
    }
    state.enabled = 1;

    // The mouse outside the clip: a press reads as ignore, except for the hot control.
    state.clip.Push(event, Rectf(100.0f, 100.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    ASSERT_FALSE(state.clip.IsMouseInside());
    event.type = InputEvent::kMouseDown;
    EXPECT_EQ(11, GetFilteredEventType(event, state));
    EXPECT_EQ(11, GetEventTypeForControl(event, state, hot)); // nothing hot yet
    state.shared->hotControl = hot;
    EXPECT_EQ(0, GetEventTypeForControl(event, state, hot));
    EXPECT_EQ(11, GetEventTypeForControl(event, state, focused));

    // A key outside the clip: the hot and the focused control only.
    event.type = InputEvent::kKeyDown;
    EXPECT_EQ(4, GetEventTypeForControl(event, state, hot));
    EXPECT_EQ(4, GetEventTypeForControl(event, state, focused));
    EXPECT_EQ(11, GetEventTypeForControl(event, state, other));
    state.enabled = 0;
    EXPECT_EQ(11, GetEventTypeForControl(event, state, hot));
    event.type = InputEvent::kRepaint;
    EXPECT_EQ(7, GetEventTypeForControl(event, state, other));
    state.shared->hotControl = 0;
}
