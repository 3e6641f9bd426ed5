#pragma once

#include <cstdint>

#include "Runtime/Mono/InternalCalls.h"

struct ColorRGBAf;

// The internal calls of DerozEngine.Material; property names arrive as IDs
// (Shader.PropertyToID). A null or destroyed material raises
// System.NullReferenceException.
void Material_set_shader(ScriptingObjectArg self, ScriptingObjectArg shader);
void Material_INTERNAL_CALL_SetColor(ScriptingObjectArg self, int32_t nameID, const ColorRGBAf* color);
void Material_INTERNAL_CALL_GetColor(ScriptingObjectArg self, int32_t nameID, ColorRGBAf* color);
void Material_SetTexture(ScriptingObjectArg self, int32_t nameID, ScriptingObjectArg texture);
ScriptingObject Material_GetTexture(ScriptingObjectArg self, int32_t nameID);
void Material_SetFloat(ScriptingObjectArg self, int32_t nameID, float value);
float Material_GetFloat(ScriptingObjectArg self, int32_t nameID);
bool Material_HasProperty(ScriptingObjectArg self, int32_t nameID);
void Material_EnableKeyword(ScriptingObjectArg self, ScriptingStringArg keyword);
void Material_DisableKeyword(ScriptingObjectArg self, ScriptingStringArg keyword);
// Applies the pass of subshader 0 under the default context; false, with an
// error, for a pass index outside the subshader.
bool Material_SetPass(ScriptingObjectArg self, int32_t pass);
void Material_Internal_CreateWithShader(ScriptingObject self, ScriptingObjectArg shader);
void Material_Internal_CreateWithMaterial(ScriptingObject self, ScriptingObjectArg source);

void RegisterMaterialBindings();
