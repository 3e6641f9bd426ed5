/*
 * Connects the canvas manager to the engine through function-pointer slots of the player loop and
 * the camera render hooks, and lists the canvas classes and internal calls for registration. Each
 * hook looks the manager up again on every call and does nothing when there is none, so no hook
 * keeps a pointer to it. On-demand camera renders are served by two routes: a preparation slot
 * that holds one function, and a callback list with its own register and unregister calls.
 */
#include "Runtime/Canvas/CanvasModule.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasBindings.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Canvas/RectTransformUtility.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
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
    // Placement comes first so that the batch jobs started by WillRenderCanvases work on canvases
    // already moved to their cameras, in the same order as the two late-update slots.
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

// One switch drives both directions, so removal clears exactly the slots that installation fills.
// A new slot needs its nullptr branch too, or the loop would keep calling it after removal.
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
    // Must name the same function as the Register call, since the pointer identifies the entry.
    EngineCallbackRegistry::Get().standaloneCameraRender.Unregister(&EmitCanvasesForCameraCallback);
}
} // namespace UI

void RegisterCanvasClasses(ClassRegistrationList& list)
{
    // Canvas alone passes a cleanup function; the nullptr fills the argument before it.
    list.Add(UI::Canvas::kClassID, &UI::Canvas::RegisterClassInfo, &UI::Canvas::InitializeClass, nullptr,
             &UI::Canvas::CleanupClass);
    list.Add(UI::CanvasGroup::kClassID, &UI::CanvasGroup::RegisterClassInfo, &UI::CanvasGroup::InitializeClass);
    list.Add(UI::CanvasRenderer::kClassID, &UI::CanvasRenderer::RegisterClassInfo,
             &UI::CanvasRenderer::InitializeClass);
}

void RegisterCanvasInternalCalls()
{
    RegisterCanvasBindings();
    RegisterRectTransformUtilityBindings();
}
