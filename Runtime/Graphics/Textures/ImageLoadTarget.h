#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class ImageView;

// The texture calls the image loader makes: what a 2D texture offers it.
// The texture asset implements it; tests use a fake over an owned image.
class ImageLoadTarget
{
public:
    virtual ~ImageLoadTarget() = default;

    // Makes the pixel block the texture's own before it is rewritten.
    virtual void UnshareTextureData() = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual TextureFormat GetTextureFormat() const = 0;
    virtual bool HasMipMap() const = 0;
    // Reallocates the pixels for the shape (flags: 1 mip levels, 0x10 keep
    // the texture's settings). False when the memory could not be had.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount,
                             int32_t mipCount) = 0;
    // The writable level-0 image; false when there is none.
    virtual bool GetWritableImage(ImageView& image) = 0;
    // The whole pixel block of image 0, every mip level one after another
    // (compressed formats included); null when there is none.
    virtual uint8_t* GetWritableImageData(size_t& byteCount) = 0;
    // Whether the graphics device takes DXT-compressed textures.
    virtual bool DeviceHasS3TC() const = 0;
    // Hides the pixels from scripts, as applying with "make unreadable" does.
    virtual void MakeUnreadable() = 0;
};
