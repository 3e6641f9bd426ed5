#pragma once

// The shader system's interning of property names (a name's process-wide
// index, registered when new). Installed by the shader system when it starts.
using ShaderPropertyNameToIndex = int (*)(const char* name);
void SetShaderPropertyNameHook(ShaderPropertyNameToIndex hook);

// The native side of DerozEngine.Shader::PropertyToID, given the name as
// UTF-8 by the binding layer: -1 for a null name, and while no shader system
// is present; otherwise the name's property index.
int ShaderPropertyToID(const char* name);
