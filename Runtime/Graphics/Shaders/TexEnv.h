#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// A texture property's value in a sheet: the assigned device texture and
// what the shader declared for it.
struct TexEnv
{
    TextureID textureID;
    // TextureDimension of the assigned texture (0 none).
    int32_t dimension;
    // The declared TextureDimension; 5 (any) accepts every texture.
    int32_t requiredDimension;
    // FastPropertyName index of the declared default texture, -1 none.
    int32_t defaultTextureName;

    // The declared fields: texture 0, the required dimension copied, the
    // default texture's name interned; the assigned dimension is left as it is.
    void InitDefault(const char* defaultName, int32_t declaredDimension);
    // Stores the texture; an assignment whose dimension the declaration does
    // not accept is logged and stored all the same.
    void SetTexture(TextureID texture, int32_t textureDimension, int32_t propertyName);
};

// The texture slot of a sheet: the TexEnv, then the value offsets of the
// property's derived "_ST", "_TexelSize" and "_HDR" vectors (-1 until made).
struct ShaderTextureSlot
{
    TexEnv texEnv;
    int32_t scaleOffsetOffset;
    int32_t texelSizeOffset;
    int32_t hdrOffset;
};
static_assert(sizeof(ShaderTextureSlot) == 28, "texture slots are seven 32-bit integers in the flat copy");

// What a shader declares for a texture property.
struct ShaderTextureDeclaration
{
    int32_t dimension;
    // Name of the default texture ("white", "bump", ...), null for none.
    const char* defaultTextureName;
};
