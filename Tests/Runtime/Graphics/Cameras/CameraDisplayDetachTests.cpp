/*
 * Points cameras at two pairs of surfaces, detaches one pair as a lost display would, and checks
 * which cameras fall back to the screen. The detach call returns how many cameras it changed, so
 * the test reads that count first and then looks at the cameras' surfaces, size and aspect.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// Two connected displays' surfaces as scripts hand them to cameras.
class CameraDisplayDetachTest : public CameraTest
{
protected:
    static void Target(Camera& camera, RenderSurfaceBase& color, RenderSurfaceBase& depth)
    {
        const RenderSurfaceHandle colorHandle(&color);
        // The count of 1 matches the single colour handle behind the pointer.
        camera.SetTargetBuffers(nullptr, 1, &colorHandle, RenderSurfaceHandle(&depth), nullptr);
    }

    RenderSurfaceBase displayColor = {};
    RenderSurfaceBase displayDepth = {};
    RenderSurfaceBase otherColor = {};
    RenderSurfaceBase otherDepth = {};
};
} // namespace

TEST_F(CameraDisplayDetachTest, CamerasDrawingIntoADetachedDisplayReturnToTheScreen)
{
    // The size lives in the surfaces, so a camera drawing into them reports a width of 1920
    // instead of the screen's 1000.
    displayColor.width = displayDepth.width = 1920;
    displayColor.height = displayDepth.height = 1080;
    Camera& onDisplay = MakeCamera("on display");
    Camera& disabled = MakeCamera("disabled");
    Camera& depthOnly = MakeCamera("depth only");
    Camera& elsewhere = MakeCamera("elsewhere");
    Camera& screen = MakeCamera("screen");
    Target(onDisplay, displayColor, displayDepth);
    Target(disabled, displayColor, displayDepth);
    disabled.SetEnabled(false);
    // Shares just the depth surface with the display, which is enough to be detached.
    Target(depthOnly, otherColor, displayDepth);
    Target(elsewhere, otherColor, otherDepth);
    EXPECT_FLOAT_EQ(onDisplay.GetPixelRect().width, 1920.0f);

    // Nothing to detach.
    EXPECT_EQ(DetachCamerasFromDisplaySurfaces(RenderSurfaceHandle(), RenderSurfaceHandle()), 0);

    // Three are counted: the enabled camera, the disabled one, and the one that matches by depth
    // alone.
    EXPECT_EQ(DetachCamerasFromDisplaySurfaces(RenderSurfaceHandle(&displayColor), RenderSurfaceHandle(&displayDepth)),
              3);
    for (const Camera* camera : {&onDisplay, &disabled, &depthOnly})
    {
        EXPECT_FALSE(camera->GetTargetColorSurface(0).IsValid()) << camera->GetGameObject().GetName();
        EXPECT_FALSE(camera->GetTargetDepthSurface().IsValid()) << camera->GetGameObject().GetName();
    }
    // Back on the screen, with the screen's aspect.
    EXPECT_FLOAT_EQ(onDisplay.GetPixelRect().width, 1000.0f);
    // 1000 / 500 = 2, where the display's 1920 / 1080 gave about 1.78.
    EXPECT_FLOAT_EQ(onDisplay.GetAspect(), 2.0f);
    EXPECT_EQ(elsewhere.GetTargetColorSurface(0).object, &otherColor);
    EXPECT_EQ(elsewhere.GetTargetDepthSurface().object, &otherDepth);
    EXPECT_FALSE(screen.GetTargetColorSurface(0).IsValid());
    // The camera still renders in the frame, on the screen.
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 4u);

    // A second detach of the same display finds nobody.
    EXPECT_EQ(DetachCamerasFromDisplaySurfaces(RenderSurfaceHandle(&displayColor), RenderSurfaceHandle(&displayDepth)),
              0);
}
