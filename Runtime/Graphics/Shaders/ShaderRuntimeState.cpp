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
    CurrentShaderNameStorage() = name;
}
