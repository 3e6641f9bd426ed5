#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"

// Bytes after a texture's pixel block: none for block-compressed formats, one
// pixel for every other format.
int32_t GetTexturePixelTailBytes(TextureFormat format);

// The CPU copy of a texture's pixels: imageCount images of imageSize bytes one
// after another, each holding its mip levels in order, then the tail. Shared
// between the texture and the uploads that read it; the last Release destroys
// it. The owner writes the bytes on the main thread; holders only read them.
class SharedTextureData : public ThreadSharedObject
{
public:
    // With allocate the block gets its full size (every byte 0xCD with fill);
    // without it the block stays empty, which means no CPU pixels.
    SharedTextureData(MemoryLabel label, int32_t width, int32_t height, TextureFormat format, int64_t imageSize,
                      int32_t imageCount, int32_t mipCount, bool fill, bool allocate);

    // A view of mip level `mip` of image `image`. False, leaving the view as it
    // was, when the block is empty, the format is block-compressed, or the
    // level does not lie inside the block.
    bool GetMipImage(int32_t image, int32_t mip, ImageView& view) const;
    // The same view, or an empty one.
    ImageView MipImage(int32_t image, int32_t mip) const;

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetDataSize() const { return m_Data.size(); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int64_t GetImageSize() const { return m_ImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t GetMipCount() const { return m_MipCount; }

private:
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    TextureFormat m_Format;
    // 64-bit: one image of a large float texture exceeds 2 GiB.
    int64_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;
};

// Describes a pixel block without owning it; what texture uploads carry.
struct TexturePixelsRef
{
    uint8_t* pixels;
    int64_t imageSize;
    int32_t width;
    int32_t height;
    int32_t imageCount;
    TextureFormat format;
    int32_t mipCount;

    // Computed like SharedTextureData::GetMipImage without its checks; the
    // view drops its pointer when the size or format cannot be viewed.
    ImageView GetMipImage(int32_t image, int32_t mip) const;
    // Zeroes everything but the format.
    void Clear();
};

static_assert(std::is_trivial_v<TexturePixelsRef> && std::is_standard_layout_v<TexturePixelsRef>);
