/*
 * Ties the creation and teardown of the renderer scene to the init and cleanup callbacks; teardown
 * destroys the scene before the pool of canvas batch renderers. Registration also sets up culling
 * groups and the render node services.
 */
#include "Runtime/Camera/CameraInitCleanup.h"

#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullingGroupBindings.h"
#include "Runtime/Camera/RenderNodeServices.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
void CreateRendererSceneCallback(void*)
{
    CreateRendererScene();
}

void DestroyRendererSceneCallback(void*)
{
    DestroyRendererScene();
    CanvasBatchIntermediateRenderer::DestroyPool();
}
} // namespace

void RegisterCameraInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateRendererSceneCallback, &DestroyRendererSceneCallback, 0, nullptr);
    RegisterCullingGroupInitCleanup();
    InstallRenderNodeServices();
}
