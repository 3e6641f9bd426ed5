#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"

namespace
{
EngineString& CurrentShaderNameStorage()
{
    static EngineString name;
    return name;
}
} // namespace

const EngineString& GetCurrentShaderName()
{
    return CurrentShaderNameStorage();
}

void SetCurrentShaderName(const EngineString& name)
{
    // An empty name releases the storage: the shaders' clean-up leaves nothing
    // behind for a memory manager shut down after it.
    if (name.empty())
    {
        EngineString released;
        CurrentShaderNameStorage().swap(released);
        return;
    }
    CurrentShaderNameStorage() = name;
}
