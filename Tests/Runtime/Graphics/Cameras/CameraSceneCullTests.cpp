#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/CameraSceneCull.h"
#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroup.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"

namespace
{
// What the render loop of each camera saw, by camera.
std::vector<std::vector<const BaseRenderer*>> gDrawnLists;

// The running camera path with the real scene cull hooks: the render loop
// records the visible nodes it is handed.
class CameraSceneCullTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ResetPlayerLoopHooks();
        InstallCameraRenderStepHooks();
        InstallSceneCullHooks();
        CameraStepStandIns& standIns = GetCameraStepStandIns();
        standIns.createCullResults = &CreateCameraCullResults;
        standIns.destroyCullResults = &DestroyCameraCullResults;
        standIns.cullScene = &CullCameraScene;
        CreateRendererScene();
        gDrawnLists.clear();
        standIns.runRenderLoop = [](Camera& camera, CameraCullOutput& results, ShaderPassContext&)
        {
            camera.ClearCamera(false);
            std::vector<const BaseRenderer*> drawn;
            // A camera without scene results still adds an empty list, so the lists keep matching
            // the renders one to one.
            if (results.sceneResults != nullptr)
                for (const VisibleNode& node : results.sceneResults->visibleNodes)
                    drawn.push_back(node.renderer);
            gDrawnLists.push_back(drawn);
        };
    }
    void TearDown() override
    {
        // The scene holds plain pointers to the renderers, so they leave before it is destroyed.
        // The objects themselves live until the fixture goes away.
        for (const std::unique_ptr<FakeRenderer>& renderer : renderers)
            Leave(*renderer);
        DestroyRendererScene();
        EngineCallbackRegistry::ResetForTests();
        ResetPlayerLoopHooks();
        CameraTest::TearDown();
    }

    FakeRenderer& Enter(const Vector3f& center, const int layer = 0)
    {
        // Held by unique_ptr so that the address given to the scene stays valid when the vector
        // grows.
        renderers.push_back(std::make_unique<FakeRenderer>(center, layer));
        FakeRenderer& renderer = *renderers.back();
        renderer.SetSceneHandle(GetRendererScene().AddRenderer(&renderer));
        return renderer;
    }
    static void Leave(FakeRenderer& renderer)
    {
        // A negative handle means the renderer is not in the scene, which makes a second call do
        // nothing.
        if (renderer.GetSceneHandle() >= 0)
            GetRendererScene().RemoveRenderer(renderer.GetSceneHandle());
        renderer.SetSceneHandle(-1);
    }
    static void Move(FakeRenderer& renderer, const Vector3f& center)
    {
        renderer.MoveTo(center);
        // Moving the renderer does not tell the scene; marking the handle dirty does, so that the
        // next cull sees the new place.
        GetRendererScene().SetDirty(renderer.GetSceneHandle());
    }

    // The start of a frame (visibility flags roll), its render step and end;
    // what the one camera drew.
    std::vector<const BaseRenderer*> Frame()
    {
        gDrawnLists.clear();
        GetPlayerLoopHooks().rendererSceneFrameStart();
        PlayerRender();
        GetPlayerLoopHooks().endDeviceFrame();
        // With several cameras this is the list of the last one rendered. It is empty if no camera
        // ran the loop.
        return gDrawnLists.empty() ? std::vector<const BaseRenderer*>{} : gDrawnLists.back();
    }

    std::vector<std::unique_ptr<FakeRenderer>> renderers;
};
} // namespace

// The camera sits at the origin looking down +z (near 0.3, far 1000).
TEST_F(CameraSceneCullTest, AFrameRendersOnlyWhatTheCameraSeesAndTellsVisibilityChanges)
{
    Camera& camera = MakeCamera("main");
    // Clears bit 5, so layer 5 is hidden even though its renderer stands in the same place as the
    // visible one.
    camera.SetCullingMask(~(1u << 5));
    FakeRenderer& front = Enter(Vector3f(0, 0, 10));
    FakeRenderer& behind = Enter(Vector3f(0, 0, -10));
    FakeRenderer& beyondFar = Enter(Vector3f(0, 0, 2000));
    FakeRenderer& maskedOut = Enter(Vector3f(0, 0, 10), 5);
    FakeRenderer& aside = Enter(Vector3f(50, 0, 10));

    EXPECT_EQ(Frame(), (std::vector<const BaseRenderer*>{&front}));
    EXPECT_EQ(front.becameVisibleCount, 1);
    for (const FakeRenderer* renderer : {&behind, &beyondFar, &maskedOut, &aside})
        EXPECT_EQ(renderer->becameVisibleCount, 0);

    // Still visible: no second notice. Then the renderers trade places.
    EXPECT_EQ(Frame(), (std::vector<const BaseRenderer*>{&front}));
    EXPECT_EQ(front.becameVisibleCount, 1);
    Move(front, Vector3f(0, 0, -10));
    Move(behind, Vector3f(0, 0, 10));
    EXPECT_EQ(Frame(), (std::vector<const BaseRenderer*>{&behind}));
    EXPECT_EQ(behind.becameVisibleCount, 1);
    // The frame after the last one that saw it tells it it became invisible.
    EXPECT_EQ(front.becameInvisibleCount, 0);
    Frame();
    EXPECT_EQ(front.becameInvisibleCount, 1);
    EXPECT_EQ(behind.becameInvisibleCount, 0);
}

TEST_F(CameraSceneCullTest, LayerCullDistancesArePlanarOrSpherical)
{
    // Centre depth 4 (box half size 0.5), distance 5 from the camera.
    struct Case
    {
        bool spherical;
        float distance;
        bool visible;
    };
    // Planar distance goes by depth: 3.4 ends before the near face of the box at 4 - 0.5 = 3.5.
    // Spherical distance goes to the centre, sqrt(9 + 16) = 5, so 4.6 hides the renderer although
    // its nearest point is only about 4.3 away, and 5.1 shows it. Zero sets no limit in either
    // mode.
    const Case cases[] = {
        {false, 4.6f, true}, {false, 3.4f, false}, {true, 4.6f, false},
        {true, 5.1f, true},  {false, 0.0f, true},  {true, 0.0f, true},
    };
    Camera& camera = MakeCamera("main");
    FakeRenderer& renderer = Enter(Vector3f(3, 0, 4), 3);
    for (const Case& c : cases)
    {
        float distances[32] = {};
        // Index 3 is the renderer's layer; the other layers stay at zero.
        distances[3] = c.distance;
        camera.SetLayerCullDistances(distances);
        camera.SetLayerCullSpherical(c.spherical);
        EXPECT_EQ(Frame().size(), c.visible ? 1u : 0u) << c.spherical << " " << c.distance;
    }
    (void)renderer;
}

TEST_F(CameraSceneCullTest, ARendererRemovedWhileBecomingVisibleLeavesAfterTheCamera)
{
    MakeCamera("main");
    // The higher depth makes this camera render after "main", so its list shows the scene once the
    // removal has been applied.
    MakeCamera("second", 1.0f);
    FakeRenderer& leaving = Enter(Vector3f(0, 0, 10));
    FakeRenderer& staying = Enter(Vector3f(0, 0, 20));
    leaving.onBecameVisible = [](FakeRenderer& self)
    {
        GetRendererScene().RemoveRenderer(self.GetSceneHandle());
        // The removal waits: the first camera is still being culled.
        EXPECT_EQ(GetRendererScene().GetPendingCount(), 1);
    };
    Frame();
    ASSERT_EQ(gDrawnLists.size(), 2u);
    EXPECT_EQ(gDrawnLists[0], (std::vector<const BaseRenderer*>{&leaving, &staying}));
    // Removed after the first camera: the second one no longer sees it.
    EXPECT_EQ(gDrawnLists[1], (std::vector<const BaseRenderer*>{&staying}));
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1);
    // The remaining renderer entered second and now has the first slot: the scene closes the gap
    // and updates the handle of the renderer it moved.
    EXPECT_EQ(staying.GetSceneHandle(), 0);
    // Slot 0 now belongs to the other renderer. Marking this one as gone keeps TearDown from
    // removing a node through an old handle.
    leaving.SetSceneHandle(-1);
}

TEST_F(CameraSceneCullTest, AScriptRenderCullsADisabledCameraAndTheRecordIsFreed)
{
    Camera& camera = MakeCamera("main");
    FakeRenderer& front = Enter(Vector3f(0, 0, 10));
    camera.SetEnabled(false);
    // There is no frame start here, so the script render has to do its own cull and send the
    // visibility notice itself.
    camera.StandaloneRender(0, nullptr, nullptr);
    ASSERT_EQ(gDrawnLists.size(), 1u);
    EXPECT_EQ(gDrawnLists[0], (std::vector<const BaseRenderer*>{&front}));
    EXPECT_EQ(front.becameVisibleCount, 1);
}

TEST_F(CameraSceneCullTest, ACamerasCullEvaluatesTheCullingGroupsThatTargetIt)
{
    // Static because the callback below can't capture, and therefore emptied by hand before use.
    static std::vector<CullingGroupEvent> s_Events;
    s_Events.clear();
    CreateCullingGroupManager();
    SetCullingGroupServices(CullingGroupServices{[](CullingGroup&, const CullingGroupEvent* events, const int count)
                                                 { s_Events.insert(s_Events.end(), events, events + count); },
                                                 nullptr, nullptr});
    Camera& camera = MakeCamera("main");
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 10), 1.0f}, {Vector3f(0, 0, -10), 1.0f}};
    CullingGroup* const group = CreateCullingGroup(0);
    group->SetTargetCamera(camera.GetInstanceID());
    group->SetBoundingSpheres(spheres.data(), 2);
    group->SetBoundingSphereCount(2);

    Frame();
    EXPECT_TRUE(group->IsVisible(0));
    EXPECT_FALSE(group->IsVisible(1));
    // The sphere behind the camera starts out not visible and stays so, which is no change and
    // sends no event.
    ASSERT_EQ(s_Events.size(), 1u);
    EXPECT_EQ(s_Events[0].index, 0);
    EXPECT_EQ(s_Events[0].currentState, kCullingGroupVisible);

    // The group goes before its manager, and the services are cleared last so that later tests
    // don't report into this list.
    DestroyCullingGroup(group);
    DestroyCullingGroupManager();
    SetCullingGroupServices(CullingGroupServices{});
}
