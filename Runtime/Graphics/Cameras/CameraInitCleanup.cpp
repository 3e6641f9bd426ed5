/*
 * Registers callbacks that create the renderer scene in the init pass and, at cleanup, destroy it
 * together with the canvas batch renderers' pool, then sets up the culling groups and the render
 * node services.
 */
#include "Runtime/Graphics/Cameras/CameraInitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupBindings.h"
#include "Runtime/Graphics/Cameras/RenderNodeServices.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"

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
