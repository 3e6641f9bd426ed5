/*
 * Sizes one CPU pixel block and finds single mip levels inside it. The constructor allocates the
 * block or leaves it empty, and the lookups later treat an empty block as having no pixels. A
 * level's address is the image index times the image size, plus the bytes of the levels before it.
 * SharedTextureData checks a request against its block first, while TexturePixelsRef knows no
 * block size and relies on its caller for valid indices.
 */
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr uint8_t kFillByte = 0xCD;

int32_t MipSide(const int32_t side, const int32_t mip)
{
    // Sides halve per level and stop at 1, so 5 gives 5, 2, 1, 1. Shifting an int32_t by 32 or
    // more is undefined, hence the cut-off.
    return std::max(1, mip < 31 ? side >> mip : 0);
}

ImageView LevelView(uint8_t* imageStart, const int32_t width, const int32_t height, const TextureFormat format,
                    const int32_t mip)
{
    const int32_t levelWidth = MipSide(width, mip);
    const int32_t levelHeight = MipSide(height, mip);
    const int64_t rowBytes = TextureFormatRowBytes(levelWidth, format);
    // Passing mip as the level count sums the levels before this one: in a 4 x 4 RGBA32 image
    // level 1 starts at byte 64 and level 2 at 80.
    uint8_t* const level = imageStart != nullptr ? imageStart + MipChainByteSize(width, height, format, mip) : nullptr;
    return ImageView(levelWidth, levelHeight, rowBytes <= INT32_MAX ? static_cast<int32_t>(rowBytes) : 0, format,
                     rowBytes <= INT32_MAX ? level : nullptr);
}
} // namespace

int32_t GetTexturePixelTailBytes(const TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : TextureFormatBytesPerPixel(format);
}

SharedTextureData::SharedTextureData(const MemoryLabel label, const int32_t width, const int32_t height,
                                     const TextureFormat format, const int64_t imageSize, const int32_t imageCount,
                                     const int32_t mipCount, const bool fill, const bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate || imageSize < 0 || imageCount < 0)
        return;
    // Sizes come from texture files: a product past 63 bits leaves the block empty.
    if (imageCount != 0 && imageSize > (INT64_MAX - 16) / imageCount)
        return;

    // The tail is added once per block, not per image: two 64-byte RGBA32 images take 132 bytes.
    // The 16 held back in the check above covers the widest pixel.
    const int64_t bytes = imageSize * imageCount + GetTexturePixelTailBytes(format);
    m_Data.resize_uninitialized(size_t(bytes));
    if (fill && bytes != 0)
        std::memset(m_Data.data(), kFillByte, size_t(bytes));
}

bool SharedTextureData::GetMipImage(const int32_t image, const int32_t mip, ImageView& view) const
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format))
        return false;
    if (image < 0 || image >= m_ImageCount || mip < 0 || mip >= m_MipCount)
        return false;

    // The level must lie inside the block.
    const int32_t levelWidth = MipSide(m_Width, mip);
    const int32_t levelHeight = MipSide(m_Height, mip);
    const int64_t start = m_ImageSize * image + MipChainByteSize(m_Width, m_Height, m_Format, mip);
    const int64_t end = start + TextureFormatRowBytes(levelWidth, m_Format) * levelHeight;
    // MipSide raises a side of 0 to 1, so without the side checks a texture with no pixels could
    // pass as a 1 x 1 level.
    if (m_Width <= 0 || m_Height <= 0 || end > int64_t(m_Data.size()))
        return false;

    view = LevelView(const_cast<uint8_t*>(m_Data.data()) + m_ImageSize * image, m_Width, m_Height, m_Format, mip);
    return true;
}

ImageView SharedTextureData::MipImage(const int32_t image, const int32_t mip) const
{
    ImageView view;
    GetMipImage(image, mip, view);
    return view;
}

ImageView TexturePixelsRef::GetMipImage(const int32_t image, const int32_t mip) const
{
    return LevelView(pixels != nullptr ? pixels + imageSize * image : nullptr, width, height, format, mip);
}

void TexturePixelsRef::Clear()
{
    pixels = nullptr;
    imageSize = 0;
    width = 0;
    height = 0;
    imageCount = 0;
    mipCount = 0;
}
