#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"

#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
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
} // namespace

void InstallRendererCullHook()
{
    GetCameraRenderHooks().updateQueuedRenderers = &UpdateQueuedRenderersBeforeCull;
}

void RegisterRendererServices()
{
    InstallRendererCullHook();
    GetPlayerLoopHooks().updateAllRenderers = &UpdateAllRenderers;
    LevelTransitionHooks levelHooks = GetLevelTransitionHooks();
    levelHooks.updateAllRenderers = &UpdateAllRenderers;
    SetLevelTransitionHooks(levelHooks);
}
