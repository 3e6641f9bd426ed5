/*
 * Exercises the renderer scene, an array of nodes in which a renderer's handle is its index.
 * Removal fills the hole with the last node, so handles, bounds and dirty marks have to follow the
 * move. While the scene is locked, or during a camera's visibility notifications, adds and
 * removals wait until ApplyPendingRemovals. The helpers enter, leave and cull the way components
 * and cameras do, and a long random run compares the scene with a simple model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class RendererSceneTests : public testing::Test
{
protected:
    // The scene is global, so each test gets a new, empty one.
    void SetUp() override { CreateRendererScene(); }
    void TearDown() override
    {
        DestroyRendererScene();
        EngineCallbackRegistry::ResetForTests();
    }

    FakeRenderer& Make(const Vector3f& center = Vector3f(0, 0, 0))
    {
        renderers.push_back(std::make_unique<FakeRenderer>(center));
        return *renderers.back();
    }

    // Adds the renderer the way a renderer component does.
    static void Enter(FakeRenderer& renderer) { renderer.SetSceneHandle(GetRendererScene().AddRenderer(&renderer)); }
    // A negative handle means that the add is still waiting and must be cancelled, as there is no
    // node to remove yet. The handle is set to -1 in both cases, even if the node itself stays
    // until the pending removals are applied.
    static void Leave(FakeRenderer& renderer)
    {
        RendererScene& scene = GetRendererScene();
        if (renderer.GetSceneHandle() < 0)
            scene.CancelPendingAdd(&renderer);
        else
            scene.RemoveRenderer(renderer.GetSceneHandle());
        renderer.SetSceneHandle(-1);
    }

    // One camera's culling-finished call that sees the given handles.
    static void SeeHandles(const std::vector<int32_t>& handles)
    {
        RendererScene& scene = GetRendererScene();
        CullingParameters parameters{};
        // Fills the inputs before the finished call, the order in which a camera uses the scene.
        scene.PrepareCullingInputs(parameters);
        CullingOutput output{};
        // Allocated with room for all handles; the loop then raises size with each one it writes.
        output.visible[kCullingListDynamicScene] = AllocateIndexList(static_cast<int32_t>(handles.size()));
        for (const int32_t handle : handles)
            output.visible[kCullingListDynamicScene].indices[output.visible[kCullingListDynamicScene].size++] = handle;
        EngineCallbackRegistry::Get().sceneCullFinished.Invoke(output,
                                                               static_cast<const CullingParameters&>(parameters));
        // The list belongs to this helper and is freed once the callbacks have returned.
        FreeIndexList(output.visible[kCullingListDynamicScene]);
    }

    // Checks that count, handles and nodes agree, whatever order the renderers are in. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void CheckHandles(const std::vector<FakeRenderer*>& live)
    {
        const RendererScene& scene = GetRendererScene();
        ASSERT_EQ(scene.GetNodeCount(), static_cast<int32_t>(live.size()));
        for (const FakeRenderer* renderer : live)
        {
            ASSERT_GE(renderer->GetSceneHandle(), 0);
            ASSERT_LT(renderer->GetSceneHandle(), scene.GetNodeCount());
            ASSERT_EQ(scene.GetNodes()[renderer->GetSceneHandle()].renderer, renderer);
        }
    }

    // The scene holds plain pointers, so the renderers are kept in unique_ptr: their addresses
    // stay the same as the vector grows. They live until after TearDown has destroyed the scene.
    std::vector<std::unique_ptr<FakeRenderer>> renderers;
};
} // namespace

TEST_F(RendererSceneTests, RemovalMovesTheLastNodeIntoTheHole)
{
    FakeRenderer& a = Make(Vector3f(1, 0, 0));
    FakeRenderer& b = Make(Vector3f(2, 0, 0));
    FakeRenderer& c = Make(Vector3f(3, 0, 0));
    Enter(a);
    Enter(b);
    Enter(c);
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(scene.GetStaticCount(), 0);

    // Handles are a 0, b 1, c 2. Removing 0 moves c from 2 to 0 and leaves b at 1, so b is then
    // the last node.
    EXPECT_EQ(scene.RemoveRenderer(a.GetSceneHandle()), &a);
    EXPECT_EQ(c.GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetBounds()[0].m_Center.x, 3.0f);
    CheckHandles({&b, &c});

    // The last node goes without moving anything.
    EXPECT_EQ(scene.RemoveRenderer(b.GetSceneHandle()), &b);
    EXPECT_EQ(c.GetSceneHandle(), 0);
    CheckHandles({&c});
}

TEST_F(RendererSceneTests, ADirtyNodeMovedIntoAHoleGetsItsBoundsAtTheNewHandle)
{
    FakeRenderer& a = Make();
    FakeRenderer& b = Make();
    FakeRenderer& c = Make(Vector3f(3, 0, 0));
    Enter(a);
    Enter(b);
    Enter(c);
    RendererScene& scene = GetRendererScene();
    c.MoveTo(Vector3f(9, 0, 0));
    // The mark is made for handle 2, the place c has before the removal.
    scene.SetDirty(c.GetSceneHandle());
    scene.SetDirty(c.GetSceneHandle()); // once while marked

    // Moves c to handle 0 while it is still marked. An update that used the old handle would miss
    // c, whose bounds would keep x = 3.
    scene.RemoveRenderer(a.GetSceneHandle());
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetBounds()[c.GetSceneHandle()].m_Center.x, 9.0f);
    EXPECT_EQ(scene.GetNodes()[c.GetSceneHandle()].dirty, 0);
}

TEST_F(RendererSceneTests, InvalidHandlesAreReportedAndIgnored)
{
    FakeRenderer& a = Make();
    Enter(a);
    // With one node, 1 is the first index past the end, -1 is the value of a renderer outside the
    // scene, and 1000 is far out of range.
    for (const int32_t handle : {-1, 1, 1000})
    {
        LogCapture log;
        EXPECT_EQ(GetRendererScene().RemoveRenderer(handle), nullptr);
        EXPECT_NE(log.Text().find("Invalid SceneHandle"), std::string::npos) << handle;
    }
    CheckHandles({&a});
}

// A became-visible notification that removes its renderer and adds another:
// both wait until the camera is done, and the add is not lost.
TEST_F(RendererSceneTests, ChangesFromANotificationWaitForTheEndOfTheCamera)
{
    // Static, so that the lambda below can use it without a capture.
    static FakeRenderer* s_Added = nullptr;
    FakeRenderer& a = Make();
    FakeRenderer& b = Make();
    FakeRenderer& c = Make();
    s_Added = &Make();
    Enter(a);
    Enter(b);
    Enter(c);
    a.onBecameVisible = [](FakeRenderer& self)
    {
        Leave(self);
        Enter(*s_Added);
    };

    SeeHandles({0, 1, 2});
    RendererScene& scene = GetRendererScene();
    // Still three nodes: the removal has only marked node 0 as disabled, and the add has no handle
    // yet. Handles in the camera's list therefore stay valid, and b and c get their notifications.
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetNodes()[0].disabled, 1);
    EXPECT_EQ(s_Added->GetSceneHandle(), -1);
    EXPECT_EQ(b.becameVisibleCount, 1);
    EXPECT_EQ(c.becameVisibleCount, 1);

    scene.ApplyPendingRemovals();
    // One node left and one came, so the count is three again, now without a.
    CheckHandles({&b, &c, s_Added});
    EXPECT_EQ(scene.GetPendingCount(), 0);
}

// Visible in frames 1 and 2, not in frame 3: one became-visible, then one
// became-invisible.
TEST_F(RendererSceneTests, VisibilityNotificationsOverThreeFrames)
{
    FakeRenderer& a = Make();
    Enter(a);
    RendererScene& scene = GetRendererScene();
    // Handles seen per frame; the arrays below hold the running totals expected after each of
    // them.
    const std::vector<std::vector<int32_t>> frames = {{0}, {0}, {}};
    const int visibleAfter[] = {1, 1, 1};
    const int invisibleAfter[] = {0, 0, 1};
    for (size_t frame = 0; frame < frames.size(); ++frame)
    {
        SeeHandles(frames[frame]);
        // Seeing the renderer twice in a frame must not notify it twice.
        SeeHandles(frames[frame]); // a second camera in the same frame
        // Ends the frame. Only here can the scene know that no camera saw the renderer, which is
        // why the invisible notification comes in the third frame.
        scene.UpdateVisibilityFlags();
        EXPECT_EQ(a.becameVisibleCount, visibleAfter[frame]) << frame;
        EXPECT_EQ(a.becameInvisibleCount, invisibleAfter[frame]) << frame;
    }
    EXPECT_EQ(scene.GetVisibility()[0], 0);
}

// Random adds, removals and locked phases against a model of the scene
// that keeps the renderers in handle order.
TEST_F(RendererSceneTests, RandomOperationsMatchAReferenceModel)
{
    constexpr int kOperations = 100000;
    constexpr int kPool = 64;
    // Each renderer has its own x, so bounds left at the wrong handle differ from those expected.
    for (int i = 0; i < kPool; ++i)
        Make(Vector3f(static_cast<float>(i), 0, 0));
    // The index in this vector is the handle expected in the scene.
    std::vector<FakeRenderer*> model;
    std::vector<FakeRenderer*> pendingAdds;
    std::vector<int32_t> pendingRemovals;
    // A fixed seed, so a failure at a given operation can be repeated.
    std::mt19937 random(55);
    RendererScene& scene = GetRendererScene();
    // A renderer counts as in the scene if it has a handle or its add is waiting.
    const auto inScene = [&](FakeRenderer* r)
    { return r->GetSceneHandle() >= 0 || std::find(pendingAdds.begin(), pendingAdds.end(), r) != pendingAdds.end(); };
    // The same rule as the scene's: the last entry takes the place of the removed one. If the
    // removed entry is the last, it is copied onto itself and then dropped.
    const auto modelRemove = [&](const int32_t handle)
    {
        model[static_cast<size_t>(handle)] = model.back();
        model.pop_back();
    };

    for (int op = 0; op < kOperations; ++op)
    {
        FakeRenderer* const renderer = renderers[random() % kPool].get();
        const uint32_t kind = random() % 10;
        if (kind == 0)
        {
            // About one operation in ten turns the lock over. Locking needs no more work;
            // unlocking applies what has waited.
            scene.SetLocked(!scene.IsLocked());
            if (scene.IsLocked())
                continue;
            scene.ApplyPendingRemovals();
            // Removals go from the highest handle down, so the entry that fills a hole is never
            // itself waiting to go. With A, B, C, D and handles 1 and 3, D goes first and C then
            // fills B's place, leaving A, C. Going upwards, D would move to 1 and handle 3 would
            // no longer exist.
            std::sort(pendingRemovals.begin(), pendingRemovals.end());
            for (auto it = pendingRemovals.rbegin(); it != pendingRemovals.rend(); ++it)
                modelRemove(*it);
            // Adds come after the removals, in the order they were made.
            model.insert(model.end(), pendingAdds.begin(), pendingAdds.end());
            pendingRemovals.clear();
            pendingAdds.clear();
        }
        else if (!inScene(renderer))
        {
            // A renderer that left during this lock has handle -1 and may enter again, so its old
            // node and its waiting add can exist side by side until the unlock.
            Enter(*renderer);
            if (scene.IsLocked())
                pendingAdds.push_back(renderer);
            else
                model.push_back(renderer);
        }
        else if (renderer->GetSceneHandle() < 0)
        {
            // Cancels an add that never got a node, so no removal is noted for it.
            Leave(*renderer);
            pendingAdds.erase(std::find(pendingAdds.begin(), pendingAdds.end(), renderer));
        }
        else
        {
            // Saved first, because Leave sets the renderer's handle to -1.
            const int32_t handle = renderer->GetSceneHandle();
            Leave(*renderer);
            if (scene.IsLocked())
                pendingRemovals.push_back(handle);
            else
                modelRemove(handle);
        }

        // While the scene is locked it is meant to differ from the model, so they are compared
        // only when unlocked, in exact handle order.
        if (!scene.IsLocked())
        {
            ASSERT_EQ(scene.GetNodeCount(), static_cast<int32_t>(model.size())) << op;
            for (size_t h = 0; h < model.size(); ++h)
            {
                ASSERT_EQ(scene.GetNodes()[h].renderer, model[h]) << op;
                ASSERT_EQ(model[h]->GetSceneHandle(), static_cast<int32_t>(h)) << op;
                ASSERT_EQ(scene.GetBounds()[h].m_Center.x, model[h]->GetCachedTransformInfo().worldAABB.m_Center.x);
            }
        }
    }
}
