/*
 * Checks how a RectTransform turns anchors, anchored position, size delta and pivot into a
 * rectangle and a local position, and how it works backwards when it is moved or reparented from
 * outside. Several tests build a small tree with MakePanel and MakeRectNode, call Settle, make one
 * change and compare the messages the fixture gathers in order of arrival. Others cover the
 * replaceable hooks, the consistency check of a prefab with two transforms, and the serialized
 * form with its former field name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/Transform/TransformTestFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{

using Deroz::GameObject;
using UI::RectTransform;

class RectTransformTests : public TransformTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base teardown, so nothing in that step reaches a lambda installed by
        // a test.
        SetRectTransformHooks(RectTransformHooks{});
        TransformTest::TearDown();
    }

    // A root rect transform of the given size, centred on the origin.
    static RectTransform& MakePanel(const char* name, const Vector2f& size)
    {
        RectTransform& panel = MakeRectNode(name);
        panel.SetSizeDelta(size);
        return panel;
    }

    // Picks the dimension messages out of the journal and keeps the part before the first space,
    // which is the node's name. The order of arrival is kept, so node names must not contain
    // spaces.
    static std::vector<std::string> DimensionChanges()
    {
        std::vector<std::string> found;
        for (const std::string& message : messages)
        {
            if (message.find("OnRectTransformDimensionsChange") != std::string::npos)
                found.push_back(message.substr(0, message.find(' ')));
        }
        return found;
    }
};

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// One layout: the five values set on the child, then the rectangle and local position they must
// give under a parent of 200 by 100.
struct RectLayoutCase
{
    const char* name;
    Vector2f anchorMin;
    Vector2f anchorMax;
    Vector2f anchoredPosition;
    Vector2f sizeDelta;
    Vector2f pivot;
    Rectf rect;
    Vector2f localPosition;
};

TEST_F(RectTransformTests, RectangleAndLocalPositionFollowAnchorsSizeAndPivot)
{
    RectTransform& parent = MakePanel("Parent", Vector2f(200.0f, 100.0f));
    // A root's size is its size delta.
    ExpectRect(parent.GetRect(), Rectf(-100.0f, -50.0f, 200.0f, 100.0f));

    const Vector2f center(0.5f, 0.5f);
    // The size is the anchor span times the parent's size plus the size delta, and the rectangle
    // starts at minus pivot times size. With the margin that is 200 - 20 = 180 wide, starting at
    // -90. The position is measured from the anchor point: for the corner pivot the parent's
    // corner (-100, -50) plus (10, 5) gives (-90, -45).
    const RectLayoutCase cases[] = {
        {"default", center, center, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f), center,
         Rectf(-50.0f, -50.0f, 100.0f, 100.0f), Vector2f(0.0f, 0.0f)},
        {"stretched", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), center,
         Rectf(-100.0f, -50.0f, 200.0f, 100.0f), Vector2f(0.0f, 0.0f)},
        {"stretched with a margin", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f),
         Vector2f(-20.0f, -20.0f), center, Rectf(-90.0f, -40.0f, 180.0f, 80.0f), Vector2f(0.0f, 0.0f)},
        {"corner pivot", Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(10.0f, 5.0f), Vector2f(50.0f, 20.0f),
         Vector2f(0.0f, 0.0f), Rectf(0.0f, 0.0f, 50.0f, 20.0f), Vector2f(-90.0f, -45.0f)},
    };
    for (const RectLayoutCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        RectTransform& child = MakeRectNode("Child", &parent);
        // Layout sets only x and y; the depth of 7 given here must come through unchanged.
        child.SetLocalPosition(Vector3f(0.0f, 0.0f, 7.0f));
        child.SetAnchorMin(testCase.anchorMin);
        child.SetAnchorMax(testCase.anchorMax);
        child.SetAnchoredPosition(testCase.anchoredPosition);
        child.SetSizeDelta(testCase.sizeDelta);
        child.SetPivot(testCase.pivot);
        // Brings the rectangle and the local position up to date with the setters above before
        // they are compared.
        child.UpdateRect();
        ExpectRect(child.GetRect(), testCase.rect);
        EXPECT_EQ(child.GetLocalPosition(), Vector3f(testCase.localPosition.x, testCase.localPosition.y, 7.0f));
    }
}

TEST_F(RectTransformTests, ApproximatelyEqualValuesAreIgnored)
{
    struct Case
    {
        Vector2f a;
        Vector2f b;
        bool equal;
    };
    // The tolerance grows with the size of the values: a difference of 0.0001 counts at 0.5, while
    // 0.05 does not at 100000.
    const Case cases[] = {
        {Vector2f(0.5f, 0.5f), Vector2f(0.50007f, 0.5f), true},
        {Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.4999f), false},
        {Vector2f(100000.0f, 0.0f), Vector2f(100000.05f, 0.0f), true},
        {Vector2f(100000.0f, 0.0f), Vector2f(100000.2f, 0.0f), false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(CompareApproximatelyVector2f(testCase.a, testCase.b), testCase.equal) << testCase.b.x;

    RectTransform& panel = MakePanel("Panel", Vector2f(200.0f, 100.0f));
    Settle(panel);
    // Differs from the current pivot by 0.00007, so the setter drops it: the old value stays
    // exactly as it was and no message goes out.
    panel.SetPivot(Vector2f(0.50007f, 0.5f));
    EXPECT_EQ(panel.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RectTransformTests, OutsideMovesCarryTheRectangleAlong)
{
    RectTransform& parent = MakePanel("Parent", Vector2f(200.0f, 100.0f));
    RectTransform& child = MakeRectNode("Child", &parent);
    child.UpdateRect();
    Settle(parent);

    // The anchors are centred, so the anchor point is the parent's origin and the anchored
    // position takes the same x and y as the local position. The size is not touched.
    child.SetLocalPosition(Vector3f(30.0f, 20.0f, 0.0f));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(30.0f, 20.0f));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(30.0f, 20.0f, 0.0f));
    ExpectRect(child.GetRect(), Rectf(-50.0f, -50.0f, 100.0f, 100.0f));

    messages.clear();
    child.SetAnchoredPosition(Vector2f(5.0f, 5.0f));
    // Exactly one message: if the engine's own placement were taken for an outside move, the
    // anchored position would be worked out a second time.
    EXPECT_EQ(messages, (std::vector<std::string>{"Child OnTransformChanged 0x41"})) << "the engine placed it itself";
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(5.0f, 5.0f));
}

TEST_F(RectTransformTests, DimensionChangesReachChangedDescendantsFirstAndSkipUnchangedSubtrees)
{
    RectTransform& panel = MakePanel("Panel", Vector2f(200.0f, 100.0f));
    RectTransform& stretched = MakeRectNode("Stretched", &panel);
    RectTransform& inner = MakeRectNode("Inner", &stretched);
    RectTransform& fixed = MakeRectNode("Fixed", &panel);
    RectTransform& underFixed = MakeRectNode("UnderFixed", &fixed);
    // Fixed is left out on purpose and keeps its centred anchors. Its size does not depend on the
    // panel, so neither it nor the stretched node below it may report a change.
    for (RectTransform* node : {&stretched, &inner, &underFixed})
    {
        node->SetAnchorMin(Vector2f(0.0f, 0.0f));
        node->SetAnchorMax(Vector2f(1.0f, 1.0f));
        node->SetSizeDelta(Vector2f(-10.0f, -10.0f));
    }
    Settle(panel);

    panel.SetSizeDelta(Vector2f(300.0f, 200.0f));
    // Children come before their parents, and the node that was resized comes last.
    EXPECT_EQ(DimensionChanges(), (std::vector<std::string>{"Inner", "Stretched", "Panel"}));
    // Each stretched level takes off 10: the panel's 300 by 200 becomes 290 by 190 for Stretched
    // and 280 by 180 for Inner.
    ExpectRect(inner.GetRect(), Rectf(-140.0f, -90.0f, 280.0f, 180.0f));
}

TEST_F(RectTransformTests, ReparentKeepingTheWorldPositionKeepsTheRectangle)
{
    RectTransform& from = MakePanel("From", Vector2f(200.0f, 100.0f));
    RectTransform& to = MakePanel("To", Vector2f(400.0f, 300.0f));
    to.SetAnchoredPosition(Vector2f(50.0f, 60.0f));
    to.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    RectTransform& child = MakeRectNode("Child", &from);
    child.SetAnchorMin(Vector2f(0.0f, 0.0f));
    child.SetAnchorMax(Vector2f(1.0f, 1.0f));
    child.SetSizeDelta(Vector2f(-20.0f, -20.0f));
    ExpectRect(child.GetRect(), Rectf(-90.0f, -40.0f, 180.0f, 80.0f));
    const Vector3f position = child.GetPosition();

    // The size of 180 by 80 has to survive under a parent of 400 by 300, so the size delta becomes
    // 180 - 400 = -220 by 80 - 300 = -220. The child's local scale has to halve to cancel the new
    // parent's scale of 2.
    ASSERT_TRUE(child.SetParent(&to, kSetParentWorldPositionStays));
    ExpectRect(child.GetRect(), Rectf(-90.0f, -40.0f, 180.0f, 80.0f));
    ExpectNearVector(child.GetPosition(), position, 1e-4f);
    ExpectNearVector(child.GetWorldScaleLossy(), Vector3f(1.0f, 1.0f, 1.0f), 1e-6f);

    // Without keeping the world position the anchors decide: the size delta
    // made for the larger parent now shrinks the rectangle.
    ASSERT_TRUE(child.SetParent(&from, 0));
    // The child sat at the world origin. Seen from a parent at (50, 60) with scale 2 that is (0 -
    // 50) / 2 = -25 and (0 - 60) / 2 = -30, and these values are carried over to the old parent.
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(-25.0f, -30.0f));
    // A size delta larger than the parent gives a negative width, here -20, and it is not clamped
    // to zero.
    EXPECT_FLOAT_EQ(child.GetRect().width, 200.0f - 220.0f);
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(-25.0f, -30.0f, 0.0f));
}

TEST_F(RectTransformTests, APrefabHoldingATransformAndARectTransformKeepsBoth)
{
    GameObject* prefab = Create<GameObject>(GameObject::kClassID);
    for (const int32_t classID : {Transform::kClassID, RectTransform::kClassID})
        prefab->AppendComponentRaw(Create(classID));
    // Marked persistent before the check, since the expected error is the one for prefabs. Neither
    // transform may be removed.
    prefab->SetIsPersistent(true);

    LogCapture capture;
    prefab->CheckConsistency();
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{
                  "Prefab has multiple Transform components! Removing them automatically would not be safe."}));
    EXPECT_EQ(prefab->GetComponentCount(), 2);
}

TEST_F(RectTransformTests, SetUpRemovalAndSizingCallTheirServices)
{
    // Static so that the lambda can reach it without a capture; it outlives the test and is
    // cleared before use.
    static std::vector<std::string> calls;
    calls.clear();
    RectTransformHooks hooks{};
    hooks.sendReapplyDrivenProperties = [](RectTransform& rect) { calls.push_back(rect.GetName()); };
    SetRectTransformHooks(hooks);

    RectTransform& panel = MakePanel("Panel", Vector2f(200.0f, 100.0f));
    MakeRectNode("Child", &panel);
    EXPECT_EQ(calls, (std::vector<std::string>{"Panel", "Child"})) << "set-up re-applies driven properties";
    Settle(panel);

    panel.Deactivate(Deroz::kDeactivateRemovingComponent);
    // Removing the component tells the node itself first and then its child; the plain
    // deactivation further down sends nothing.
    EXPECT_EQ(messages, (std::vector<std::string>{"Panel OnRectTransformRemoved", "Child OnRectTransformRemoved"}));
    messages.clear();
    panel.Deactivate(Deroz::kDeactivateNormal);
    EXPECT_TRUE(messages.empty());
    // Two of the four calls are those of the set-up checked above; the other two came later.
    EXPECT_EQ(calls.size(), 4u);

    // Sizing from a sprite renderer: none on the game object, one without a sprite, one with.
    panel.ResetToDefaults();
    // Without a sprite renderer the size is left alone.
    EXPECT_EQ(panel.GetSizeDelta(), Vector2f(200.0f, 100.0f));
    // With a renderer but no getRendererSprite hook there is no sprite to measure, and the size
    // falls back to 1 by 1.
    FakeAddComponent(panel.GetGameObject(), SpriteRenderer::kClassID);
    panel.ResetToDefaults();
    EXPECT_EQ(panel.GetSizeDelta(), Vector2f(1.0f, 1.0f));
    hooks.getRendererSprite = [](Deroz::Component&, RectTransformSpriteSize& out)
    {
        // The size is 64 / 32 = 2 by 32 / 32 = 1. The pivot is the negated offset divided by that
        // size: 1 / 2 = 0.5 and 0.25 / 1 = 0.25.
        out = RectTransformSpriteSize{64.0f, 32.0f, 32.0f, Vector2f(-1.0f, -0.25f)};
        return true;
    };
    SetRectTransformHooks(hooks);
    panel.ResetToDefaults();
    EXPECT_EQ(panel.GetSizeDelta(), Vector2f(2.0f, 1.0f));
    EXPECT_EQ(panel.GetPivot(), Vector2f(0.5f, 0.25f));
}

// The older layout stored the anchored position as "m_Position".
struct OldRectTransformLayout
{
    Vector2f m_Position;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This name ends up in the type tree, and it is what ties the stored value to the anchored
        // position on reading.
        transfer.Transfer(m_Position, "m_Position");
    }
};

TEST_F(RectTransformTests, FormerAnchoredPositionNameIsReadAndTheBinaryFormAppendsTenFloats)
{
    OldRectTransformLayout old{Vector2f(12.0f, 34.0f)};
    TypeTree tree;
    // The tree and the bytes both come from the old layout, so the read below sees data holding
    // this one field and nothing else.
    BuildTypeTree(old, tree, kTransferOptionsNone, "RectTransform");
    const std::vector<uint8_t> bytes = WriteBinary(old);

    RectTransform& rect = MakeRectNode("Rect");
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    // The cached reader has to be set to the whole byte range before the transfer and closed with
    // End after it.
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    rect.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(12.0f, 34.0f));

    // Neither node has a parent or children, so their common Transform parts have the same length
    // and what is left over belongs to the rect transform.
    Transform& plain = MakeNode("Plain");
    const std::vector<uint8_t> rectBytes = WriteBinary(rect);
    const std::vector<uint8_t> transformBytes = WriteBinary(plain);
    ASSERT_EQ(rectBytes.size(), transformBytes.size() + 40u);
    float tail[10];
    std::memcpy(tail, rectBytes.data() + transformBytes.size(), sizeof(tail));
    // In pairs: both anchors, the anchored position just read, the size delta and the pivot. The
    // values other than 12 and 34 are defaults, which the old data did not hold and the read left
    // in place.
    const float expected[10] = {0.5f, 0.5f, 0.5f, 0.5f, 12.0f, 34.0f, 100.0f, 100.0f, 0.5f, 0.5f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tail[i], expected[i]) << i;
}

} // namespace
