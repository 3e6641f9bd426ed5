/*
 * Plays timed touches, mouse moves and keys from a timeline through the event system and compares
 * what recorders on the targets receive, in order. RunUntil and Step advance the frames and return
 * the events of just that stretch, so consecutive calls split a gesture into phases. Most tests
 * use the standalone module; one runs the older touch module, and one checks serialized names and
 * defaults without a scene. Touch points count from the top of the view, mouse positions and
 * target rectangles from the bottom.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Managed/UI/UIInputTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using EventList = std::vector<std::string>;
using Phase = UIInputTimeline::TouchPhase;

std::string ManagedText(const System::String* text)
{
    char buffer[2048];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

constexpr int kRightArrow = 275;
constexpr int kReturn = 13;

// Screen rectangles (pixels, origin bottom left) and a touch point inside
// each, in the view's points (origin top left).
constexpr float kButtonLeft = 100.0f, kButtonBottom = 100.0f, kButtonRight = 200.0f, kButtonTop = 200.0f;
constexpr double kOnButtonX = 150.0, kOnButtonY = UIInputTimeline::kViewHeight - 150.0;
constexpr double kOffX = 20.0, kOffY = 20.0;

// The old stored name a field of the class is also read under; empty when none.
std::string FormerNameOf(const ManagedClass* klass, const char* fieldName)
{
    // A field without the attribute and a name the class does not have both fall through to the
    // last return, so a mistyped name looks like a missing attribute.
    for (const ManagedField* const field : klass->fields)
    {
        if (field->name != fieldName)
            continue;
        for (const ManagedAttribute& attribute : field->attributes)
        {
            // The class is compared before the attribute is created and cast; the static_cast is
            // valid only because of that check.
            if (attribute.klass == DerozEngine::FormerlySerializedAsAttribute::s_Class)
                return ManagedText(
                    static_cast<DerozEngine::FormerlySerializedAsAttribute*>(attribute.create())->get_oldName());
        }
    }
    return "";
}

TEST(InputModuleDataTest, SerializedFieldsKeepTheirDefaultsAndFormerNames)
{
    // There is no scene fixture to do this, so the test sets up the runtime and registers the
    // image itself before it uses any s_Class.
    ScriptingInitializeRuntime();
    RegisterDerozUIImage();
    EXPECT_EQ(FormerNameOf(StandaloneInputModule::s_Class, "m_ForceModuleActive"), "m_AllowActivationOnMobileDevice");
    EXPECT_EQ(FormerNameOf(TouchInputModule::s_Class, "m_ForceModuleActive"), "m_AllowActivationOnStandalone");
    EXPECT_EQ(FormerNameOf(EventTrigger::s_Class, "m_Delegates"), "delegates");

    StandaloneInputModule* const module = ManagedNew<StandaloneInputModule>();
    module->Construct();
    EXPECT_EQ(ManagedText(module->get_horizontalAxis()), "Horizontal");
    EXPECT_EQ(ManagedText(module->get_verticalAxis()), "Vertical");
    EXPECT_EQ(ManagedText(module->get_submitButton()), "Submit");
    EXPECT_EQ(ManagedText(module->get_cancelButton()), "Cancel");
    EXPECT_EQ(module->get_inputActionsPerSecond(), 10.0f);
    EXPECT_EQ(module->get_repeatDelay(), 0.5f);
    EXPECT_FALSE(module->get_forceModuleActive());
    EXPECT_EQ(module->get_inputMode(), StandaloneInputModule::InputMode::Mouse);
}

class StandaloneModuleTest : public UIInputSceneTest
{
protected:
    // The event system, and one button whose recorder is tagged 'b'.
    Deroz::GameObject& MakeButtonScene()
    {
        module = MakeEventSystem();
        Deroz::GameObject& button = MakeTarget("button", kButtonLeft, kButtonBottom, kButtonRight, kButtonTop);
        AddPointerRecorder(button, 'b');
        return button;
    }

    // Stays null until MakeButtonScene or the test itself sets it; the test of the older touch
    // module leaves it null.
    StandaloneInputModule* module = nullptr;
};

TEST_F(StandaloneModuleTest, ATapIsDownUpAndClickAndASecondTapWithinTheWindowCountsTwo)
{
    MakeButtonScene();
    // The second tap begins 0.15 seconds after the first ended and raises the count to 2. The
    // third begins 0.65 seconds after the second ended, which is too late, so it counts 1 again.
    m_Timeline.Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(0.15, 1, Phase::kEnded, kOnButtonX, kOnButtonY)
        .Touch(0.3, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(0.35, 1, Phase::kEnded, kOnButtonX, kOnButtonY)
        // A third tap after the window starts over.
        .Touch(1.0, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(1.05, 1, Phase::kEnded, kOnButtonX, kOnButtonY);

    // In the frame after the lift the touch-driven mouse, resting where the
    // finger was, hovers the button; touches keep it from doing more.
    EXPECT_EQ(RunUntil(0.2), (EventList{"b:enter", "b:down", "b:up", "b:click 1", "b:exit", "b:enter"}));
    // The touch brings its own enter and exit. The mouse adds nothing this time, because its
    // pointer has been over the button since the first tap.
    EXPECT_EQ(RunUntil(0.4), (EventList{"b:enter", "b:down", "b:up", "b:click 2", "b:exit"}));
    EXPECT_EQ(RunUntil(1.1), (EventList{"b:enter", "b:down", "b:up", "b:click 1", "b:exit"}));
}

TEST_F(StandaloneModuleTest, SlidingOffTheButtonBeforeReleasingSendsNoClick)
{
    MakeButtonScene();
    m_Timeline.Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(0.2, 1, Phase::kMoved, kOffX, kOffY)
        .Touch(0.3, 1, Phase::kEnded, kOffX, kOffY);

    EXPECT_EQ(RunUntil(0.1), (EventList{"b:enter", "b:down"}));
    EXPECT_EQ(RunUntil(0.2), (EventList{"b:exit"}));
    // The button that was pressed still gets the release although the finger has left it; the
    // click is missing because the finger is no longer over it.
    EXPECT_EQ(RunUntil(0.5), (EventList{"b:up"}));
    // Touch 1 of the timeline is pointer 0 for the module, and after the lift it must not count as
    // being over anything.
    EXPECT_FALSE(m_EventSystem->IsPointerOverGameObject(0));
}

TEST_F(StandaloneModuleTest, ReleasingOverEmptySpaceInTheSlideFrameExitsOnRelease)
{
    MakeButtonScene();
    m_Timeline.Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY).Touch(0.2, 1, Phase::kEnded, kOffX, kOffY);

    EXPECT_EQ(RunUntil(0.1), (EventList{"b:enter", "b:down"}));
    // No frame saw the finger move, so the button still counts as entered at the release. The exit
    // therefore follows the up, the reverse of a slide with a move in between.
    EXPECT_EQ(RunUntil(0.5), (EventList{"b:up", "b:exit"}));
}

TEST_F(StandaloneModuleTest, DraggingAScrollItemBeginsPastTheThresholdAndEndsOnRelease)
{
    module = MakeEventSystem();
    Deroz::GameObject& item = MakeTarget("item", 0.0f, 0.0f, 320.0f, 480.0f);
    AddDragRecorder(item, 's');
    m_Timeline.Touch(0.1, 1, Phase::kBegan, 100.0, 100.0)
        .Touch(0.2, 1, Phase::kMoved, 100.0, 104.0)
        .Touch(0.3, 1, Phase::kMoved, 100.0, 110.0)
        .Touch(0.4, 1, Phase::kEnded, 100.0, 110.0);

    // The press only announces a possible drag. Distance is measured from the press point: 4
    // pixels do nothing, while 10 start the drag and deliver the first drag event in the same
    // frame.
    EXPECT_EQ(RunUntil(0.1), (EventList{"s:potentialDrag"}));
    EXPECT_EQ(RunUntil(0.2), (EventList{})) << "4 px is inside the threshold";
    EXPECT_EQ(RunUntil(0.3), (EventList{"s:beginDrag", "s:drag"}));
    // The item lies under the finger at the release, so it receives its own drop, and it does so
    // before the end of the drag.
    EXPECT_EQ(RunUntil(0.5), (EventList{"s:drop", "s:endDrag"}));
}

TEST_F(StandaloneModuleTest, InAFrameWithATouchTheMouseIsNotProcessed)
{
    MakeButtonScene();
    Deroz::GameObject& other = MakeTarget("other", 0.0f, 0.0f, 50.0f, 50.0f);
    AddPointerRecorder(other, 'm');
    m_Timeline.MousePosition(0.0, 10.0f, 10.0f)
        .MouseButton(0.1, 0, true)
        .Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY);

    // Frame 0 activates the module; the mouse hovers in frame 1.
    RunUntil(0.05);
    // Mouse button and touch go down in the same frame, the mouse over the other target. Only the
    // touch may act, so no event tagged m appears and the left button's record holds no pressed
    // object.
    EXPECT_EQ(RunUntil(0.1), (EventList{"b:enter", "b:down"}));
    EXPECT_EQ(module->GetLastPointerEventData(PointerInputModule::kMouseLeftId)->get_pointerPress(), nullptr);
}

TEST_F(StandaloneModuleTest, AMouseClickHoversPressesAndClicks)
{
    MakeButtonScene();
    m_Timeline.MousePosition(0.0, 10.0f, 10.0f)
        .MousePosition(0.1, 150.0f, 150.0f)
        .MouseButton(0.2, 0, true)
        .MouseButton(0.3, 0, false)
        .MouseButton(0.4, 0, true)
        .MouseButton(0.45, 0, false)
        .MousePosition(0.6, 10.0f, 10.0f);

    EXPECT_EQ(RunUntil(0.1), (EventList{"b:enter"}));
    EXPECT_EQ(RunUntil(0.3), (EventList{"b:down", "b:up", "b:click 1"}));
    // The second press comes 0.1 seconds after the first release, so the mouse counts clicks just
    // as touches do. The pointer stays over the button throughout, which is why no enter or exit
    // shows up.
    EXPECT_EQ(RunUntil(0.5), (EventList{"b:down", "b:up", "b:click 2"}));
    EXPECT_EQ(RunUntil(0.6), (EventList{"b:exit"}));
}

TEST_F(StandaloneModuleTest, AHeldDirectionMovesAtOnceAfterTheDelayThenAtTheRepeatRate)
{
    Deroz::GameObject& button = MakeButtonScene();
    m_EventSystem->set_firstSelectedGameObject(Wrapper(button));
    m_Timeline.Key(0.1, kRightArrow, true).Key(0.9, kRightArrow, false);

    // Activation selects the first-selected object.
    EXPECT_EQ(Step(), (EventList{"b:select"}));
    std::vector<int64_t> moveTicks;
    // At 60 ticks a second the delay of 0.5 seconds is over at tick 36, so the move comes at 37;
    // 0.1 seconds are six ticks, so the next come at 44 and 51. Tick 58 would follow, but the key
    // is released at tick 54, and running to 60 shows that the repeat has stopped.
    while (m_Timeline.GetTick() < 60)
    {
        for (const std::string& event : Step())
        {
            if (event == "b:move Right")
                moveTicks.push_back(m_Timeline.GetTick());
        }
    }
    // t0 = tick 6; the first frame later than t0 + 0.5 s, then each first
    // frame later than 0.1 s after the previous move; none after the release.
    EXPECT_EQ(moveTicks, (std::vector<int64_t>{6, 37, 44, 51}));
}

TEST_F(StandaloneModuleTest, WithoutNavigationEventsOnlyUpdateSelectedReachesTheSelection)
{
    Deroz::GameObject& button = MakeButtonScene();
    m_EventSystem->set_sendNavigationEvents(false);
    m_EventSystem->set_firstSelectedGameObject(Wrapper(button));
    m_Timeline.Key(0.1, kRightArrow, true).Key(0.1, kReturn, true);

    EXPECT_EQ(Step(), (EventList{"b:select"}));
    const EventList events = RunUntil(0.3);
    // The loop below would pass without checking anything if there were no events at all.
    ASSERT_FALSE(events.empty());
    for (const std::string& event : events)
        EXPECT_EQ(event, "b:updateSelected");
}
TEST_F(StandaloneModuleTest, FramesOfAHeldTouchOrAHoveringMouseAllocateNoManagedMemory)
{
    MakeButtonScene();
    m_Timeline.Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(0.2, 1, Phase::kMoved, kOnButtonX + 2.0, kOnButtonY)
        .Touch(0.5, 1, Phase::kEnded, kOnButtonX + 2.0, kOnButtonY)
        .MousePosition(0.6, 150.0f, 150.0f)
        .MousePosition(0.8, 160.0f, 150.0f);

    // The touch's record is made on its first frame; after that it is reused.
    RunUntil(0.2);
    // Measured between the move at 0.2 and the lift at 0.5, so only frames of an unchanged, held
    // touch are counted.
    uint64_t before = ManagedHeapAllocatedBytes();
    RunUntil(0.45);
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 0u) << "a held touch";

    // Lets the mouse arrive and settle over the button first. The measured stretch then contains
    // the move to x 160, which stays inside the rectangle and so sends no event.
    RunUntil(0.65);
    before = ManagedHeapAllocatedBytes();
    EXPECT_EQ(RunUntil(1.0), (EventList{})) << "hovering over the button all along";
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 0u) << "a moving, hovering mouse";
}

TEST_F(StandaloneModuleTest, TheOlderTouchModuleTurnsATapIntoTheSameEvents)
{
    // The scene is built by hand, since MakeEventSystem would supply the standalone module instead
    // of the one tested here.
    Deroz::GameObject& system = Make("event system");
    m_EventSystem = Add<EventSystem>(system);
    TouchInputModule* const touchModule = Add<TouchInputModule>(system);
    Add<UIRectRaycaster>(system);
    Deroz::GameObject& button = MakeTarget("button", kButtonLeft, kButtonBottom, kButtonRight, kButtonTop);
    AddPointerRecorder(button, 'b');
    m_Timeline.Touch(0.1, 1, Phase::kBegan, kOnButtonX, kOnButtonY)
        .Touch(0.2, 1, Phase::kEnded, kOnButtonX, kOnButtonY);

    EXPECT_EQ(RunUntil(0.1), (EventList{"b:enter", "b:down"}));
    EXPECT_EQ(m_EventSystem->get_currentInputModule(), touchModule);
    // Looked up while the finger is down: the module's text lists the touch as pointer 0. After
    // the lift that pointer is no longer over the button.
    EXPECT_NE(ManagedText(touchModule->ToString()).find("Pointer: 0"), std::string::npos);
    // Unlike the standalone module it never reads the mouse.
    EXPECT_EQ(RunUntil(0.5), (EventList{"b:up", "b:click 1", "b:exit"}));
    EXPECT_FALSE(touchModule->IsPointerOverGameObject(0));
}
} // namespace
