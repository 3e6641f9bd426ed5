/*
 * Tests pointer input at three levels: the static maths for move direction and drag threshold, the
 * records the module keeps by pointer id, and the events that reach scene targets. Mouse tests
 * script input on m_Timeline, run frames with RunUntil or Step and compare the returned events,
 * written as the recorder's letter and the event name, with an exact sequence. Touch tests bypass
 * the timeline and hand a touch straight to the module, so they carry out the press and removal
 * steps themselves when they need them.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Input/Touch.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Tests/Managed/UI/UIInputTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using DerozEngine::Vector2;
using EventList = std::vector<std::string>;

TEST(PointerInputModuleTest, MoveDirectionIsTheDominantAxisOutsideTheDeadZone)
{
    struct Case
    {
        float x, y;
        MoveDirection expected;
    };
    // Squares are compared: the default dead zone of 0.6 gives 0.36, while (0.5, 0.5) gives 0.25 +
    // 0.25 = 0.5.
    const Case cases[] = {
        {0.5f, 0.5f, MoveDirection::Up},   // 0.5 > 0.36 and a tie goes vertical
        {0.4f, 0.4f, MoveDirection::None}, // 0.32 < 0.36
        {-1.0f, 0.0f, MoveDirection::Left},  {0.0f, -1.0f, MoveDirection::Down}, {0.7f, -0.2f, MoveDirection::Right},
        {-0.5f, -0.5f, MoveDirection::Down}, {0.6f, 0.0f, MoveDirection::Right}, // on the dead zone's edge: outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseInputModule::DetermineMoveDirection(c.x, c.y), c.expected) << c.x << ", " << c.y;
    // A dead zone of 0.1 lets through the same input that gave None above, since 0.32 > 0.01; the
    // tie again goes vertical.
    EXPECT_EQ(BaseInputModule::DetermineMoveDirection(0.4f, 0.4f, 0.1f), MoveDirection::Up);
}

TEST(PointerInputModuleTest, ADragStartsAtTheThresholdOrOnAnyMoveWithoutIt)
{
    const Vector2 press{10.0f, 10.0f};
    // The offset is (4, 2.9), and 16 + 8.41 = 24.41 stays below 5 squared; the next case, (3, 4),
    // gives exactly 25.
    EXPECT_FALSE(PointerInputModule::ShouldStartDrag(press, Vector2{14.0f, 12.9f}, 5.0f, true));
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, Vector2{13.0f, 14.0f}, 5.0f, true)) << "exactly 5 px";
    // With the threshold switched off even a zero offset starts the drag.
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, Vector2{10.0f, 10.0f}, 5.0f, false));
}

class PointerModuleSceneTest : public UIInputSceneTest
{
protected:
    // The module activated (one frame run), over no targets yet.
    void SetUp() override
    {
        UIInputSceneTest::SetUp();
        module = MakeEventSystem();
        Step();
    }

    // Sets finger, position and phase but no delta, so a delta seen in a test was worked out by
    // the module from positions.
    static DerozEngine::Touch MakeTouch(const int32_t finger, const DerozEngine::TouchPhase phase, const float x,
                                        const float y)
    {
        DerozEngine::Touch touch{};
        touch.m_FingerId = finger;
        touch.m_Position = Vector2{x, y};
        touch.m_Phase = phase;
        return touch;
    }

    StandaloneInputModule* module = nullptr;
};

TEST_F(PointerModuleSceneTest, MovingFromAChildToItsSiblingLeavesTheParentAlone)
{
    Deroz::GameObject& parent = MakeTarget("P", 0.0f, 0.0f, 200.0f, 100.0f);
    Deroz::GameObject& c = MakeTarget("C", 0.0f, 0.0f, 100.0f, 100.0f);
    // C and D fill the two halves of P, so going from x 50 to x 150 changes the child without
    // leaving the parent.
    Deroz::GameObject& d = MakeTarget("D", 100.0f, 0.0f, 200.0f, 100.0f);
    SetParent(c, parent);
    SetParent(d, parent);
    AddPointerRecorder(parent, 'P');
    AddPointerRecorder(c, 'C');
    AddPointerRecorder(d, 'D');
    m_Timeline.MousePosition(0.1, 50.0f, 50.0f).MousePosition(0.2, 150.0f, 50.0f).MousePosition(0.3, 150.0f, 300.0f);

    // Enter events climb from the object under the pointer to its parents, so the child comes
    // first.
    EXPECT_EQ(RunUntil(0.1), (EventList{"C:enter", "P:enter"}));
    // P is the common parent of the old and the new target. Exits climbing from C and enters
    // climbing from D both stop below it, so P gets no event.
    EXPECT_EQ(RunUntil(0.2), (EventList{"C:exit", "D:enter"}));
    PointerEventData* const mouse = module->GetLastPointerEventData(PointerInputModule::kMouseLeftId);
    // These are P, entered at 0.1, and D, entered at 0.2. That order explains why P is left before
    // D further down.
    EXPECT_EQ(mouse->hovered->get_Count(), 2);
    EXPECT_TRUE(m_EventSystem->IsPointerOverGameObject());

    // Into empty space: everything hovered is left, in the order entered.
    EXPECT_EQ(RunUntil(0.3), (EventList{"P:exit", "D:exit"}));
    EXPECT_EQ(mouse->hovered->get_Count(), 0);
    EXPECT_EQ(mouse->get_pointerEnter(), nullptr);
    EXPECT_FALSE(m_EventSystem->IsPointerOverGameObject());
}

TEST_F(PointerModuleSceneTest, TheRightAndMiddleRecordsFollowTheLeftOne)
{
    Deroz::GameObject& target = MakeTarget("T", 0.0f, 0.0f, 100.0f, 100.0f);
    m_Timeline.MousePosition(0.1, 40.0f, 60.0f).Wheel(0.1, 0.0f, 2.0f);
    RunUntil(0.1);

    PointerEventData* const left = module->GetLastPointerEventData(PointerInputModule::kMouseLeftId);
    // Neither button has any scripted input, yet both records must exist and carry the left one's
    // position, scroll, raycast and entered object.
    for (const int32_t id : {PointerInputModule::kMouseRightId, PointerInputModule::kMouseMiddleId})
    {
        PointerEventData* const other = module->GetLastPointerEventData(id);
        ASSERT_NE(other, nullptr) << id;
        EXPECT_EQ(other->get_position().x, 40.0f);
        EXPECT_EQ(other->get_position().y, 60.0f);
        EXPECT_EQ(other->get_scrollDelta().y, 2.0f);
        EXPECT_EQ(other->get_pointerCurrentRaycast().get_gameObject(), Wrapper(target));
        EXPECT_EQ(other->get_pointerEnter(), left->get_pointerEnter());
    }
    // The button is what must still tell the records apart after the copying.
    EXPECT_EQ(module->GetLastPointerEventData(PointerInputModule::kMouseRightId)->get_button(),
              PointerEventData::InputButton::Right);
    EXPECT_EQ(module->GetLastPointerEventData(PointerInputModule::kMouseMiddleId)->get_button(),
              PointerEventData::InputButton::Middle);
}

TEST_F(PointerModuleSceneTest, ANewTouchFirstSeenMovingIsPressedWithoutDelta)
{
    bool pressed = false;
    bool released = false;
    // Finger 4 has no record yet, so it counts as pressed although its phase is Moved. Without an
    // earlier position the delta is zero, not the 50 units that (30, 40) lies from the origin.
    PointerEventData* const first =
        module->GetTouchPointerEventData(MakeTouch(4, DerozEngine::TouchPhase::Moved, 30.0f, 40.0f), pressed, released);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(released);
    EXPECT_EQ(first->get_delta().get_sqrMagnitude(), 0.0f);
    EXPECT_EQ(first->get_pointerId(), 4);

    PointerEventData* const again =
        module->GetTouchPointerEventData(MakeTouch(4, DerozEngine::TouchPhase::Moved, 33.0f, 44.0f), pressed, released);
    // The same finger id finds the same record, whose stored position gives the delta (33 - 30, 44
    // - 40) = (3, 4).
    EXPECT_EQ(again, first);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(again->get_delta().x, 3.0f);
    EXPECT_EQ(again->get_delta().y, 4.0f);
}

TEST_F(PointerModuleSceneTest, ATouchFirstSeenEndedIsPressedAndReleasedInOneStep)
{
    Deroz::GameObject& button = MakeTarget("B", 0.0f, 0.0f, 100.0f, 100.0f);
    AddPointerRecorder(button, 'b');
    // Drops what the set-up recorded, so the list compared below belongs to this touch alone.
    Events().clear();

    bool pressed = false;
    bool released = false;
    PointerEventData* const touch =
        module->GetTouchPointerEventData(MakeTouch(7, DerozEngine::TouchPhase::Ended, 50.0f, 50.0f), pressed, released);
    // Pressed because the record is new, released because the phase is Ended; a tap shorter than a
    // frame must lose neither half.
    ASSERT_TRUE(pressed && released);
    module->ProcessTouchPress(touch, pressed, released);
    // Removal comes after processing, which still needs the record; from here on a lookup of id 7
    // finds nothing.
    module->RemovePointerData(touch);
    EXPECT_EQ(Events(), (EventList{"b:enter", "b:down", "b:up", "b:click 1", "b:exit"}));
    EXPECT_EQ(module->GetLastPointerEventData(7), nullptr);
    EXPECT_FALSE(module->IsPointerOverGameObject(7));
}

TEST_F(PointerModuleSceneTest, AnUnknownPointerIsOverNothing)
{
    EXPECT_FALSE(module->IsPointerOverGameObject(12));
    EXPECT_FALSE(m_EventSystem->IsPointerOverGameObject(12));
    // Asked last on purpose: the two queries above must not have created a record for the id.
    EXPECT_EQ(module->GetLastPointerEventData(12), nullptr);
}

TEST_F(PointerModuleSceneTest, ASelectionOutsideThePressedObjectIsClearedBeforeThePress)
{
    Deroz::GameObject& selected = MakeTarget("S", 200.0f, 200.0f, 300.0f, 300.0f);
    Deroz::GameObject& pressed = MakeTarget("B", 0.0f, 0.0f, 100.0f, 100.0f);
    AddPointerRecorder(selected, 's');
    AddPointerRecorder(pressed, 'b');
    m_EventSystem->SetSelectedGameObject(Wrapper(selected));
    m_Timeline.MousePosition(0.1, 50.0f, 50.0f).MouseButton(0.2, 0, true);

    // Stops just short of the button event at 0.2, so the single Step below is the frame that
    // takes the press. The enter event of B falls in these earlier frames.
    RunUntil(0.19);
    // S is still selected when the frame begins, so it gets its update before the press clears it.
    EXPECT_EQ(Step(), (EventList{"s:updateSelected", "s:deselect", "b:down"}));
    // The pressed object does not take over the selection; none is left.
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), nullptr);
}

TEST_F(PointerModuleSceneTest, DeactivationExitsEveryPointerAndDeselects)
{
    Deroz::GameObject& target = MakeTarget("T", 0.0f, 0.0f, 100.0f, 100.0f);
    AddPointerRecorder(target, 't');
    m_Timeline.MousePosition(0.1, 50.0f, 50.0f);
    RunUntil(0.1);
    // Selected after the hover frame, so the module has both a hovered and a selected object to
    // let go of.
    m_EventSystem->SetSelectedGameObject(Wrapper(target));
    Events().clear();

    module->DeactivateModule();
    EXPECT_EQ(Events(), (EventList{"t:exit", "t:deselect"}));
    // The record itself is gone, not just its hover state.
    EXPECT_EQ(module->GetLastPointerEventData(PointerInputModule::kMouseLeftId), nullptr);
}
} // namespace
