/*
 * Checks how sliders and scrollbars turn values into handle and fill anchors and pointer or move
 * events into values. The fixtures build a control with stretched child areas, attach the
 * rectangles and then a listener that records value changes in the static s_Log and s_Values.
 * Tests clear those records after their setup, so that only the events under test are counted.
 * Some tests write m_Value directly to get past the setter and see what a later read, enable or
 * animation callback does with it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tests/Managed/UI/UIControlTestSupport.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::EventSystems::AxisEventData;
using DerozEngine::EventSystems::MoveDirection;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::UI::Navigation;
using DerozEngine::UI::Scrollbar;
using DerozEngine::UI::Slider;
using EventList = std::vector<std::string>;

// A template because the slider and scrollbar events may differ in type, as long as both accept a
// float action. OnValue logs the tag with the value, such as "s:0.5", and also stores the bare
// number.
template <class Event>
void ListenValues(Event* event, const char tag)
{
    using Action = DerozEngine::Events::EventAction<float>;
    event->AddListener(static_cast<Action*>(System::Delegate::Create(
        Action::s_Class, UIControlListener::New(tag), UIFindMethod(UIControlListener::s_Class, "OnValue"))));
}

class SliderTest : public UIControlSceneTest
{
protected:
    // A horizontal slider over x 20..220, y 100..120: a fill filling its
    // area, a handle 20 px wide on its own area.
    Slider* MakeSlider()
    {
        Slider* const slider = MakeControl<Slider>("s", 20, 100, 220, 120);
        Deroz::GameObject& sliderObject = NativeObject(slider);
        fill = &MakeStretched("fill", MakeStretched("fillArea", sliderObject));
        handle = &MakeStretched("handle", MakeStretched("handleArea", sliderObject), 20, 0);
        // Set after both children have their parents, since the rectangles are shown by moving
        // anchors within their areas.
        slider->set_fillRect(RectWrapper(*fill));
        slider->set_handleRect(RectWrapper(*handle));
        // Attached last, so changes made while the slider is put together reach no log.
        ListenValues(slider->get_onValueChanged(), 's');
        return slider;
    }

    // Rounds to three decimals, as values worked out from pixel positions carry small float
    // errors.
    static float Rounded(const float value) { return std::round(value * 1000.0f) / 1000.0f; }

    Deroz::GameObject* fill = nullptr;
    Deroz::GameObject* handle = nullptr;
};

TEST_F(SliderTest, EqualLimitsGiveAnEmptyFillAndAHandleAtTheStart)
{
    Slider* const slider = MakeSlider();
    slider->set_value(0.5f);
    // The maximum now equals the minimum of 0, so the range is empty and a plain division by it
    // would be 0 / 0. The normalised value must be 0 instead.
    slider->set_maxValue(0.0f);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
    EXPECT_EQ(RectWrapper(*fill)->get_anchorMax().x, 0.0f);
    EXPECT_EQ(RectWrapper(*handle)->get_anchorMin().x, 0.0f);

    // In the reversed direction 0 lies at the right end: both fill anchors meet at 1, so the fill
    // is still empty.
    slider->set_direction(Slider::Direction::RightToLeft);
    EXPECT_EQ(RectWrapper(*fill)->get_anchorMin().x, 1.0f);
    EXPECT_EQ(RectWrapper(*fill)->get_anchorMax().x, 1.0f);
    EXPECT_EQ(RectWrapper(*handle)->get_anchorMax().x, 1.0f) << "the reversed start is the right end";
}

TEST_F(SliderTest, WholeNumbersRoundHalvesToEven)
{
    Slider* const slider = MakeSlider();
    slider->set_maxValue(10.0f);
    slider->m_WholeNumbers = true;
    // Pairs of raw value and expected reading. Halves go to the even neighbour, so 2.5 gives 2 but
    // 3.5 gives 4; plain rounding away from zero would give 3 for the first. The last pair is
    // below the minimum, which the raw write allows.
    const float stored[][2] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {2.6f, 3.0f}, {-0.5f, -0.0f}};
    for (const auto& c : stored)
    {
        slider->m_Value = c[0];
        EXPECT_EQ(slider->get_value(), c[1]) << c[0];
    }
    UIControlListener::s_Values.clear();
    slider->m_Value = 0.0f;
    // 3.5 is stored as 4 and reported once. 4.4 also rounds to 4, so nothing changes and no second
    // event is sent.
    slider->set_value(3.5f);
    slider->set_value(4.4f);
    EXPECT_EQ(UIControlListener::s_Values, std::vector<float>{4.0f}) << "4.4 rounds to the stored 4";
    EXPECT_EQ(slider->get_stepSize(), 1.0f);
}

TEST_F(SliderTest, ARaisedMinimumReclampsWithOneEventAndTheSameValueSendsNone)
{
    Slider* const slider = MakeSlider();
    slider->set_value(0.2f);
    UIControlListener::s_Log.clear();
    // Raises the minimum above the current 0.2, which pulls the value up to 0.5 and reports it
    // once.
    slider->set_minValue(0.5f);
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"s:0.5"}));
    // Neither repeat changes anything, so the log must keep its single entry. The fill is empty
    // because the value sits at the new minimum: (0.5 - 0.5) / (1 - 0.5) = 0.
    slider->set_value(0.5f);
    slider->set_minValue(0.5f);
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"s:0.5"}));
    EXPECT_FLOAT_EQ(RectWrapper(*fill)->get_anchorMax().x, 0.0f);
}

TEST_F(SliderTest, PressingTheHandleKeepsTheValueBesideItJumpsAndDraggingKeepsTheGrip)
{
    Slider* const slider = MakeSlider();
    slider->set_value(0.5f);
    UIControlListener::s_Log.clear();
    // The handle spans x 110..130.
    m_Timeline.MousePosition(0.05, 125, 110).MouseButton(0.1, 0, true);
    RunUntil(0.1);
    // The press at x 125 is on the handle, so the value must not jump to the pointer; the 5 px
    // offset from the centre at 120 is kept for the drag.
    EXPECT_EQ(slider->get_value(), 0.5f);
    EXPECT_EQ(UIControlListener::s_Log, EventList{});
    // 5 px right of the handle's centre: the centre follows 5 px behind.
    m_Timeline.MousePosition(0.15, 155, 110);
    RunUntil(0.15);
    // With the pointer at 155 the centre goes to 150, and (150 - 20) / 200 = 0.65.
    EXPECT_FLOAT_EQ(Rounded(slider->get_value()), 0.65f);
    m_Timeline.MouseButton(0.2, 0, false);
    RunUntil(0.2);

    // The handle now spans x 140..160, so 70 is off it. There is no grip to keep and the value
    // jumps to (70 - 20) / 200 = 0.25.
    m_Timeline.MousePosition(0.25, 70, 110).MouseButton(0.3, 0, true).MouseButton(0.35, 0, false);
    RunUntil(0.35);
    EXPECT_FLOAT_EQ(Rounded(slider->get_value()), 0.25f) << "pressed beside the handle";
}

TEST_F(SliderTest, MovesAlongTheAxisStepTheValueUnlessAnExplicitNeighbourIsSet)
{
    Slider* const slider = MakeSlider();
    Slider* const other = MakeControl<Slider>("o", 240, 100, 300, 120);
    slider->set_value(0.5f);
    m_EventSystem->SetSelectedGameObject(slider->get_gameObject());
    AxisEventData* const move = AxisEventData::New(m_EventSystem);
    move->set_moveDir(MoveDirection::Right);
    // A move to the right raises the value by the 0.1 step, although another slider lies in that
    // direction, and the selection stays.
    slider->OnMove(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.6f);
    EXPECT_EQ(slider->FindSelectableOnRight(), nullptr) << "automatic: the own axis never navigates";
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), slider->get_gameObject());

    Navigation navigation = slider->get_navigation();
    // Only the right neighbour is set. A left move therefore still steps the value, from 0.6 to
    // 0.5, while a right move leaves the value and changes the selection.
    navigation.m_Mode = Navigation::Mode::Explicit;
    navigation.m_SelectOnRight = other;
    slider->set_navigation(navigation);
    move->set_moveDir(MoveDirection::Left);
    slider->OnMove(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f) << "no left neighbour: a step";
    move->set_moveDir(MoveDirection::Right);
    slider->OnMove(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    EXPECT_EQ(m_EventSystem->get_currentSelectedGameObject(), other->get_gameObject());
}

TEST_F(SliderTest, EnablingReclampsWithoutAnEvent)
{
    Slider* const slider = MakeSlider();
    slider->set_enabled(false);
    // Written while the slider is disabled and past its setter, so the 7 stays out of range until
    // enabling clamps it to the maximum of 1.
    slider->m_Value = 7.0f;
    UIControlListener::s_Log.clear();
    slider->set_enabled(true);
    EXPECT_EQ(slider->get_value(), 1.0f);
    EXPECT_EQ(UIControlListener::s_Log, EventList{});
    EXPECT_EQ(RectWrapper(*fill)->get_anchorMax().x, 1.0f);
}

TEST_F(SliderTest, AnAnimatedValueIsClampedShownAndReportedOnce)
{
    Slider* const slider = MakeSlider();
    UIControlListener::s_Log.clear();
    // Stands in for an animation, which writes the field itself. The previous value is gone by the
    // time of the callback, so the change has to be detected from what the visuals show.
    slider->m_Value = 1.5f;
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(slider->get_value(), 1.0f);
    EXPECT_EQ(RectWrapper(*fill)->get_anchorMax().x, 1.0f);
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"s:1"}));
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(UIControlListener::s_Log, (EventList{"s:1"})) << "the visuals already show it";
}

// The scrollbar's handle has a size of its own: by default it covers 0.2 of the area, and the
// value moves it over the remaining 0.8.
class ScrollbarTest : public UIControlSceneTest
{
protected:
    // A scrollbar over the rectangle whose handle lies on a sliding area
    // filling it.
    Scrollbar* MakeScrollbar(const float left, const float bottom, const float right, const float top)
    {
        Scrollbar* const scrollbar = MakeControl<Scrollbar>("b", left, bottom, right, top);
        handle = &MakeStretched("handle", MakeStretched("area", NativeObject(scrollbar)));
        scrollbar->set_handleRect(RectWrapper(*handle));
        ListenValues(scrollbar->get_onValueChanged(), 'b');
        return scrollbar;
    }

    // Makes a left-button event at a screen position for direct calls to the drag handlers,
    // without the timeline or a raycast.
    PointerEventData* PointerAt(const float x, const float y)
    {
        PointerEventData* const pointer = PointerEventData::New(m_EventSystem);
        pointer->set_button(PointerEventData::InputButton::Left);
        pointer->set_position(Vector2{x, y});
        return pointer;
    }

    Deroz::GameObject* handle = nullptr;
};

TEST_F(ScrollbarTest, StepsCompareTheStoredValueWithTheQuantisedReading)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 220, 120);
    // Five steps put the readings at 0, 0.25, 0.5, 0.75 and 1. The field keeps the raw 0.3, while
    // the getter gives the nearest step, 0.25.
    scrollbar->set_numberOfSteps(5);
    scrollbar->set_value(0.3f);
    EXPECT_EQ(scrollbar->m_Value, 0.3f);
    EXPECT_EQ(scrollbar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(RectWrapper(*handle)->get_anchorMin().x, 0.2f) << "0.25 * (1 - 0.2)";
    // The reading stays 0.25, yet each call sends an event: the raw value stored before, 0.3 and
    // then 0.26, is compared with the new reading of 0.25 and differs.
    scrollbar->set_value(0.26f);
    scrollbar->set_value(0.27f);
    EXPECT_EQ(UIControlListener::s_Values, (std::vector<float>{0.25f, 0.25f, 0.25f}));

    UIControlListener::s_Values.clear();
    // With exactly 0.25 stored, the old value and the new reading agree, and no event is sent.
    scrollbar->m_Value = 0.25f;
    scrollbar->set_value(0.25f);
    EXPECT_EQ(UIControlListener::s_Values, std::vector<float>{});
    EXPECT_EQ(scrollbar->get_stepSize(), 0.25f);
}

TEST_F(ScrollbarTest, AFullSizeHandleNeverDrags)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 220, 120);
    // A handle as large as its area has no room to travel, so a pointer distance cannot be turned
    // into a value; the drag must leave it at 0.
    scrollbar->set_size(1.0f);
    scrollbar->OnBeginDrag(PointerAt(100, 110));
    scrollbar->OnDrag(PointerAt(200, 110));
    EXPECT_EQ(scrollbar->get_value(), 0.0f);
    EXPECT_EQ(UIControlListener::s_Values, std::vector<float>{});
}

TEST_F(ScrollbarTest, ADragFromTheTrackCentresTheHandleAndOneFromTheHandleKeepsTheGrip)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 220, 120);
    // The handle covers x 20..60; 160 px of travel.
    scrollbar->OnBeginDrag(PointerAt(50, 110));
    // The grip is 10 px right of the centre at 40, so at pointer 130 the centre goes to 120 and
    // the left edge to 100: (100 - 20) / 160 = 0.5.
    scrollbar->OnDrag(PointerAt(130, 110));
    EXPECT_FLOAT_EQ(scrollbar->get_value(), 0.5f) << "grip 10 px right of the centre";
    // The handle now covers x 100..140, so 200 is on the track and no grip offset applies. The
    // centre goes to 200 and the left edge to 180: 160 / 160 = 1.
    scrollbar->OnBeginDrag(PointerAt(200, 110));
    scrollbar->OnDrag(PointerAt(200, 110));
    EXPECT_FLOAT_EQ(scrollbar->get_value(), 1.0f) << "the centre under the pointer, clamped";
}

TEST_F(ScrollbarTest, PressingTheTrackStepsTowardsThePointerEveryFrameUntilTheHandleIsUnderIt)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 40, 300);
    scrollbar->set_direction(Scrollbar::Direction::BottomToTop);
    // Starts with the handle at the top, y 260..300, far above the pointer at 110. Setting the
    // value sends an event, which is why the record is cleared next.
    scrollbar->set_value(1.0f);
    UIControlListener::s_Values.clear();
    m_Timeline.MousePosition(0.05, 30, 110).MouseButton(0.1, 0, true);
    RunUntil(0.1);
    // One step at the press, one more at the end of the press's frame.
    ASSERT_EQ(UIControlListener::s_Values.size(), 2u);
    RunUntil(0.3);
    // Each step is the handle's size, 0.2. At value 0.2 the handle covers y 132..172 and still
    // misses 110; at 0 it covers 100..140, so the stepping ends there with the button still down.
    const std::vector<float> expected{0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    ASSERT_EQ(UIControlListener::s_Values.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(UIControlListener::s_Values[index], expected[index], 1e-5f) << index;
    // The release must not add another step, so the count stays as it was.
    m_Timeline.MouseButton(0.35, 0, false);
    RunUntil(0.5);
    EXPECT_EQ(UIControlListener::s_Values.size(), expected.size());
}

TEST_F(ScrollbarTest, SetDirectionFlipsTheAxesThenTheNewAxisLayout)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 220, 120);
    ::UI::RectTransform& rect = *CastToRectTransform(&TransformOf(NativeObject(scrollbar)));
    rect.SetPivot(Vector2f(0.25f, 0.5f));
    // Turning from horizontal to vertical swaps the axes: the size 200 by 20 becomes 20 by 200 and
    // the pivot (0.25, 0.5) becomes (0.5, 0.25). The new direction is also reversed, which mirrors
    // the pivot's y to 1 - 0.25 = 0.75.
    scrollbar->SetDirection(Scrollbar::Direction::TopToBottom, true);
    EXPECT_EQ(scrollbar->get_direction(), Scrollbar::Direction::TopToBottom);
    EXPECT_FLOAT_EQ(rect.GetPivot().x, 0.5f);
    EXPECT_FLOAT_EQ(rect.GetPivot().y, 0.75f);
    EXPECT_FLOAT_EQ(rect.GetSizeDelta().x, 20.0f);
    EXPECT_FLOAT_EQ(rect.GetSizeDelta().y, 200.0f);
}

TEST_F(ScrollbarTest, MovesAlongAReversedAxisStepTheOtherWay)
{
    Scrollbar* const scrollbar = MakeScrollbar(20, 100, 220, 120);
    scrollbar->set_direction(Scrollbar::Direction::RightToLeft);
    scrollbar->set_value(0.5f);
    AxisEventData* const move = AxisEventData::New(m_EventSystem);
    // Right points towards 0 when the bar runs from right to left, so one step of 0.1 takes 0.5
    // down to 0.4.
    move->set_moveDir(MoveDirection::Right);
    scrollbar->OnMove(move);
    EXPECT_FLOAT_EQ(scrollbar->get_value(), 0.4f);
    move->set_moveDir(MoveDirection::Up);
    scrollbar->OnMove(move);
    EXPECT_FLOAT_EQ(scrollbar->get_value(), 0.4f) << "off its axis: navigation";
}
} // namespace
