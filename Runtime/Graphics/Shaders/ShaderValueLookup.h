#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/ShaderPassState.h"

class ShaderPropertySheet;
struct TexEnv;

// A texture value as programs receive it: the device texture and the
// dimension of what was assigned.
struct ShaderTextureLookupResult
{
    TextureID texture = 0;
    int32_t dimension = 0;
};

// Program parameter lookups, siblings of GetFloatValue: the local sheet,
// then the global sheet; tagged names read the device's built-ins. Nothing
// found reads as a zero vector, the identity matrix, buffer 0 or the default
// texture of the wanted dimension (source "not found").
Vector4f GetVectorValue(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
                        ShaderLab::ValueSourceCode* outSource = nullptr);
Matrix4x4f GetMatrixValue(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
                          ShaderLab::ValueSourceCode* outSource = nullptr);
// A buffer entry counts only when its handle is not 0.
uint32_t GetBufferValue(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
                        ShaderLab::ValueSourceCode* outSource = nullptr);
// dimension: the TextureDimension the program samples, 5 for any. A texture
// counts when it is set and of that dimension; a sheet entry that does not
// count tries its declared default texture among the built-ins.
ShaderTextureLookupResult GetTextureValue(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                          FastPropertyName name, int32_t dimension,
                                          ShaderLab::ValueSourceCode* outSource = nullptr);

// {first, second, texture}; an entry without a texture binds the default
// texture of its dimension.
void ResolveTextureBinding(const TexEnv& texture, int32_t first, int32_t second, GfxTextureBinding& outBinding);

// The default texture of each TextureDimension comes from the built-in
// textures, which register their table here; without it the default is 0.
using DefaultTextureLookup = TextureID (*)(int32_t dimension);
void SetDefaultTextureLookup(DefaultTextureLookup lookup);
TextureID GetDefaultTextureForDimension(int32_t dimension);

// Hands these lookups to the device layer's parameter preparation; part of
// InstallShaderDeviceHooks.
void InstallShaderPropertyLookup();
