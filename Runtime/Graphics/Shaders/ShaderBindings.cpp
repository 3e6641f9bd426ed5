#include "Runtime/Graphics/Shaders/ShaderBindings.h"

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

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

ScriptingObject Shader_Find(const ScriptingStringArg name)
{
    // A null name, or no shader map loaded, finds nothing, like an unknown name.
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    if (mapper == nullptr || name.IsNull())
        return nullptr;
    return GetOrCreateScriptingWrapper(mapper->FindShader(name.ToCpp().c_str()));
}

int32_t Shader_PropertyToID(const ScriptingStringArg name)
{
    // The name is a temporary: intern it now rather than queue its pointer.
    return name.IsNull() ? -1 : FastPropertyName::InternName(name.ToCpp().c_str());
}

void RegisterShaderBindings()
{
    RegisterInternalCall("DerozEngine.Shader::Find", &Shader_Find);
    RegisterInternalCall("DerozEngine.Shader::EnableKeyword", &Shader_EnableKeyword);
    RegisterInternalCall("DerozEngine.Shader::DisableKeyword", &Shader_DisableKeyword);
    RegisterInternalCall("DerozEngine.Shader::PropertyToID", &Shader_PropertyToID);
}
