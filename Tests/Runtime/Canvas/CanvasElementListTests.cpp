/*
 * Checks how a canvas turns the renderers below it into an ordered element list, and how that
 * list's indices, flags and handles behave afterwards. The list tests build a small hierarchy
 * under a root canvas, call Refresh, then compare the list with the handles that the renderers
 * hold, since the two sides must agree on each index. A change to the hierarchy shows in the list
 * only after another Refresh. Two tests stand apart: one computes the sorting bucket size from the
 * root's rectangle, the other ties the destruction of a renderer to a job fence.
 */
#include <cstdint>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
using CanvasElementListTests = CanvasTest;

// Dereferences the query result unchecked, so the object must have been made with kRenderer in its
// component list.
UI::CanvasRenderer& RendererOf(const Deroz::GameObject& gameObject)
{
    return *static_cast<UI::CanvasRenderer*>(gameObject.QueryComponentExactClass(UI::CanvasRenderer::kClassID));
}

constexpr int32_t kRenderer = UI::CanvasRenderer::kClassID;
constexpr int32_t kCanvas = UI::Canvas::kClassID;

// Of the four renderers only A and B have handles in the root's list. N1 and N2 share one
// placeholder, so the root holds A at 0, the placeholder at 1 and B at 2: three elements, two
// handles.
TEST_F(CanvasElementListTests, ANestedCanvasGetsOnePlaceholderAtItsFirstRenderer)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    Deroz::GameObject* const a = MakeUI("A", {kRenderer}, &root.GetGameObject());
    Deroz::GameObject* const nestedObject = MakeUI("Nested", {kCanvas}, &root.GetGameObject());
    MakeUI("N1", {kRenderer}, nestedObject);
    MakeUI("N2", {kRenderer}, nestedObject);
    Deroz::GameObject* const b = MakeUI("B", {kRenderer}, &root.GetGameObject());
    UI::Canvas& nested = ComponentOf<UI::Canvas>(*nestedObject);

    Refresh(root);
    const UI::CanvasElementList& list = root.GetElementList();
    ASSERT_EQ(3, list.GetElementCount());
    EXPECT_EQ(2, list.GetHandleCount());
    EXPECT_FALSE(list.GetElement(0).nestedPlaceholder);
    EXPECT_TRUE(list.GetElement(1).nestedPlaceholder);
    EXPECT_EQ(1, list.GetElement(1).orderIndex);
    // The nested canvas's own order starts at 0 although its placeholder is element 1, so the two
    // numbers are not interchangeable.
    EXPECT_EQ(0.0f, nested.GetHierarchyOrder());
    EXPECT_EQ(0, RendererOf(*a).GetMainHandle().elementIndex);
    EXPECT_EQ(2, RendererOf(*b).GetMainHandle().elementIndex);
    // Refresh settles the elements but leaves the batches still to be rebuilt, hence one flag set
    // and the other clear.
    EXPECT_TRUE(list.HasFlags(UI::kCanvasRebuildBatches));
    EXPECT_FALSE(list.HasFlags(UI::kCanvasRebuildElements));

    // The placeholder covers the nested canvas's rectangle (100 x 100 about its pivot).
    EXPECT_EQ(Vector3f(-50.0f, -50.0f, 0.0f), list.GetElement(1).canvasBounds.m_Min);
    EXPECT_EQ(Vector3f(50.0f, 50.0f, 0.0f), list.GetElement(1).canvasBounds.m_Max);
}

// One renderer can own two elements. The mask opens at 0, its child takes 1, and the pop element
// closes the subtree at 2, which gives three elements for two renderers.
TEST_F(CanvasElementListTests, PopElementFollowsTheRenderersSubtree)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    Deroz::GameObject* const mask = MakeUI("Mask", {kRenderer}, &root.GetGameObject());
    Deroz::GameObject* const child = MakeUI("Child", {kRenderer}, mask);
    RendererOf(*mask).SetHasPopInstruction(true);

    Refresh(root);
    EXPECT_EQ(3, root.GetElementList().GetElementCount());
    EXPECT_EQ(0, RendererOf(*mask).GetMainHandle().elementIndex);
    EXPECT_EQ(1, RendererOf(*child).GetMainHandle().elementIndex);
    EXPECT_EQ(2, RendererOf(*mask).GetPopHandle().elementIndex);
}

// An inactive parent takes its whole subtree out of the list: Below gets no element either, so
// Shown is the only one and sits at 0.
TEST_F(CanvasElementListTests, InactiveRenderersGetNoElementAndTheWalkGoesOn)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    Deroz::GameObject* const hidden = MakeUI("Hidden", {kRenderer}, &root.GetGameObject(), false);
    MakeUI("Below", {kRenderer}, hidden);
    Deroz::GameObject* const shown = MakeUI("Shown", {kRenderer}, &root.GetGameObject());

    Refresh(root);
    EXPECT_EQ(1, root.GetElementList().GetElementCount());
    EXPECT_FALSE(RendererOf(*hidden).GetMainHandle().IsAttached());
    EXPECT_EQ(0, RendererOf(*shown).GetMainHandle().elementIndex);

    // Activated, the next rebuild takes the subtree in hierarchy order.
    hidden->Activate();
    UI::CanvasRenderer::RequestRebuild(root);
    Refresh(root);
    // Hidden is now 0 and Below 1, which pushes Shown from 0 to 2.
    EXPECT_EQ(3, root.GetElementList().GetElementCount());
    EXPECT_EQ(2, RendererOf(*shown).GetMainHandle().elementIndex);
}

// The five renderers live in the lists of three canvases, yet their depths form one sequence. D1
// belongs to the deepest canvas and still falls between N1 and N2, because Deeper is their sibling
// and stands between them.
TEST_F(CanvasElementListTests, AbsoluteDepthsRunOverTheWholeSortingTreeInDrawingOrder)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    Deroz::GameObject* const a = MakeUI("A", {kRenderer}, &root.GetGameObject());
    Deroz::GameObject* const nestedObject = MakeUI("Nested", {kCanvas}, &root.GetGameObject());
    Deroz::GameObject* const n1 = MakeUI("N1", {kRenderer}, nestedObject);
    Deroz::GameObject* const deeperObject = MakeUI("Deeper", {kCanvas}, nestedObject);
    Deroz::GameObject* const d1 = MakeUI("D1", {kRenderer}, deeperObject);
    Deroz::GameObject* const n2 = MakeUI("N2", {kRenderer}, nestedObject);
    Deroz::GameObject* const b = MakeUI("B", {kRenderer}, &root.GetGameObject());
    UI::Canvas& nested = ComponentOf<UI::Canvas>(*nestedObject);
    UI::Canvas& deeper = ComponentOf<UI::Canvas>(*deeperObject);
    ASSERT_EQ(&nested, deeper.GetParentCanvas());

    // Parents first, as the frame's update visits them.
    Refresh(root);
    // Each canvas is refreshed by its own call; refreshing the root alone is not relied on to
    // number the nested lists.
    Refresh(nested);
    Refresh(deeper);
    const std::vector<int32_t> depths = {RendererOf(*a).GetAbsoluteDepth(), RendererOf(*n1).GetAbsoluteDepth(),
                                         RendererOf(*d1).GetAbsoluteDepth(), RendererOf(*n2).GetAbsoluteDepth(),
                                         RendererOf(*b).GetAbsoluteDepth()};
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), depths);
}

// The longer side is scaled by the bucket: 900 * 0.5 gives 450. A bucket of 0 gives a tenth of
// that side, so 1000 becomes 100 and 10 becomes 1. Results below one, and NaN, end at 1.
TEST_F(CanvasElementListTests, SortingBucketComesFromTheRootsSizeWithinOneAndTheIntRange)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    UI::RectTransform& rect = *CastToRectTransform(&TransformOf(root.GetGameObject()));
    struct Case
    {
        Vector2f size;
        float bucket;
        int pixels;
    };
    const Case cases[] = {{Vector2f(1000.0f, 400.0f), 0.0f, 100},
                          {Vector2f(300.0f, 900.0f), 0.5f, 450},
                          {Vector2f(10.0f, 5.0f), 0.0f, 1},
                          {Vector2f(0.0f, 0.0f), 0.2f, 1},
                          // Stored sizes whose product leaves the int range.
                          {Vector2f(1000.0f, 400.0f), 1.0e30f, INT32_MAX},
                          {Vector2f(1000.0f, 400.0f), -1.0e30f, 1},
                          {Vector2f(1000.0f, 400.0f), std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases)
    {
        // The same canvas serves every case, so both inputs are set again on each pass.
        rect.SetSizeDelta(c.size);
        root.SetSortingBucketNormalizedSize(c.bucket);
        EXPECT_EQ(c.pixels, root.GetSortingBucketPixelSize()) << c.size.x << " x " << c.size.y;
    }
}

TEST_F(CanvasElementListTests, DetachingLeavesADeadEntryUntilTheNextRebuild)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace);
    Deroz::GameObject* const first = MakeUI("First", {kRenderer}, &root.GetGameObject());
    Deroz::GameObject* const second = MakeUI("Second", {kRenderer}, &root.GetGameObject());
    Refresh(root);
    // Starts from no flags, so that those read below can only come from DetachHandle.
    root.GetElementList().ClearFlags(UI::kCanvasRebuildAll);

    // The getter gives a const handle, while DetachHandle takes a mutable one because it resets
    // the index to -1.
    UI::CanvasElementHandle& handle = const_cast<UI::CanvasElementHandle&>(RendererOf(*first).GetMainHandle());
    root.GetElementList().DetachHandle(handle);
    EXPECT_EQ(UI::kCanvasRebuildAll, root.GetElementList().GetFlags());
    // The entry stays in place with a null handle, so the count is still 2 and code that walks the
    // list must expect null.
    EXPECT_EQ(2, root.GetElementList().GetElementCount());
    EXPECT_EQ(nullptr, root.GetElementList().GetHandle(0));
    EXPECT_EQ(-1, handle.elementIndex);

    Refresh(root);
    // The count is 2 again for another reason: First is still an active renderer under the root,
    // so the rebuild gives it a new element ahead of Second.
    EXPECT_EQ(2, root.GetElementList().GetElementCount());
    EXPECT_EQ(1, RendererOf(*second).GetMainHandle().elementIndex);
}
// A renderer moved under another canvas keeps its element in the first
// canvas's list until that canvas rebuilds: destroying it then waits for the
// batch jobs of the canvas whose list holds the element, not its new one's.
TEST_F(CanvasElementListTests, DestroyingAMovedRendererWaitsForTheBatchJobsReadingItsElement)
{
    UI::Canvas& first = MakeRootCanvas("First", UI::kCanvasWorldSpace);
    UI::Canvas& second = MakeRootCanvas("Second", UI::kCanvasWorldSpace);
    Deroz::GameObject* const moved = MakeUI("Moved", {kRenderer}, &first.GetGameObject());
    Refresh(first);
    TransformOf(*moved).SetParent(&TransformOf(second.GetGameObject()), 0);
    // These two checks establish the split state the test needs: the renderer already answers with
    // its new canvas while its handle still points into the first canvas's list. A Refresh here
    // would end that state.
    ASSERT_EQ(&second, RendererOf(*moved).GetCanvas());
    ASSERT_EQ(&first.GetElementList(), RendererOf(*moved).GetMainHandle().list);

    InitializeJobSystem(1);
    JobFence& fence = first.GetBatchData().batchJobFence;
    // The job does nothing; it is scheduled only to give the first canvas's fence something to
    // wait for.
    ScheduleJob(
        fence, [](void*) {}, nullptr);
    FakeDestroyObjectWithChecks(moved, 0);
    EXPECT_FALSE(fence.HasGroup());
    CleanupJobSystem();
}
} // namespace
