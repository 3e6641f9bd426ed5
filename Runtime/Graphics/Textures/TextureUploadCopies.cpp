/*
 * Fills the scaled and padded copies of a texture level by level. The fill loop picks a source
 * level for each destination level, finds its bytes through a bounds-checked lookup and then takes
 * one of two paths: uncompressed texels are blitted directly, while compressed ones are copied as
 * blocks for the padded copy and decoded into a temporary buffer for the scaled one. The pixel
 * references are plain pointers into the blocks, which must stay alive during the fill.
 */
#include "Runtime/Graphics/Textures/TextureUploadCopies.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/TextureLevels.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"

namespace
{
// One level of one image of a pixel reference, bounded by its image size.
TextureLevel GetPixelsRefLevel(const TexturePixelsRef& block, const int32_t image, const int32_t level)
{
    // Null bytes are the failure signal: width and height may already be set when the size check
    // below fails, so callers test bytes.
    TextureLevel result;
    if (block.pixels == nullptr || image < 0 || image >= block.imageCount || level < 0 ||
        level >= std::max(1, block.mipCount))
        return result;
    result.width = TextureMipSide(block.width, level);
    result.height = TextureMipSide(block.height, level);
    // The larger levels come first in an image. For 8 x 8 at 4 bytes a texel, level 1 starts at
    // 256 and takes 64 bytes; the check against imageSize keeps a level from reaching into the
    // next image.
    const int64_t offset = MipChainByteSize(block.width, block.height, block.format, level);
    const int64_t bytes = ImageByteSize(result.width, result.height, block.format);
    if (offset < 0 || bytes <= 0 || offset + bytes > block.imageSize)
        return result;
    result.bytes = block.pixels + block.imageSize * image + offset;
    result.byteCount = bytes;
    return result;
}
} // namespace

TexturePixelsRef MakeTexturePixelsRef(SharedTextureData& block)
{
    TexturePixelsRef pixels;
    // An empty block gives null pixels, so every level lookup on it fails and the fill skips it.
    pixels.pixels = block.GetDataSize() != 0 ? block.GetData() : nullptr;
    pixels.imageSize = block.GetImageSize();
    pixels.width = block.GetWidth();
    pixels.height = block.GetHeight();
    pixels.imageCount = block.GetImageCount();
    pixels.format = block.GetFormat();
    pixels.mipCount = block.GetMipCount();
    return pixels;
}

void FillTextureUploadCopies(const TexturePixelsRef& source, const TexturePixelsRef* const rescaled,
                             const TexturePixelsRef* const padded)
{
    // Counts and level sizes come from one copy, the padded one if given, but both are written
    // with the same indices, so copies passed together need matching shapes.
    const TexturePixelsRef* const shape = padded != nullptr ? padded : rescaled;
    if (shape == nullptr)
        return;
    const TextureFormat format = source.format;
    const bool compressed = IsCompressedTextureFormat(format);
    const int32_t lastSourceLevel = std::max(0, source.mipCount - 1);
    const int32_t imageCount = std::min(source.imageCount, shape->imageCount);
    const int32_t levelCount = std::max(1, shape->mipCount);
    for (int32_t image = 0; image < imageCount; ++image)
    {
        for (int32_t level = 0; level < levelCount; ++level)
        {
            const int32_t width = TextureMipSide(shape->width, level);
            const int32_t height = TextureMipSide(shape->height, level);
            // With a 100 x 60 source and a 128 x 64 copy, level 0 reads source level 0 and the 64
            // x 32 level reads level 1 (50 x 30). A source without mips serves every level from
            // level 0.
            const int32_t sourceMip =
                std::min(ChooseMipLevelForSize(source.width, source.height, width, height), lastSourceLevel);
            const TextureLevel sourceLevel = GetPixelsRefLevel(source, image, sourceMip);
            if (sourceLevel.bytes == nullptr)
                continue;
            const int32_t sourceWidth = sourceLevel.width;
            const int32_t sourceHeight = sourceLevel.height;

            if (!compressed)
            {
                const ImageView sourceView(sourceWidth, sourceHeight,
                                           int32_t(TextureFormatRowBytes(sourceWidth, format)), format,
                                           sourceLevel.bytes);
                if (rescaled != nullptr)
                    rescaled->GetMipImage(image, level).Blit(sourceView, kImageBlitBilinear);
                if (padded != nullptr)
                {
                    const ImageView paddedView = padded->GetMipImage(image, level);
                    ImageView destination = paddedView;
                    destination.Blit(sourceView, kImageBlitCopy);
                    // Must follow the blit, whose edge texels it repeats. For 50 x 30 texels in a
                    // 64 x 32 level, columns 50 to 63 and rows 30 and 31 are filled.
                    PadImageEdges(paddedView, std::min(sourceWidth, width), std::min(sourceHeight, height));
                }
                continue;
            }

            if (padded != nullptr)
            {
                const TextureLevel paddedLevel = GetPixelsRefLevel(*padded, image, level);
                if (paddedLevel.bytes != nullptr)
                    CopyCompressedImagePadded(format, sourceLevel.bytes, sourceWidth, sourceHeight, paddedLevel.bytes,
                                              width, height, true);
            }
            // Tested after the padded copy, which needs no decoding: an undecodable format leaves
            // just the scaled copy unfilled.
            if (rescaled == nullptr || !IsDecodableTextureFormat(format))
                continue;
            // Decoded at whole blocks, viewed at the level's true size.
            const int32_t minimum = std::max(4, TextureFormatMinimumSize(format));
            // With a minimum of 4, a 50 x 30 level decodes into 52 x 32 and a 1 x 1 level into 4 x
            // 4.
            const int32_t decodedWidth = (std::max(sourceWidth, minimum) + 3) / 4 * 4;
            const int32_t decodedHeight = (std::max(sourceHeight, minimum) + 3) / 4 * 4;
            dynamic_array<uint8_t> decoded(MemoryLabel::TempAlloc);
            decoded.resize_uninitialized(size_t(decodedWidth) * decodedHeight * 4);
            if (DecompressImage(format, sourceWidth, sourceHeight, sourceMip, sourceLevel.bytes,
                                size_t(sourceLevel.byteCount), decodedWidth, decodedHeight, decoded.data()))
            {
                // The stride is that of the decoded width (208 bytes for 52 texels) while the view
                // is 50 wide, so filler columns stay out of the bilinear result.
                const ImageView decodedView(sourceWidth, sourceHeight, decodedWidth * 4, TextureFormat::RGBA32,
                                            decoded.data());
                rescaled->GetMipImage(image, level).Blit(decodedView, kImageBlitBilinear);
            }
        }
    }
}
