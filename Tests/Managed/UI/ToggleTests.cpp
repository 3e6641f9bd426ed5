/*
 * Tests toggles alone and in a group that turns the other members off when one goes on. A listener
 * on each toggle writes entries such as "a:on" to one shared log, so the tests can check the order
 * of events as well as the final state. They clear that log between steps, because it goes on
 * collecting across calls. Changes come in both from code and through click and submit events,
 * which obey different rules.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Tests/Managed/UI/UIControlTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
using DerozEngine::EventSystems::AxisEventData;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::UI::Toggle;
using DerozEngine::UI::ToggleGroup;
using EventList = std::vector<std::string>;

class ToggleTest : public UIControlSceneTest
{
protected:
    void SetUp() override
    {
        UIControlSceneTest::SetUp();
        group = Add<ToggleGroup>(MakeUI("group", &CanvasObject(), {}));
    }

    // A toggle tagged by its name's first letter, in the group when asked.
    Toggle* MakeToggle(const char* name, const bool inGroup, const float left, Deroz::GameObject* parent = nullptr)
    {
        Toggle* const toggle = MakeControl<Toggle>(name, left, 100, left + 40, 140, parent);
        using Action = DerozEngine::Events::EventAction<bool>;
        // The listener carries the first letter of the name, so toggles in one test need different
        // first letters to be told apart in the log.
        toggle->onValueChanged->AddListener(static_cast<Action*>(System::Delegate::Create(
            Action::s_Class, UIControlListener::New(name[0]), UIFindMethod(UIControlListener::s_Class, "OnToggle"))));
        // The toggle joins last, when its listener is in place, so an event caused by joining
        // would be logged.
        if (inGroup)
            toggle->set_group(group);
        return toggle;
    }

    PointerEventData* LeftClick()
    {
        PointerEventData* const click = PointerEventData::New(m_EventSystem);
        click->set_button(PointerEventData::InputButton::Left);
        return click;
    }

    ToggleGroup* group = nullptr;
};

TEST_F(ToggleTest, TurningAMemberOnTurnsTheOthersOffFirstInListOrder)
{
    Toggle* const a = MakeToggle("a", true, 0);
    Toggle* const b = MakeToggle("b", true, 50);
    Toggle* const c = MakeToggle("c", true, 100);
    a->set_isOn(true);
    // The second argument holds back c's own event but not the group rule, so a still goes off and
    // reports it.
    c->Set(true, false);
    // c joined while off, then turned on without its event: a went off.
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"a:on", "a:off"}));
    UIControlListener::s_Log.clear();

    a->set_isOn(true);
    b->set_isOn(true);
    // The others' off events come before the new member's on event: turning a on gives c:off and
    // a:on, then turning b on gives a:off and b:on.
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"c:off", "a:on", "a:off", "b:on"}));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(b->get_isOn());
    EXPECT_FALSE(c->get_isOn());
}

TEST_F(ToggleTest, SwitchingOffTheOnlyActiveMemberKeepsItOnAndStillReportsOn)
{
    Toggle* const a = MakeToggle("a", true, 0);
    MakeToggle("b", true, 50);
    a->set_isOn(true);
    UIControlListener::s_Log.clear();
    // The click asks for off. As a is the one member that is on and the group does not allow that,
    // the value goes back to on, and the event carries this final value.
    a->OnPointerClick(LeftClick());
    EXPECT_TRUE(a->get_isOn());
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"a:on"})) << "no event for the other member";

    group->set_allowSwitchOff(true);
    a->OnPointerClick(LeftClick());
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, SetAllTogglesOffIgnoresAllowSwitchOffAndRestoresIt)
{
    Toggle* const a = MakeToggle("a", true, 0);
    Toggle* const b = MakeToggle("b", true, 50);
    b->set_isOn(true);
    UIControlListener::s_Log.clear();
    // The group's rule has to be lifted during this call, or the last active member would be put
    // back on as it is after a click.
    group->SetAllTogglesOff();
    EXPECT_FALSE(a->get_isOn() || b->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"b:off"}));

    UIControlListener::s_Log.clear();
    b->set_isOn(false);
    EXPECT_EQ(UIControlListener::s_Log, EventList{}) << "the same value sends nothing";
}

TEST_F(ToggleTest, AToggleInAnInactiveObjectIsOutsideItsGroupUntilEnabled)
{
    Toggle* const a = MakeToggle("a", true, 0);
    a->set_isOn(true);
    Deroz::GameObject& hidden = MakeUI("hidden", &CanvasObject(), {});
    Toggle* const b = MakeToggle("b", false, 50, &hidden);
    Wrapper(hidden)->SetActive(false);
    b->set_group(group);
    // An inactive toggle keeps its group but is not in the group's list; it enters when its object
    // becomes active.
    EXPECT_EQ(group->m_Toggles->get_Count(), 1);
    b->set_isOn(true);
    EXPECT_TRUE(a->get_isOn()) << "the group rule does not reach it";

    UIControlListener::s_Log.clear();
    Wrapper(hidden)->SetActive(true);
    EXPECT_EQ(group->m_Toggles->get_Count(), 2);
    // Both a and b are on at this point. The group acts on the next change of a value, not on the
    // enabling.
    EXPECT_EQ(UIControlListener::s_Log, EventList{}) << "enabling keeps the group as it is";
    // Setting on again would be no change, so b goes off first; it may, because a is still on.
    b->set_isOn(false);
    b->set_isOn(true);
    EXPECT_FALSE(a->get_isOn());
}

TEST_F(ToggleTest, ANonInteractableToggleIgnoresClicksAndSubmitsButTakesIsOnFromCode)
{
    Toggle* const a = MakeToggle("a", false, 0);
    a->set_interactable(false);
    a->OnPointerClick(LeftClick());
    a->OnSubmit(AxisEventData::New(m_EventSystem));
    EXPECT_FALSE(a->get_isOn());
    // The interactable flag stops clicks and submits, but not the setter.
    a->set_isOn(true);
    EXPECT_TRUE(a->get_isOn());

    a->set_interactable(true);
    PointerEventData* const right = LeftClick();
    right->set_button(PointerEventData::InputButton::Right);
    a->OnPointerClick(right);
    EXPECT_TRUE(a->get_isOn()) << "only the left button toggles";
    a->OnSubmit(AxisEventData::New(m_EventSystem));
    EXPECT_FALSE(a->get_isOn());
}

TEST_F(ToggleTest, ANonMemberCannotBeNotifiedOn)
{
    Toggle* const a = MakeToggle("a", false, 0);
    System::Exception* const raised = RaisedManagedException([&] { group->NotifyToggleOn(a); });
    ASSERT_NE(raised, nullptr);
    EXPECT_NE(ManagedExceptionMessage(raised).find("is not part of ToggleGroup"), std::string::npos);
    EXPECT_NE(RaisedManagedException([&] { group->NotifyToggleOn(nullptr); }), nullptr);
}

TEST_F(ToggleTest, AListenerThatDisablesAMemberMidWalkEndsTheWalkSafely)
{
    Toggle* const a = MakeToggle("a", true, 0);
    // The hook captures nothing, so it reaches b through a static, which is assigned anew in each
    // run.
    static Toggle* s_B = nullptr;
    s_B = MakeToggle("b", true, 50);
    Toggle* const c = MakeToggle("c", true, 100);
    a->set_isOn(true);
    // a's off event disables b, which leaves the list while it is walked.
    UIControlListener::s_Hook = []
    {
        // The hook runs on later events too; this check limits the disabling to the first.
        if (s_B->get_enabled())
            s_B->set_enabled(false);
    };
    // The walk starts with three members, and b leaves during a's event, so an index or count
    // taken beforehand no longer fits the list.
    c->set_isOn(true);
    // The hook is static and would otherwise still run in later tests.
    UIControlListener::s_Hook = nullptr;
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(c->get_isOn());
    EXPECT_EQ(group->m_Toggles->get_Count(), 2);
}

TEST_F(ToggleTest, TheCheckMarkFadesWithTheState)
{
    Toggle* const a = MakeToggle("a", false, 0);
    UITestGraphic* const mark = MakeGraphic("mark", NativeObject(a), 'm', 0, 0, 10, 10);
    a->graphic = mark;
    // Without a transition the alpha is applied at once, so it can be read without stepping
    // frames.
    a->toggleTransition = Toggle::ToggleTransition::None;
    a->set_isOn(true);
    EXPECT_FLOAT_EQ(RendererOf(NativeObject(mark)).GetColor().a, 1.0f);
    a->set_isOn(false);
    EXPECT_FLOAT_EQ(RendererOf(NativeObject(mark)).GetColor().a, 0.0f);
}
} // namespace
