/*
 * Keeps one process-wide copy of the hook table, which starts with every entry null.
 */
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"

namespace
{

SceneObjectHooks gSceneObjectHooks{};

} // namespace

void SetSceneObjectHooks(const SceneObjectHooks& hooks)
{
    gSceneObjectHooks = hooks;
}

const SceneObjectHooks& GetSceneObjectHooks()
{
    return gSceneObjectHooks;
}
