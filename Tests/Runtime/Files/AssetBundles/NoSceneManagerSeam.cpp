// The scene manager's load hooks for the ThreadSanitizer bundle test, which
// links no scene manager: bundles only read and install them.
#include "Runtime/Objects/Scenes/SceneLoadHooks.h"

namespace
{
SceneLoadHooks gHooks{};
} // namespace

void SetSceneLoadHooks(const SceneLoadHooks& hooks)
{
    gHooks = hooks;
}

const SceneLoadHooks& GetSceneLoadHooks()
{
    return gHooks;
}
