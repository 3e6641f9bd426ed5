#include "Runtime/Canvas/CanvasModule.h"

#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace UI
{
namespace
{
void UpdateCanvasRectTransformsHook()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->UpdateCanvasRectTransforms();
}

void UpdateCameraCanvasPlacementHook()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->UpdateCameraCanvasPlacement();
}

void WillRenderCanvasesHook()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->WillRenderCanvases();
}

void EmitWorldCanvasesHook()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->EmitWorldCanvases();
}

void EmitCameraCanvasesHook()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->EmitCameraCanvases();
}

void RenderOverlaysHook(const int display)
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->RenderOverlays(display);
}

void PrepareStandaloneRenderHook(Camera&)
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
    {
        manager->UpdateCameraCanvasPlacement();
        manager->WillRenderCanvases();
    }
}

void EmitCanvasesForCameraCallback(Camera& camera)
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->EmitCanvasesForCamera(camera);
}

void InstallHooks(const bool install)
{
    PlayerLoopHooks& loop = GetPlayerLoopHooks();
    loop.canvasUpdate = install ? &UpdateCanvasRectTransformsHook : nullptr;
    loop.canvasLateUpdateA = install ? &UpdateCameraCanvasPlacementHook : nullptr;
    loop.canvasLateUpdateB = install ? &WillRenderCanvasesHook : nullptr;
    loop.canvasBeforeJobStep = install ? &EmitWorldCanvasesHook : nullptr;
    loop.canvasAfterJobStep = install ? &EmitCameraCanvasesHook : nullptr;
    loop.canvasRenderDisplay = install ? &RenderOverlaysHook : nullptr;
    GetCameraRenderHooks().prepareStandaloneRender = install ? &PrepareStandaloneRenderHook : nullptr;
}
} // namespace

void InstallCanvasFrameHooks()
{
    InstallHooks(true);
    EngineCallbackRegistry::Get().standaloneCameraRender.Register(&EmitCanvasesForCameraCallback);
}

void RemoveCanvasFrameHooks()
{
    InstallHooks(false);
    EngineCallbackRegistry::Get().standaloneCameraRender.Unregister(&EmitCanvasesForCameraCallback);
}
} // namespace UI
