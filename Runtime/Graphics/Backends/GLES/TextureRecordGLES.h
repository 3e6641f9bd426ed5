#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// The GL backend's record of a texture identifier in the process-wide
// texture map: its GL name (0 until storage exists), the device's write
// counter when a shader last wrote it (for memory barriers; 0 never), its
// dimension, and the render-texture format of a colour surface's texture
// (-1 for other textures; random writes need a format GL images take).
struct GLTextureRecord
{
    uint32_t texture = 0;
    uint64_t lastComputeWrite = 0;
    TextureDimension dimension = kTexDim2D;
    int32_t renderTextureFormat = -1;
};

// The record of the identifier, or null (also without a texture map).
GLTextureRecord* FindGLTextureRecord(TextureID id);
// The record of the identifier, created {0, 0, 2D} when missing; null for
// identifiers the map cannot hold or without a texture map.
GLTextureRecord* FindOrCreateGLTextureRecord(TextureID id);
// The GL name of the identifier's texture, 0 when it has none.
uint32_t GetGLTextureName(TextureID id);
// Frees the record; the GL texture is the caller's.
void EraseGLTextureRecord(TextureID id);
// Frees every record still in the map (the device's shutdown): a texture
// registered from outside, such as a display surface's target, may still be
// there when the device goes.
void EraseAllGLTextureRecords();
