#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class Cubemap;
class Texture2D;
class Texture3D;

// The small textures the engine makes in code at start-up (plain colours,
// lookup tables, neutral defaults per dimension, the dither masks) and the
// device's 24 built-in texture slots they fill. Hidden, never saved. Main
// thread.

// Writes one pixel of level 0 (as many bytes as the format has) for its
// column, row and slice; data is the caller's.
struct BuiltinPixelFill
{
    void (*fill)(const void* data, uint8_t* pixel, int column, int row, int slice);
    const void* data;
};
// The same for formats of one 16-bit value.
using BuiltinPixelFill16 = uint16_t (*)(int column, int row);

// Runs once per process (later calls do nothing); needs the graphics device.
void InitBuiltinTextures();

// A hidden object of the class made as code makes it (instance identifier,
// reset, post-load set-up with the mode).
Texture2D* CreateBuiltinTexture2D(int postLoadMode, MemoryLabel label);
Texture3D* CreateBuiltinTexture3D(int postLoadMode, MemoryLabel label);
Cubemap* CreateBuiltinCubemap(int postLoadMode, MemoryLabel label);

// The whole creation: object, storage, name, fill of level 0 and upload.
Texture2D* CreateFilledTexture2D(const char* name, int width, int height, TextureFormat format, BuiltinPixelFill fill,
                                 bool sRGB, bool mipMaps);
Texture2D* CreateFilledTexture2D16(const char* name, int width, int height, TextureFormat format,
                                   BuiltinPixelFill16 fill, bool sRGB, bool mipMaps);
Cubemap* CreateFilledCubemap(const char* name, int size, TextureFormat format, BuiltinPixelFill fill, bool sRGB);
Texture3D* CreateFilledTexture3D(const char* name, int width, int height, int depth, TextureFormat format,
                                 BuiltinPixelFill fill, bool sRGB);

// The dither masks: 16 layers of 4 x 4 texels in a 4 x 64 Alpha8 texture and,
// with volume texture support, the same bytes as a 4 x 4 x 16 volume.
void CreateDitherMaskTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The neutral texture of a TextureDimension (0 to 5); 0 outside.
TextureID GetDefaultTextureID(int dimension);
// The default texture records by dimension, in the layout of a sheet's
// texture entry (texture, dimension, required dimension, default name).
const BuiltinTextureEntry& GetDefaultTexEnv(int dimension);
// The light falloff the attenuation texture holds (x from 0 to 1).
float BuiltinAttenuationFalloff(float x);

// Instance identifiers of the created textures, by name ("DerozWhite", ...,
// "DerozDitherMask2D"); 0 for a texture not made.
int32_t GetBuiltinTextureInstanceID(const char* name);

// Test support: forgets every built-in texture (without destroying them),
// clears the default tables and the once flag, and restarts the random
// rotation generator.
void ResetBuiltinTexturesForTests();
