/*
 * Plugs the renderer update and the skinning pass into the hook tables as plain function pointers.
 * The full update passes true to the pending pass, the cull step passes false.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"

#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

void UpdateAllRenderers()
{
    Renderer::ProcessPendingRendererUpdates(true);
}

namespace
{
void UpdateQueuedRenderersBeforeCull()
{
    Renderer::ProcessPendingRendererUpdates(false);
}

// The frame's skinning for rendering (the loop runs it on a valid device).
void SkinAllMeshesForRendering()
{
    UpdateAllSkinnedMeshes(true, nullptr);
}
} // namespace

void InstallRendererCullHook()
{
    GetCameraRenderHooks().updateQueuedRenderers = &UpdateQueuedRenderersBeforeCull;
}

void RegisterRendererServices()
{
    InstallRendererCullHook();
    GetPlayerLoopHooks().updateAllRenderers = &UpdateAllRenderers;
    GetPlayerLoopHooks().prepareSkinning = &SkinAllMeshesForRendering;
    // The table is held here as a copy, so it has to be set back for the change to count; its
    // other entries go back unchanged.
    LevelTransitionHooks levelHooks = GetLevelTransitionHooks();
    levelHooks.updateAllRenderers = &UpdateAllRenderers;
    SetLevelTransitionHooks(levelHooks);
}
