/*
 * Drives selectable controls and buttons through simulated input and direct event calls, then
 * compares the stored selection state with the look shown as a tint or an override sprite. Most
 * tests queue mouse or key events on a timeline at absolute times and play them with RunUntil, so
 * times must grow within a test. The stored state and the look are checked separately because they
 * may differ: a control that is not interactable looks disabled while its state stays as it was.
 * Button listeners write to a shared static log, which the click checks read.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Tests/Managed/UI/UIControlTestSupport.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::EventSystems::AxisEventData;
using DerozEngine::EventSystems::MoveDirection;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::UI::Button;
using DerozEngine::UI::ColorBlock;
using DerozEngine::UI::Navigation;
using DerozEngine::UI::Selectable;
using State = DerozEngine::UI::Selectable::SelectionState;
using EventList = std::vector<std::string>;

// Built during static initialisation, before a fixture's setup has run, so get_defaultColorBlock
// must not depend on a scene or an event system.
const ColorBlock kDefault = ColorBlock::get_defaultColorBlock();

class SelectableTest : public UIControlSceneTest
{
protected:
    // Reads the whole navigation record, changes the mode and stores it back through the setter,
    // so neighbours already set are kept and the control learns of the change.
    static void SetMode(Selectable* control, const Navigation::Mode mode)
    {
        Navigation navigation = control->get_navigation();
        navigation.m_Mode = mode;
        control->set_navigation(navigation);
    }

    // Binds a new listener's OnClick method to the button. A click then adds the tag and ":click"
    // to the static log, so tag 'b' gives "b:click"; distinct tags tell buttons apart.
    static void ListenClicks(Button* button, const char tag)
    {
        using Action = DerozEngine::Events::EventAction<>;
        button->get_onClick()->AddListener(static_cast<Action*>(System::Delegate::Create(
            Action::s_Class, UIControlListener::New(tag), UIFindMethod(UIControlListener::s_Class, "OnClick"))));
    }

    ::UI::CanvasGroup& MakeGroup(Deroz::GameObject*& groupObject)
    {
        // The object is handed out through the reference parameter because callers need it as the
        // parent of their controls, while the returned component is what switches interactability.
        groupObject = &MakeUI("group", &CanvasObject(), {::UI::CanvasGroup::kClassID});
        SetRect(*groupObject, 0, 0, 320, 480);
        return ComponentOf<::UI::CanvasGroup>(*groupObject);
    }
};

TEST_F(SelectableTest, ACanvasGroupOffShowsTheDisabledLookWhileTheStoredStateStays)
{
    Deroz::GameObject* groupObject = nullptr;
    ::UI::CanvasGroup& group = MakeGroup(groupObject);
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150, groupObject);
    m_Timeline.MousePosition(0.05, 150, 120);
    RunUntil(0.05);
    ASSERT_EQ(control->get_currentSelectionState(), State::Highlighted);
    EXPECT_TRUE(SameColor(kDefault.m_HighlightedColor, Tint(control)));

    // The pointer has not moved and no frame runs before the checks, so the group change alone
    // must repaint the control within the call. The state stays Highlighted, which lets the look
    // return below without a new pointer event.
    group.SetInteractable(false);
    EXPECT_FALSE(control->IsInteractable());
    EXPECT_EQ(control->get_currentSelectionState(), State::Highlighted);
    EXPECT_TRUE(SameColor(kDefault.m_DisabledColor, Tint(control)));

    group.SetInteractable(true);
    EXPECT_TRUE(control->IsInteractable());
    EXPECT_TRUE(SameColor(kDefault.m_HighlightedColor, Tint(control)));
}

TEST_F(SelectableTest, AGroupThatIgnoresItsParentsEndsTheWalk)
{
    Deroz::GameObject* outerObject = nullptr;
    ::UI::CanvasGroup& outer = MakeGroup(outerObject);
    Deroz::GameObject& innerObject = MakeUI("inner", outerObject, {::UI::CanvasGroup::kClassID});
    SetRect(innerObject, 0, 0, 320, 480);
    // Without this flag the outer group, switched off below, would make the control
    // non-interactable; with it the search through the parents stops at the inner group.
    SetIgnoreParentGroups(ComponentOf<::UI::CanvasGroup>(innerObject));
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150, &innerObject);
    outer.SetInteractable(false);
    EXPECT_TRUE(control->IsInteractable());
}

TEST_F(SelectableTest, PressThenDragOffHighlightsAndReleaseOffIsNormalUnlessSelected)
{
    // Both cases play the same gesture; only the navigation mode differs, and with it whether the
    // press also selects the control.
    struct Case
    {
        Navigation::Mode mode;
        State afterRelease;
    };
    // Automatic navigation selects the control on the press.
    const Case cases[] = {{Navigation::Mode::None, State::Normal}, {Navigation::Mode::Automatic, State::Highlighted}};
    // Start time of the current case. Timeline times are absolute, so the second case must begin
    // after the first: its press comes at 0.6 where the first one's came at 0.1.
    double t = 0.0;
    for (const Case& c : cases)
    {
        Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150);
        SetMode(control, c.mode);
        m_Timeline.MousePosition(t + 0.05, 150, 120).MouseButton(t + 0.1, 0, true);
        RunUntil(t + 0.1);
        EXPECT_EQ(control->get_currentSelectionState(), State::Pressed);
        EXPECT_TRUE(SameColor(kDefault.m_PressedColor, Tint(control)));

        // The point (250, 300) lies outside the control's 100..200 by 100..150 rectangle. The
        // button is still held, so the control falls back to Highlighted rather than Normal.
        m_Timeline.MousePosition(t + 0.15, 250, 300);
        RunUntil(t + 0.15);
        EXPECT_EQ(control->get_currentSelectionState(), State::Highlighted) << "dragged off";

        // The release ends the held press. With mode None nothing is left to highlight the
        // control; with Automatic it is still selected, which keeps it Highlighted.
        m_Timeline.MouseButton(t + 0.2, 0, false);
        RunUntil(t + 0.2);
        EXPECT_EQ(control->get_currentSelectionState(), c.afterRelease) << int(c.mode);
        EXPECT_TRUE(SameColor(c.afterRelease == State::Normal ? kDefault.m_NormalColor : kDefault.m_HighlightedColor,
                              Tint(control)));
        // Undoes what the case left behind before the next one: the selection is dropped while the
        // object still exists, and the static raycast targets are emptied so the destroyed control
        // is not among them.
        m_EventSystem->SetSelectedGameObject(nullptr);
        DestroyMade(NativeObject(control));
        UIRectRaycaster::s_Targets.clear();
        t += 0.5;
    }
}

TEST_F(SelectableTest, HoveringWhileAnotherObjectHoldsThePressDoesNotHighlight)
{
    Selectable* const pressed = MakeControl<Selectable>("a", 0, 0, 100, 100);
    Selectable* const hovered = MakeControl<Selectable>("b", 200, 0, 300, 100);
    // Presses on the first control and moves onto the second with the button still down. The
    // second one knows the pointer is inside, but its state must stay Normal while the press
    // belongs to the other.
    m_Timeline.MousePosition(0.05, 50, 50).MouseButton(0.1, 0, true).MousePosition(0.15, 250, 50);
    RunUntil(0.15);
    EXPECT_TRUE(hovered->get_isPointerInside());
    EXPECT_EQ(hovered->get_currentSelectionState(), State::Normal);
    EXPECT_TRUE(SameColor(kDefault.m_NormalColor, Tint(hovered)));
    EXPECT_EQ(pressed->get_currentSelectionState(), State::Highlighted);
}

TEST_F(SelectableTest, ANonLeftPressChangesNothing)
{
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150);
    PointerEventData* const pointer = PointerEventData::New(m_EventSystem);
    pointer->set_button(PointerEventData::InputButton::Right);
    // Called directly, so the control's own button test is what is checked, not the input
    // module's. A right press must set no flag, select nothing and leave the state alone.
    control->OnPointerDown(pointer);
    EXPECT_FALSE(control->get_isPointerDown());
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), nullptr);
    EXPECT_EQ(control->get_currentSelectionState(), State::Normal);
}

TEST_F(SelectableTest, AutomaticSearchPrefersTheEarlierOfEqualCandidatesAndNeverOneBeside)
{
    // The centre is (120, 120), so an upward search starts at the middle of the top edge, (120,
    // 140). The candidates above have centres (100, 200) and (140, 200), offsets (-20, 60) and
    // (20, 60): a tie that list order decides.
    Selectable* const self = MakeControl<Selectable>("s", 100, 100, 140, 140);
    // Both centres 20 px beside the up line, 60 px above the top edge.
    Selectable* const left = MakeControl<Selectable>("l", 90, 190, 110, 210);
    Selectable* const right = MakeControl<Selectable>("r", 130, 190, 150, 210);
    // Level with the edge point's height: dot product 0 for up; behind for down.
    Selectable* const beside = MakeControl<Selectable>("b", 190, 130, 210, 150);
    EXPECT_EQ(self->FindSelectableOnUp(), left);
    // Disabling takes the control out of the static list and enabling adds it at the end. No
    // position changes, so only the order can change the answer.
    left->set_enabled(false);
    left->set_enabled(true);
    EXPECT_EQ(self->FindSelectableOnUp(), right) << "re-enabled: now later in the list";
    EXPECT_EQ(self->FindSelectableOnDown(), nullptr);
    // To the right the search starts at (140, 120). This candidate's centre, (200, 140), lies 60
    // px ahead, whereas the one at (140, 200) has no rightward part at all.
    EXPECT_EQ(self->FindSelectableOnRight(), beside);

    // Mode None and non-interactable candidates are never targets.
    SetMode(right, Navigation::Mode::None);
    // With one candidate excluded by mode None just above and the other by this flag, only the
    // control beside remains, and its dot product of 0 for up is not enough.
    left->set_interactable(false);
    EXPECT_EQ(self->FindSelectableOnUp(), nullptr) << "the one left is level with the edge point";
    // Now the searching control's own mode is tested: a mode without the vertical bit gives no
    // upward target, and mode None gives none in a direction that succeeded before.
    SetMode(self, Navigation::Mode::Horizontal);
    EXPECT_EQ(self->FindSelectableOnUp(), nullptr) << "no vertical bit";
    SetMode(self, Navigation::Mode::None);
    EXPECT_EQ(self->FindSelectableOnRight(), nullptr);
}

TEST_F(SelectableTest, ExplicitNavigationMovesOnlyToASetNeighbour)
{
    Selectable* const self = MakeControl<Selectable>("s", 100, 100, 140, 140);
    // Placed straight above, where an automatic search would look. The upward move must still do
    // nothing, because explicit mode uses the stored neighbours and not the geometry.
    Selectable* const other = MakeControl<Selectable>("o", 100, 200, 140, 240);
    Navigation navigation = self->get_navigation();
    navigation.m_Mode = Navigation::Mode::Explicit;
    navigation.m_SelectOnRight = other;
    self->set_navigation(navigation);
    // The control has to hold the selection first, so that a move that goes nowhere can be told
    // from one that changes the selected object.
    m_EventSystem->SetSelectedGameObject(self->get_gameObject());

    AxisEventData* const move = AxisEventData::New(m_EventSystem);
    move->set_moveDir(MoveDirection::Up);
    self->OnMove(move);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), self->get_gameObject()) << "no up neighbour set";
    move->set_moveDir(MoveDirection::Right);
    self->OnMove(move);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), other->get_gameObject());
}

TEST_F(SelectableTest, TheMultiplierScalesEveryChannelUnclamped)
{
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150);
    ColorBlock colors = control->get_colors();
    colors.m_NormalColor = Color{0.5f, 0.25f, 1.0f, 1.0f};
    // Each channel, alpha included, is multiplied by 5: 0.5 becomes 2.5, 0.25 becomes 1.25 and 1
    // becomes 5. A clamp to 1 anywhere on the way to the tint would fail the check.
    colors.m_ColorMultiplier = 5.0f;
    control->set_colors(colors);
    EXPECT_TRUE(SameColor(Color{2.5f, 1.25f, 5.0f, 5.0f}, Tint(control)));
}

TEST_F(SelectableTest, InteractableBackOnWhileSelectedClearsTheSelectionAndOffKeepsIt)
{
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150);
    m_EventSystem->SetSelectedGameObject(control->get_gameObject());
    ASSERT_TRUE(control->get_hasSelection());
    // Switching off repaints the control but leaves it selected in the event system.
    control->set_interactable(false);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), control->get_gameObject());
    EXPECT_TRUE(SameColor(kDefault.m_DisabledColor, Tint(control)));
    // Switching on drops the selection. Had it been kept, the control would show the highlighted
    // colour here instead of the normal one.
    control->set_interactable(true);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), nullptr);
    EXPECT_TRUE(SameColor(kDefault.m_NormalColor, Tint(control)));
}

TEST_F(SelectableTest, DisablingLeavesTheListAndClearsTheFlags)
{
    Selectable* const control = MakeControl<Selectable>("s", 100, 100, 200, 150);
    // Taken after the control is made and before it is disabled, so the later difference of one is
    // this control alone, whatever else the static list holds.
    const int32_t count = Selectable::get_allSelectables()->get_Count();
    m_Timeline.MousePosition(0.05, 150, 120).MouseButton(0.1, 0, true);
    RunUntil(0.1);
    ASSERT_TRUE(control->IsPressed());
    // Disabled in the middle of a press, when the inside, down and selection flags could all be
    // set. They must be cleared, since a disabled control could otherwise come back still looking
    // pressed.
    control->set_enabled(false);
    EXPECT_EQ(Selectable::get_allSelectables()->get_Count(), count - 1);
    EXPECT_FALSE(control->get_isPointerInside() || control->get_isPointerDown() || control->get_hasSelection());
    EXPECT_TRUE(SameColor(Color{1, 1, 1, 1}, Tint(control)));
    EXPECT_EQ(control->get_currentSelectionState(), State::Pressed) << "the stored state is not reset";
}

// Adds nothing to the base; the separate type groups the button tests under their own suite name
// while they reuse the helpers above.
class ButtonTest : public SelectableTest
{
};

TEST_F(ButtonTest, RightAndMiddleClicksDoNothing)
{
    Button* const button = MakeControl<Button>("b", 100, 100, 200, 150);
    ListenClicks(button, 'b');
    // Full presses and releases of buttons 1 and 2 over the control, so each would be a complete
    // click if the button were accepted.
    m_Timeline.MousePosition(0.05, 150, 120)
        .MouseButton(0.1, 1, true)
        .MouseButton(0.15, 1, false)
        .MouseButton(0.2, 2, true)
        .MouseButton(0.25, 2, false);
    RunUntil(0.3);
    EXPECT_EQ(UIControlListener::s_Log, EventList{});
    // A left click at the same place must be logged. It proves that the listener was connected and
    // the pointer was over the button, so the empty log above means something.
    m_Timeline.MouseButton(0.35, 0, true).MouseButton(0.4, 0, false);
    RunUntil(0.45);
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"b:click"}));
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresClicksAndSubmits)
{
    Deroz::GameObject* groupObject = nullptr;
    ::UI::CanvasGroup& group = MakeGroup(groupObject);
    Button* const button = MakeControl<Button>("b", 100, 100, 200, 150, groupObject);
    ListenClicks(button, 'b');
    AxisEventData* const submit = AxisEventData::New(m_EventSystem);

    // Part one blocks the button by its own flag. The click arrives through the timeline and the
    // submit by a direct call, so both ways to the event are tried.
    button->set_interactable(false);
    m_Timeline.MousePosition(0.05, 150, 120).MouseButton(0.1, 0, true).MouseButton(0.15, 0, false);
    RunUntil(0.2);
    button->OnSubmit(submit);
    EXPECT_EQ(UIControlListener::s_Log, EventList{}) << "own flag";

    // The own flag goes back on before the group goes off; otherwise the second half would pass
    // because of the flag and say nothing about the group.
    button->set_interactable(true);
    group.SetInteractable(false);
    m_Timeline.MouseButton(0.25, 0, true).MouseButton(0.3, 0, false);
    RunUntil(0.35);
    button->OnSubmit(submit);
    EXPECT_EQ(UIControlListener::s_Log, EventList{}) << "canvas group";
    EXPECT_TRUE(SameColor(kDefault.m_DisabledColor, Tint(button)));
}

TEST_F(ButtonTest, SubmitFlashesThePressedLookForTheFadeDuration)
{
    Button* const button = MakeControl<Button>("b", 100, 100, 200, 150);
    ListenClicks(button, 'b');
    ColorBlock colors = button->get_colors();
    // A duration above zero is needed here, since with an instant change there would be no
    // in-between tint for the checks below to catch.
    colors.m_FadeDuration = 0.1f;
    button->set_colors(colors);
    button->OnSubmit(AxisEventData::New(m_EventSystem));
    // The click is logged before any frame has run: OnSubmit invokes the event itself, and only
    // the flash is spread over time.
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"b:click"}));
    // After one frame the red channel must lie strictly between the normal 1 and the pressed 200 /
    // 255, about 0.784.
    Step();
    const Color fading = Tint(button);
    EXPECT_LT(fading.r, 1.0f) << "fading towards the pressed colour";
    EXPECT_GT(fading.r, kDefault.m_PressedColor.r);
    // Half a second leaves ample room for the fade to the pressed colour and the fade back, 0.1 s
    // each.
    RunUntil(0.5);
    EXPECT_TRUE(SameColor(kDefault.m_NormalColor, Tint(button))) << "restored";
}

TEST_F(ButtonTest, AListenerThatDisablesTheButtonDuringSubmitPreventsTheFlash)
{
    // Static so that the hooks below, lambdas without captures, can reach the button.
    static Button* s_Button = nullptr;
    s_Button = MakeControl<Button>("b", 100, 100, 200, 150);
    ListenClicks(s_Button, 'b');
    // Fade 0: without the second test the restoring transition would show
    // the normal colour at once.
    UIControlListener::s_Hook = [] { s_Button->set_interactable(false); };
    // The hook runs inside the click event, so the button is interactable when OnSubmit starts and
    // no longer so when the event returns. OnSubmit must therefore test again before it flashes.
    s_Button->OnSubmit(AxisEventData::New(m_EventSystem));
    EXPECT_TRUE(SameColor(kDefault.m_DisabledColor, Tint(s_Button)));
    // Waits past the time at which a wrongly started flash would restore the colour, so a late
    // change is caught too.
    RunUntil(0.3);
    EXPECT_TRUE(SameColor(kDefault.m_DisabledColor, Tint(s_Button)));

    // Disabling the component: no flash and no coroutine on the disabled
    // button (whose start would log).
    s_Button->set_interactable(true);
    UIControlListener::s_Hook = [] { s_Button->set_enabled(false); };
    // Must exist before OnSubmit, because it is there to show that nothing is logged during that
    // call.
    LogCapture log;
    s_Button->OnSubmit(AxisEventData::New(m_EventSystem));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(SameColor(Color{1, 1, 1, 1}, Tint(s_Button))) << "the instant clear of the disable";
}

TEST_F(ButtonTest, ArrowKeysMoveTheSelectionAndReturnSubmitsTheSelectedButton)
{
    constexpr int kRightArrow = 275;
    constexpr int kReturn = 13;
    Button* const first = MakeControl<Button>("f", 20, 100, 100, 140);
    Button* const second = MakeControl<Button>("s", 200, 100, 280, 140);
    ListenClicks(first, 'f');
    ListenClicks(second, 's');
    m_EventSystem->SetSelectedGameObject(first->get_gameObject());
    // The arrow is released at 0.15 and Return goes down at 0.3, so the stop at 0.2 sees the
    // selection already moved but nothing submitted yet.
    m_Timeline.Key(0.1, kRightArrow, true)
        .Key(0.15, kRightArrow, false)
        .Key(0.3, kReturn, true)
        .Key(0.35, kReturn, false);
    RunUntil(0.2);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), second->get_gameObject());
    EXPECT_EQ(second->get_currentSelectionState(), State::Highlighted);
    EXPECT_EQ(first->get_currentSelectionState(), State::Normal);
    RunUntil(0.4);
    // The first button has a listener as well; a single entry with tag 's' shows that Return
    // reached only the button selected at that time.
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"s:click"}));
}

class SelectableSpriteSwapTest : public UIImageSceneTest
{
};

// Covers the sprite transition, where the look is the image's override sprite. Null means that the
// image falls back to its own sprite.
TEST_F(SelectableSpriteSwapTest, TheTargetImageShowsTheStatesSpriteAndNoneWhenNormal)
{
    DerozEngine::UI::Image* const image = MakeImage("i", CanvasObject(), 0, 0, 40, 40);
    // The selectable is added to an object that already has an image, and it must pick that image
    // as its target without being told.
    Selectable* const control = Add<Selectable>(NativeObject(image));
    ASSERT_EQ(control->get_image(), image) << "found on its object";
    // Two separate sprite objects are needed, as the checks compare pointers and not what the
    // sprites show.
    DerozEngine::Sprite* const highlighted = SpriteWrapper(MakeSprite(m_White, Rectf(0, 0, 4, 4)));
    DerozEngine::Sprite* const disabled = SpriteWrapper(MakeSprite(m_White, Rectf(0, 0, 2, 2)));
    DerozEngine::UI::SpriteState sprites = control->get_spriteState();
    sprites.m_HighlightedSprite = highlighted;
    sprites.m_DisabledSprite = disabled;
    control->set_spriteState(sprites);
    control->set_transition(Selectable::Transition::SpriteSwap);

    PointerEventData* const pointer = PointerEventData::New(nullptr);
    control->OnPointerEnter(pointer);
    EXPECT_EQ(image->m_OverrideSprite, highlighted);
    // The pointer is still inside, so the disabled sprite must win over the highlighted one.
    control->set_interactable(false);
    EXPECT_EQ(image->m_OverrideSprite, disabled);
    control->set_interactable(true);
    // The control has to be interactable again before the pointer leaves; only then does the exit
    // lead to the normal look, which has no override.
    control->OnPointerExit(pointer);
    EXPECT_EQ(image->m_OverrideSprite, nullptr);

    // Puts an override back first, so that the null after disabling is a real change and not left
    // over from above.
    control->OnPointerEnter(pointer);
    control->set_enabled(false);
    EXPECT_EQ(image->m_OverrideSprite, nullptr) << "disabling clears the look at once";
}
} // namespace
