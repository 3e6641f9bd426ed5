/*
 * Sends each step of a camera's cull and render to one of two places: the real implementation in
 * another module, or a function pointer from one shared table. Every wrapper first tests `active`
 * in gStandIns, and only when it is true does it look at its own pointer. The table is read afresh
 * at each call, so a change made through GetCameraStepStandIns shows at the next step.
 */
#include "Runtime/Graphics/Cameras/CameraSteps.h"

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraSceneCull.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"

namespace
{
// Empty braces zero the table, so at startup `active` is false and every pointer is null.
CameraStepStandIns gStandIns{};
} // namespace

CameraStepStandIns& GetCameraStepStandIns()
{
    return gStandIns;
}

namespace CameraStep
{
CullResults* CreateCullResults()
{
    if (!gStandIns.active)
        return CreateCameraCullResults();
    return gStandIns.createCullResults != nullptr ? gStandIns.createCullResults() : nullptr;
}

void DestroyCullResults(CullResults* const results)
{
    // The flag is read at release, not remembered from creation. `active` therefore has to hold
    // the same value for both calls, or a record goes to the release function of the other kind.
    if (!gStandIns.active)
        DestroyCameraCullResults(results);
    else if (gStandIns.destroyCullResults != nullptr)
        gStandIns.destroyCullResults(results);
}

void CullScene(Camera& camera, CameraCullOutput& results, const uint32_t requestFlags)
{
    if (!gStandIns.active)
        CullCameraScene(camera, results, requestFlags);
    else if (gStandIns.cullScene != nullptr)
        gStandIns.cullScene(camera, results, requestFlags);
}

void RunRenderLoop(Camera& camera, CameraCullOutput& results, ShaderPassContext& context)
{
    if (!gStandIns.active)
    {
        RunCameraRenderLoop(camera, results, context);
    }
    else if (gStandIns.runRenderLoop != nullptr)
    {
        gStandIns.runRenderLoop(camera, results, context);
    }
    else
    {
        // The clear comes first because it would wipe a skybox already drawn.
        camera.ClearCamera(false);
        camera.RenderSkybox();
    }
}

void PrepareImageFilters(Camera& camera, const bool needsIntermediate, const bool hdr, const int antiAliasing)
{
    if (!gStandIns.active)
        PrepareCameraImageFilters(camera, needsIntermediate, hdr, antiAliasing);
    else if (gStandIns.prepareImageFilters != nullptr)
        gStandIns.prepareImageFilters(camera, needsIntermediate, hdr, antiAliasing);
}

void RenderImageFilters(Camera& camera, RenderTexture* const target)
{
    if (!gStandIns.active)
        RenderCameraImageFilters(camera, target);
    else if (gStandIns.renderImageFilters != nullptr)
        gStandIns.renderImageFilters(camera, target);
}

void FireEvent(Camera& camera, const int32_t event)
{
    if (!gStandIns.active)
        FireCameraCommandBuffers(camera, event);
    else if (gStandIns.fireEvent != nullptr)
        gStandIns.fireEvent(camera, event);
}

void RenderLensFlares(Camera& camera)
{
    if (!gStandIns.active)
        RenderCameraLensFlares(camera);
    else if (gStandIns.renderLensFlares != nullptr)
        gStandIns.renderLensFlares(camera);
}

void RenderGUILayer(Camera& camera)
{
    if (!gStandIns.active)
        RenderGUILayerOfCamera(camera);
    else if (gStandIns.renderGUILayer != nullptr)
        gStandIns.renderGUILayer(camera);
}
} // namespace CameraStep
