#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageLoadTarget.h"

// A texture stand-in over an owned image, for loader tests and fuzz targets.
class FakeImageTarget : public ImageLoadTarget
{
public:
    void UnshareTextureData() override { ++unshareCalls; }
    int32_t GetDataWidth() const override { return compressed.empty() ? image.GetWidth() : compressedWidth; }
    int32_t GetDataHeight() const override { return compressed.empty() ? image.GetHeight() : compressedHeight; }
    TextureFormat GetTextureFormat() const override
    {
        return compressed.empty() ? image.GetFormat() : compressedFormat;
    }
    bool HasMipMap() const override { return false; }
    bool InitTexture(const int32_t width, const int32_t height, const TextureFormat format, int32_t, int32_t,
                     int32_t) override
    {
        if (int64_t(width) * int64_t(height) > maxPixels)
            return false;
        if (IsCompressedTextureFormat(format))
        {
            // Compressed pixels live in the raw block only.
            image = OwnedImage();
            compressed.assign(size_t(ImageByteSize(width, height, format)), 0);
            compressedWidth = width;
            compressedHeight = height;
            compressedFormat = format;
            return true;
        }
        compressed.clear();
        image = OwnedImage(width, height, format);
        return !image.IsEmpty();
    }
    bool GetWritableImage(ImageView& view) override
    {
        view = image;
        return !image.IsEmpty();
    }
    uint8_t* GetWritableImageData(size_t& byteCount) override
    {
        if (!compressed.empty())
        {
            byteCount = compressed.size();
            return compressed.data();
        }
        byteCount = size_t(image.GetRowBytes()) * size_t(image.GetHeight());
        return image.IsEmpty() ? nullptr : image.GetData();
    }
    bool DeviceHasS3TC() const override { return s3tc; }
    void MakeUnreadable() override { readable = false; }

    // Pixel (x, y) of the loaded image, y counted from the bottom row.
    std::vector<uint8_t> Pixel(const int32_t x, const int32_t y) const
    {
        const int32_t size = TextureFormatBytesPerPixel(image.GetFormat());
        const uint8_t* const p = image.GetRow(y) + x * size;
        return std::vector<uint8_t>(p, p + size);
    }

    OwnedImage image;
    // A compressed load's blocks, which no image view covers.
    std::vector<uint8_t> compressed;
    int32_t compressedWidth = 0;
    int32_t compressedHeight = 0;
    TextureFormat compressedFormat = TextureFormat::Alpha8;
    bool s3tc = false;
    // Larger images are refused like a texture whose memory could not be had.
    int64_t maxPixels = INT64_MAX;
    int unshareCalls = 0;
    bool readable = true;
};
