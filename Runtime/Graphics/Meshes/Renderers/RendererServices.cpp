#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"

#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

void UpdateAllRenderers()
{
    Renderer::ProcessPendingRendererUpdates(true);
}

void RegisterRendererServices()
{
    GetPlayerLoopHooks().updateAllRenderers = &UpdateAllRenderers;
    LevelTransitionHooks levelHooks = GetLevelTransitionHooks();
    levelHooks.updateAllRenderers = &UpdateAllRenderers;
    SetLevelTransitionHooks(levelHooks);
}
