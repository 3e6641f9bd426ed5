#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::UI::ScrollRect;

// A 200 x 500 view at the canvas's centre (screen (160, 240)) over a
// 200 x 1000 content whose top sits at the view's top (rects are placed from
// the parent's lower left corner): the content can move
// up by 500 units.
class ScrollRectTest : public UIImageSceneTest
{
protected:
    void SetUp() override
    {
        UIImageSceneTest::SetUp();
        Deroz::GameObject& origin = MakeUI("origin", &CanvasObject(), {});
        SetRect(origin, 160, 240, 160, 240);
        m_View = &MakeUI("view", &origin, {});
        SetRect(*m_View, -100, -250, 100, 250);
        m_Content = &MakeUI("content", m_View, {});
        SetRect(*m_Content, 0, -500, 200, 500);
        m_Scroll = Add<ScrollRect>(*m_View);
        m_Scroll->set_content(RectWrapper(*m_Content));
        m_Scroll->set_horizontal(false);
        PerformUpdate();
        // The time manager's first frame only counts itself.
        Step();
        m_Start = ContentPosition();
    }

    Vector2 ContentPosition() { return RectWrapper(*m_Content)->get_anchoredPosition(); }
    float Moved() { return ContentPosition().y - m_Start.y; }

    PointerEventData* Pointer(const float x, const float y)
    {
        PointerEventData* const data = PointerEventData::New(nullptr);
        data->set_position(Vector2{x, y});
        return data;
    }

    // A drag from the view's centre by dy screen units.
    void DragBy(const float dy)
    {
        m_Scroll->OnInitializePotentialDrag(Pointer(160, 240));
        m_Scroll->OnBeginDrag(Pointer(160, 240));
        m_Scroll->OnDrag(Pointer(160, 240 + dy));
    }

    void Wheel(const float x, const float y)
    {
        PointerEventData* const data = Pointer(160, 240);
        data->set_scrollDelta(Vector2{x, y});
        m_Scroll->OnScroll(data);
    }

    Deroz::GameObject* m_View = nullptr;
    Deroz::GameObject* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
    Vector2 m_Start{};
};

TEST_F(ScrollRectTest, AnElasticViewDraggedPastItsEdgeShowsTheRubberBandAndSpringsBack)
{
    // Inside the limits the content follows the pointer exactly.
    DragBy(120);
    EXPECT_FLOAT_EQ(120.0f, Moved());
    m_Scroll->OnEndDrag(Pointer(160, 360));

    // 100 below the top edge of a 500-unit view: about 49.55 shown.
    SetRect(*m_Content, 0, -500, 200, 500);
    PerformUpdate();
    m_Start = ContentPosition();
    DragBy(-100);
    const float shown = (1.0f - 1.0f / (100.0f * 0.55f / 500.0f + 1.0f)) * 500.0f;
    EXPECT_FLOAT_EQ(-shown, Moved());
    EXPECT_NEAR(-49.55f, Moved(), 0.01f);
    m_Scroll->OnEndDrag(Pointer(160, 140));

    // Released, it springs back with the smoothing of the elasticity.
    float previous = Moved();
    for (int frame = 0; frame < 30; ++frame)
    {
        Step();
        EXPECT_GE(Moved(), previous) << frame;
        previous = Moved();
    }
    EXPECT_NEAR(0.0f, Moved(), 0.5f);
}

TEST_F(ScrollRectTest, AClampedViewNeverShowsContentBeyondItsLimits)
{
    m_Scroll->set_movementType(ScrollRect::MovementType::Clamped);
    DragBy(-100);
    EXPECT_EQ(0.0f, Moved()) << "by drag";
    m_Scroll->OnEndDrag(Pointer(160, 140));

    Wheel(0, 30);
    EXPECT_EQ(0.0f, Moved()) << "by wheel: down moves the content down";
    Wheel(0, -700);
    EXPECT_FLOAT_EQ(500.0f, Moved()) << "and up stops at the bottom edge";

    // By inertia: a fast coast downwards stops at the top edge.
    m_Scroll->set_velocity(Vector2{0, -100000});
    for (int frame = 0; frame < 5; ++frame)
    {
        Step();
        EXPECT_GE(Moved(), 0.0f) << frame;
        EXPECT_LE(Moved(), 500.0f) << frame;
    }
}

TEST_F(ScrollRectTest, CoastingDeceleratesAndStopsBelowOneUnitASecond)
{
    m_Scroll->set_velocity(Vector2{0, 600});
    m_Scroll->set_decelerationRate(0.0f);
    Step();
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y) << "a rate of 0 keeps nothing after one frame";

    m_Scroll->set_decelerationRate(0.135f);
    m_Scroll->set_velocity(Vector2{0, 1.0f});
    const float before = Moved();
    Step();
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y) << "below 1 unit/s after the decay";
    EXPECT_EQ(before, Moved());

    m_Scroll->set_velocity(Vector2{0, 600});
    Step();
    const float dt = DerozEngine::Time::get_unscaledDeltaTime();
    ASSERT_GT(dt, 0.0f);
    EXPECT_FLOAT_EQ(600.0f * DerozEngine::Mathf::Pow(0.135f, dt), m_Scroll->get_velocity().y);

    // Without inertia it stops at once.
    m_Scroll->set_inertia(false);
    Step();
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y);
    // A new touch stops coasting.
    m_Scroll->set_inertia(true);
    m_Scroll->set_velocity(Vector2{0, 600});
    m_Scroll->OnInitializePotentialDrag(Pointer(160, 240));
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y);
}

TEST_F(ScrollRectTest, AVerticalViewTurnsALargerHorizontalWheelIntoVerticalScrolling)
{
    m_Scroll->set_scrollSensitivity(2.0f);
    Wheel(-20, 5);
    EXPECT_FLOAT_EQ(-40.0f, Moved()) << "the larger horizontal turn, as a vertical one";
    EXPECT_EQ(m_Start.x, ContentPosition().x);
}

TEST_F(ScrollRectTest, NormalizedPositionsPlaceTheContentAndClearOnlyTheirAxis)
{
    EXPECT_FLOAT_EQ(1.0f, m_Scroll->get_verticalNormalizedPosition()) << "top at the top";
    m_Scroll->set_verticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(500.0f, Moved());
    EXPECT_NEAR(0.0f, m_Scroll->get_verticalNormalizedPosition(), 1e-6f);

    m_Scroll->set_velocity(Vector2{30, 40});
    m_Scroll->set_verticalNormalizedPosition(1.0f);
    EXPECT_NEAR(0.0f, Moved(), 1e-3f);
    EXPECT_EQ(30.0f, m_Scroll->get_velocity().x);
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y);

    // Within 0.01 units of where it is: nothing happens, velocity kept.
    m_Scroll->set_velocity(Vector2{30, 40});
    m_Scroll->set_verticalNormalizedPosition(1.0f + 0.005f / 500.0f);
    EXPECT_EQ(40.0f, m_Scroll->get_velocity().y);

    // Horizontally the content fits: 0 (its left edge is at the view's).
    EXPECT_EQ(0.0f, m_Scroll->get_horizontalNormalizedPosition());
}
} // namespace

namespace
{
using DerozEngine::UI::Scrollbar;

// A 200 x 500 scroll view whose viewport fills it, with a vertical bar 20
// wide and a horizontal bar 20 tall as its children, both hiding and
// expanding the viewport.
class ScrollRectScrollbarTest : public UIImageSceneTest
{
protected:
    void Build(const float contentWidth, const float contentHeight)
    {
        Deroz::GameObject& origin = MakeUI("origin", &CanvasObject(), {});
        SetRect(origin, 160, 240, 160, 240);
        Deroz::GameObject& scroll = MakeUI("scroll", &origin, {});
        SetRect(scroll, -100, -250, 100, 250);
        m_Viewport = &MakeUI("viewport", &scroll, {});
        SetRect(*m_Viewport, 0, 0, 200, 500);
        Deroz::GameObject& content = MakeUI("content", m_Viewport, {});
        SetRect(content, 0, 500 - contentHeight, contentWidth, 500);
        m_VerticalBar = &MakeUI("vertical", &scroll, {});
        SetRect(*m_VerticalBar, 180, 0, 200, 500);
        m_HorizontalBar = &MakeUI("horizontal", &scroll, {});
        SetRect(*m_HorizontalBar, 0, 0, 200, 20);

        m_Scroll = Add<ScrollRect>(scroll);
        m_Scroll->set_content(RectWrapper(content));
        m_Scroll->set_viewport(RectWrapper(*m_Viewport));
        m_Scroll->set_verticalScrollbar(Add<Scrollbar>(*m_VerticalBar));
        m_Scroll->set_horizontalScrollbar(Add<Scrollbar>(*m_HorizontalBar));
        m_Scroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
        m_Scroll->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
        PerformUpdate();
        Step();
        Step();
    }

    Vector2 ViewSizeDelta() { return RectWrapper(*m_Viewport)->get_sizeDelta(); }

    Deroz::GameObject* m_Viewport = nullptr;
    Deroz::GameObject* m_VerticalBar = nullptr;
    Deroz::GameObject* m_HorizontalBar = nullptr;
    ScrollRect* m_Scroll = nullptr;
};

TEST_F(ScrollRectScrollbarTest, ContentThatFitsHidesBothBarsAndTheViewFillsTheScrollView)
{
    Build(150, 300);
    EXPECT_FALSE(m_VerticalBar->IsActive());
    EXPECT_FALSE(m_HorizontalBar->IsActive());
    EXPECT_EQ(0.0f, ViewSizeDelta().x);
    EXPECT_EQ(0.0f, ViewSizeDelta().y);
}

TEST_F(ScrollRectScrollbarTest, TallContentShowsOnlyTheVerticalBarAndShrinksTheViewByItsWidth)
{
    Build(150, 1000);
    EXPECT_TRUE(m_VerticalBar->IsActive());
    EXPECT_FALSE(m_HorizontalBar->IsActive());
    EXPECT_EQ(-20.0f, ViewSizeDelta().x);
    EXPECT_EQ(0.0f, ViewSizeDelta().y);
    // Half the content shows: a handle half the track; the top is at the top.
    Scrollbar* const bar = m_Scroll->get_verticalScrollbar();
    EXPECT_FLOAT_EQ(0.5f, bar->get_size());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    bar->set_value(0.0f);
    EXPECT_NEAR(0.0f, m_Scroll->get_verticalNormalizedPosition(), 1e-5f) << "the bar moves the view";
}
} // namespace
