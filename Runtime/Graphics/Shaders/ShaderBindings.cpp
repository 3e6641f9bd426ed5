#include "Runtime/Graphics/Shaders/ShaderBindings.h"

#include "Runtime/Graphics/Shaders/ShaderPassContext.h"

void Shader_EnableKeyword(const ScriptingStringArg keyword)
{
    ScriptingArgumentCheckNotNull(keyword.string);
    EnableGlobalShaderKeyword(keyword.ToCpp().c_str());
}

void Shader_DisableKeyword(const ScriptingStringArg keyword)
{
    ScriptingArgumentCheckNotNull(keyword.string);
    DisableGlobalShaderKeyword(keyword.ToCpp().c_str());
}

void RegisterShaderBindings()
{
    RegisterInternalCall("DerozEngine.Shader::EnableKeyword", &Shader_EnableKeyword);
    RegisterInternalCall("DerozEngine.Shader::DisableKeyword", &Shader_DisableKeyword);
}
