/*
 * Tests the zoom, unscaled and clip-suspension regions of ScaledGuiRegions against the clip stack
 * and GUI matrix of the test device. Beginning a zoom takes the open clips off the stack and opens
 * one group in screen space; ending it closes the group, restores the matrix and reopens the
 * clips. Begin and end calls must pair up, as an end without its begin raises.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozGame::ScaledGuiRegions;

namespace
{
class ScaledGuiRegionsTest : public NodeGraphGuiTest
{
protected:
};

TEST_F(ScaledGuiRegionsTest, ZoomOneKeepsTheRectAndTheMatrix)
{
    Rect rect(10.0f, 20.0f, 300.0f, 200.0f);
    // rect goes in as the placement and comes back as the group's own area, starting at 0, 0. At
    // zoom 1 the returned adjustment equals the pivot.
    const Vector2 adjust = ScaledGuiRegions::BeginZoom(rect, Vector2(37.0f, 11.0f), 1.0f);
    ASSERT_EQ(1u, Device().clips.size());
    ExpectRect(Rect(10.0f, 20.0f, 300.0f, 200.0f), Device().clips.back());
    ExpectRect(Rect(0.0f, 0.0f, 300.0f, 200.0f), rect);
    EXPECT_FLOAT_EQ(37.0f, adjust.x);
    EXPECT_FLOAT_EQ(11.0f, adjust.y);
    EXPECT_FLOAT_EQ(1.0f, ScaledGuiRegions::MatrixScale().x);
    EXPECT_FLOAT_EQ(1.0f, ScaledGuiRegions::MatrixScale().y);
    ScaledGuiRegions::EndZoom();
    EXPECT_TRUE(Device().clips.empty());
}

TEST_F(ScaledGuiRegionsTest, ZoomTwoDoublesTheGroupAboutItsPivotAndHalvesTheMatrix)
{
    Rect rect(10.0f, 20.0f, 300.0f, 200.0f);
    ScaledGuiRegions::BeginZoom(rect, Vector2(150.0f, 100.0f), 2.0f);
    // The pivot stays put while the size doubles: x is 10 + 150 - 2 x 150 = -140 and y is 20 + 100
    // - 2 x 100 = -80. The matrix scales the 600 x 400 back to 300 x 200; MatrixScale is its
    // inverse, 1 / 0.5 = 2.
    ExpectRect(Rect(-140.0f, -80.0f, 600.0f, 400.0f), Device().clips.back());
    EXPECT_FLOAT_EQ(0.5f, Device().matrix.m00);
    EXPECT_FLOAT_EQ(2.0f, ScaledGuiRegions::MatrixScale().x);
    EXPECT_FLOAT_EQ(2.0f, ScaledGuiRegions::MatrixScale().y);
    ScaledGuiRegions::EndZoom();
    EXPECT_FLOAT_EQ(1.0f, Device().matrix.m00);
}

TEST_F(ScaledGuiRegionsTest, AZoomInsideNestedGroupsClosesAndReopensTheirClipsInOrder)
{
    const Rect outer(5.0f, 5.0f, 500.0f, 500.0f);
    const Rect middle(10.0f, 10.0f, 300.0f, 300.0f);
    const Rect inner(1.0f, 2.0f, 100.0f, 100.0f);
    for (const Rect& clip : {outer, middle, inner})
        PushClip(clip);
    const int32_t suspendedBefore = ScaledGuiRegions::get_SuspendedClips()->get_Count();

    Rect rect(0.0f, 0.0f, 50.0f, 50.0f);
    ScaledGuiRegions::BeginZoom(rect, Vector2(25.0f, 25.0f), 1.0f);
    // Only the zoom group is open, placed in screen space.
    ASSERT_EQ(1u, Device().clips.size());
    // Each clip is relative to the one around it, so the offsets add up: 5 + 10 + 1 = 16 and 5 +
    // 10 + 2 = 17.
    ExpectRect(Rect(16.0f, 17.0f, 50.0f, 50.0f), Device().clips[0]);
    EXPECT_EQ(suspendedBefore + 3, ScaledGuiRegions::get_SuspendedClips()->get_Count());
    const Vector2 root = ScaledGuiRegions::ToRootSpace(Vector2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(17.0f, root.x);
    EXPECT_FLOAT_EQ(18.0f, root.y);
    EXPECT_FLOAT_EQ(1.0f, ScaledGuiRegions::FromRootSpace(root).x);

    ScaledGuiRegions::EndZoom();
    // The outermost clip has to be reopened first, since the inner rects are relative to what
    // encloses them.
    ASSERT_EQ(3u, Device().clips.size());
    ExpectRect(outer, Device().clips[0]);
    ExpectRect(middle, Device().clips[1]);
    ExpectRect(inner, Device().clips[2]);
    EXPECT_EQ(suspendedBefore, ScaledGuiRegions::get_SuspendedClips()->get_Count());
}

TEST_F(ScaledGuiRegionsTest, UnbalancedEndsRaiseAndConversionsOutsideARegionChangeNothing)
{
    System::Exception* const zoom = RaisedManagedException([] { ScaledGuiRegions::EndZoom(); });
    ASSERT_NE(nullptr, zoom);
    EXPECT_TRUE(ManagedClassIsSubclassOf(zoom->GetManagedClass(), DerozEngine::DerozException::s_Class, false));
    EXPECT_NE(nullptr, RaisedManagedException([] { ScaledGuiRegions::EndUnscaled(); }));

    const Vector2 unchanged = ScaledGuiRegions::ToRootSpace(Vector2(12.0f, 34.0f));
    EXPECT_FLOAT_EQ(12.0f, unchanged.x);
    EXPECT_FLOAT_EQ(34.0f, unchanged.y);

    // Resuming without a suspension only logs.
    ScaledGuiRegions::ResumeClips();
    EXPECT_EQ(1u, Errors().size());

    // Outside every clip a position is in screen space already (the clip
    // stack's root rect is not added); inside, the innermost clip's screen
    // position is.
    const Vector2 root = ScaledGuiRegions::ToScreenSpace(Vector2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, root.x);
    EXPECT_FLOAT_EQ(1.0f, root.y);
    PushClip(Rect(30.0f, 40.0f, 100.0f, 100.0f));
    PushClip(Rect(5.0f, 5.0f, 10.0f, 10.0f));
    const Vector2 screen = ScaledGuiRegions::ToScreenSpace(Vector2(1.0f, 1.0f));
    // Both clip offsets count: 30 + 5 + 1 = 36 and 40 + 5 + 1 = 46.
    EXPECT_FLOAT_EQ(36.0f, screen.x);
    EXPECT_FLOAT_EQ(46.0f, screen.y);

    ScaledGuiRegions::BeginUnscaled();
    // A matrix changed inside the region must not leak out: EndUnscaled puts back the one in force
    // at BeginUnscaled.
    Device().matrix.m00 = 3.0f;
    ScaledGuiRegions::EndUnscaled();
    EXPECT_FLOAT_EQ(1.0f, Device().matrix.m00);
}

TEST_F(ScaledGuiRegionsTest, SuspendingSomeClipsStopsAtTheCount)
{
    PushClip(Rect(1.0f, 1.0f, 100.0f, 100.0f));
    PushClip(Rect(2.0f, 2.0f, 50.0f, 50.0f));
    // The innermost clip goes first: the one at 2, 2 is taken off and the one at 1, 1 stays.
    // ResumeClips then puts it back on top, at index 1.
    ScaledGuiRegions::SuspendSomeClips(1);
    ASSERT_EQ(1u, Device().clips.size());
    ScaledGuiRegions::ResumeClips();
    ASSERT_EQ(2u, Device().clips.size());
    EXPECT_FLOAT_EQ(2.0f, Device().clips[1].get_x());
}
} // namespace
