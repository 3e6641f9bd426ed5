#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A 375 x 667 point engine view on a 750 x 1334 pixel screen; touches are
// made, moved and handed to the table one event at a time.
class TouchInputTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenStateIPhone();
        SetScreenSizeFromSurface(750, 1334);
        m_View = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {375.0, 667.0}});
        SetTouchEngineView(m_View);
        ResetTouchInput();
    }

    void TearDown() override
    {
        ReleaseTouchInput();
        for (UITouch* const touch : m_Touches)
            touch->Release();
        UIView::Destroy(m_View);
        ResetScreenStateIPhone();
    }

    UITouch* Begin(const double x, const double y, UIView* view = nullptr)
    {
        UITouch* const touch = UITouch::Create(view != nullptr ? view : m_View, CGPoint{x, y}, m_Time);
        m_Touches.push_back(touch);
        m_Live.push_back(touch);
        Send(touch);
        return touch;
    }

    void Move(UITouch* const touch, const UITouchPhase phase, const double x, const double y)
    {
        m_Time += 0.01;
        touch->MoveTo(CGPoint{x, y}, phase, m_Time);
        Send(touch);
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            std::erase(m_Live, touch);
    }

    void Send(UITouch* const touch) { ProcessTouches(&touch, 1, m_Live.data(), static_cast<int>(m_Live.size())); }

    static std::vector<Touch> Publish()
    {
        PublishTouchesForFrame();
        std::vector<Touch> touches(GetPublishedTouchCount());
        for (unsigned i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(CopyPublishedTouch(i, &touches[i]));
        return touches;
    }

    UIView* m_View = nullptr;
    double m_Time = 1.0;
    std::vector<UITouch*> m_Touches;
    std::vector<UITouch*> m_Live;
};

TEST_F(TouchInputTests, ATouchBeganAndEndedBetweenFramesIsSeenInTwoFramesThenItsSlotIsFree)
{
    UITouch* const touch = Begin(100.0, 200.0);
    Move(touch, UITouchPhaseEnded, 110.0, 200.0);

    std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchBegan);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(frame[0].position, Vector2f(220.0f, 934.0f));
    frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchEnded);
    EXPECT_EQ(frame[0].positionDelta, Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(Publish().empty());

    // The slot is reused from then on.
    Begin(1.0, 1.0);
    frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(GetLargestPublishedTapCount(), 1);
}

TEST_F(TouchInputTests, MovesFoldIntoOneFrameAndIdleTouchesTurnStationary)
{
    UITouch* const touch = Begin(100.0, 100.0);
    Publish();

    // Nothing happened since: stationary, no delta.
    std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchStationary);
    EXPECT_EQ(frame[0].positionDelta, Vector2f(0.0f, 0.0f));

    // Moved, then stationary, in one frame: moved, the deltas summed.
    Move(touch, UITouchPhaseMoved, 110.0, 100.0);
    Move(touch, UITouchPhaseStationary, 110.0, 100.0);
    Move(touch, UITouchPhaseMoved, 120.0, 90.0);
    frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchMoved);
    EXPECT_EQ(frame[0].positionDelta, Vector2f(40.0f, 20.0f));
    EXPECT_NEAR(frame[0].timeDelta, 0.03f, 1e-5f);
    EXPECT_EQ(frame[0].rawPosition, Vector2f(120.0f, 90.0f));
    EXPECT_EQ(frame[0].pressure, 1.0f);
    EXPECT_EQ(CountActiveDirectTouches(), 1u);
}

TEST_F(TouchInputTests, ViewCornersMapToScreenCornersWithTheOriginAtTheBottomLeft)
{
    Begin(0.0, 0.0);
    Begin(375.0, 667.0);
    const std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].position, Vector2f(0.0f, 1334.0f));
    EXPECT_EQ(frame[1].position, Vector2f(750.0f, 0.0f));
    EXPECT_EQ(frame[1].fingerId, 1);
}

TEST_F(TouchInputTests, TheTouchPastEverySlotIsDroppedAndTheOthersKeepTheirFingers)
{
    for (int i = 0; i < kMaxTouchSlots; ++i)
        Begin(i, i);
    LogCapture log;
    Begin(5.0, 5.0);
    EXPECT_NE(log.Text().find("Out of free touches!"), std::string::npos);

    const std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), static_cast<size_t>(kMaxTouchSlots));
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        EXPECT_EQ(frame[i].fingerId, i);
        EXPECT_EQ(frame[i].rawPosition, Vector2f(static_cast<float>(i), static_cast<float>(i)));
    }
    Touch out{};
    out.fingerId = -7;
    EXPECT_FALSE(CopyPublishedTouch(GetPublishedTouchCount(), &out));
    EXPECT_EQ(out.fingerId, -7);
}

TEST_F(TouchInputTests, ATouchMissingFromTheEventIsCancelledAsStale)
{
    UITouch* const lost = Begin(10.0, 10.0);
    Publish();
    // The platform forgets the first touch without ending it.
    std::erase(m_Live, lost);
    LogCapture log;
    Begin(20.0, 20.0);
    EXPECT_NE(log.Text().find("Stale touch detected!"), std::string::npos);

    std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, kTouchCanceled);
    EXPECT_EQ(frame[1].phase, kTouchBegan);
    EXPECT_EQ(CountActiveDirectTouches(), 1u);
    frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, 1);
}

TEST_F(TouchInputTests, ToolbarTouchesAreIgnoredAndBannerTouchesUseEngineViewPoints)
{
    UIView* const toolbar = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {375.0, 44.0}});
    UIView* const banner = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 617.0}, {375.0, 50.0}});
    m_View->addSubview(toolbar);
    m_View->addSubview(banner);
    RegisterNativeOverlayView(toolbar, 0);
    RegisterNativeOverlayView(banner, 1);

    Begin(10.0, 10.0, toolbar);
    Begin(10.0, 10.0, banner);
    std::vector<Touch> frame = Publish();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].rawPosition, Vector2f(10.0f, 627.0f));
    EXPECT_EQ(frame[0].position, Vector2f(20.0f, 80.0f));

    // Unregistered, the toolbar's touches count in its own points.
    UnregisterNativeOverlayView(toolbar);
    Begin(10.0, 11.0, toolbar);
    frame = Publish();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[1].rawPosition, Vector2f(10.0f, 11.0f));
    EXPECT_EQ(frame[1].position, Vector2f(20.0f, 1334.0f * (1.0f - 11.0f / 44.0f)));
}
} // namespace
