#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

// Side of mip level `level` of a side (at least 1).
inline int32_t TextureMipSide(const int32_t side, const int32_t level)
{
    return std::max(1, level >= 0 && level < 31 ? side >> level : 0);
}

// One level of one image inside a CPU block, in any format. Null bytes when
// the level does not lie inside the block's data.
struct TextureLevel
{
    uint8_t* bytes = nullptr;
    int64_t byteCount = 0;
    int32_t width = 0;
    int32_t height = 0;
};

inline TextureLevel GetTextureLevel(SharedTextureData& block, const int32_t image, const int32_t level)
{
    TextureLevel result;
    if (block.GetDataSize() == 0 || image < 0 || image >= block.GetImageCount() || level < 0 ||
        level >= std::max(1, block.GetMipCount()))
        return result;
    const TextureFormat format = block.GetFormat();
    result.width = TextureMipSide(block.GetWidth(), level);
    result.height = TextureMipSide(block.GetHeight(), level);
    const int64_t offset =
        block.GetImageSize() * image + MipChainByteSize(block.GetWidth(), block.GetHeight(), format, level);
    const int64_t bytes = ImageByteSize(result.width, result.height, format);
    if (offset < 0 || bytes <= 0 || uint64_t(offset + bytes) > block.GetDataSize())
        return result;
    result.bytes = block.GetData() + offset;
    result.byteCount = bytes;
    return result;
}

// Texels read from a file of the other byte order: 16-bit formats (2, 7, 13)
// swap each 16-bit word, ARGBFloat (6) each 32-bit word; other formats are
// stored as bytes and stay as they are.
void SwapTexelBytes(uint8_t* bytes, size_t size, TextureFormat format);
