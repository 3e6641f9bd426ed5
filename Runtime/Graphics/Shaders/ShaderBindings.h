#pragma once

#include "Runtime/Mono/InternalCalls.h"

// "DerozEngine.Shader::EnableKeyword" and "::DisableKeyword": the global
// keyword state. A null name raises System.NullReferenceException.
void Shader_EnableKeyword(ScriptingStringArg keyword);
void Shader_DisableKeyword(ScriptingStringArg keyword);

void RegisterShaderBindings();
