#pragma once

#include "Runtime/Mono/InternalCalls.h"

// "DerozEngine.Shader::EnableKeyword" and "::DisableKeyword": the global
// keyword state. A null name raises System.NullReferenceException.
void Shader_EnableKeyword(ScriptingStringArg keyword);
void Shader_DisableKeyword(ScriptingStringArg keyword);

// "DerozEngine.Shader::Find": the wrapper of the shader the name map gives
// for the name (a legacy name finds its current one), or null; a null name
// finds nothing.
ScriptingObject Shader_Find(ScriptingStringArg name);

void RegisterShaderBindings();
