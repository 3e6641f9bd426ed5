#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// What property sheets and pass application read of a texture asset. The
// texture classes implement it; code above the textures (sheets, materials)
// sees a texture only through these queries.
class ITextureQueries
{
public:
    // The device texture the asset owns.
    virtual TextureID GetTextureID() const = 0;
    // The device texture holding the image at its data size (a texture that
    // keeps a second device texture answers that one).
    virtual TextureID GetDataTextureID() const = 0;
    // The image's size in texels.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // The device texture's size.
    virtual int GetDeviceWidth() const = 0;
    virtual int GetDeviceHeight() const = 0;
    // A TextureDimension: 1 "1D", 2 "2D", 3 "3D", 4 cube map.
    virtual int GetDimension() const = 0;
    // Reciprocals of the size, as the texture stores them.
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    // The encoding of HDR or lightmap texels (LightmapDecodeParams).
    virtual int GetLightmapFormat() const = 0;
    virtual int GetColorSpace() const = 0;

protected:
    ~ITextureQueries() = default;
};
