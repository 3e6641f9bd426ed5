/*
 * Builds mip chains, fills unused borders and moves compressed blocks between layouts of different
 * size, all in memory the caller provides. The mip and border code addresses pixels through
 * ImageView, and the mip code leaves the scaling to its bilinear blit. The compressed copy works
 * on plain bytes, one block row at a time, bounded by ImageByteSize on both sides.
 */
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

void GenerateMipLevels(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, const TextureFormat format)
{
    const int32_t bytesPerPixel = ImageBytesPerPixel(format);
    // ImageView takes a 32-bit stride, so a row that would not fit one is refused here; the
    // narrowing casts below rely on it.
    if (pixels == nullptr || bytesPerPixel == 0 || !IsViewableImageFormat(format) || width < 1 || height < 1 ||
        depth < 1 || int64_t(width) * bytesPerPixel > INT32_MAX)
        return;

    // The count is taken from the full size before the loop starts shrinking width, height and
    // depth.
    const int32_t levelCount = MipLevelCount3D(width, height, depth);
    uint8_t* current = pixels;
    for (int32_t level = 1; level < levelCount; ++level)
    {
        const int32_t nextWidth = std::max(1, width / 2);
        const int32_t nextHeight = std::max(1, height / 2);
        const int32_t nextDepth = std::max(1, depth / 2);
        const int64_t rowBytes = int64_t(width) * bytesPerPixel;
        const int64_t nextRowBytes = int64_t(nextWidth) * bytesPerPixel;
        const int64_t sliceBytes = rowBytes * height;
        const int64_t nextSliceBytes = nextRowBytes * nextHeight;
        // The next level starts right after all slices of the current one. A 5x4 RGBA32 image
        // takes 5 * 4 * 4 = 80 bytes, so its 2x2 level begins at byte 80.
        uint8_t* const next = current + sliceBytes * std::max(1, depth);

        if (depth < 2)
        {
            ImageView destination(nextWidth, nextHeight, static_cast<int32_t>(nextRowBytes), format, next);
            destination.Blit(ImageView(width, height, static_cast<int32_t>(rowBytes), format, current),
                             kImageBlitBilinear);
        }
        else
        {
            // Each next slice averages two scaled slices byte by byte; an odd
            // last slice is not used.
            uint8_t* const temporary = static_cast<uint8_t*>(
                DEROZ_MALLOC(MemoryLabel::TempAlloc, size_t(bytesPerPixel) + size_t(nextSliceBytes)));
            // Depth is at least 2 here, so nextDepth is depth / 2 and slice 2k + 1 always exists.
            // Depth 5 gives two slices, made from 0 and 1, then 2 and 3.
            for (int32_t k = 0; k < nextDepth; ++k)
            {
                uint8_t* const target = next + nextSliceBytes * k;
                ImageView destination(nextWidth, nextHeight, static_cast<int32_t>(nextRowBytes), format, target);
                ImageView scratch(nextWidth, nextHeight, static_cast<int32_t>(nextRowBytes), format, temporary);
                destination.Blit(
                    ImageView(width, height, static_cast<int32_t>(rowBytes), format, current + sliceBytes * (2 * k)),
                    kImageBlitBilinear);
                scratch.Blit(ImageView(width, height, static_cast<int32_t>(rowBytes), format,
                                       current + sliceBytes * (2 * k + 1)),
                             kImageBlitBilinear);
                // The sum is formed as int, so it cannot wrap, and the halving rounds down: 10 and
                // 13 give 11.
                for (int64_t i = 0; i < nextSliceBytes; ++i)
                    target[i] = static_cast<uint8_t>((target[i] + temporary[i]) >> 1);
            }
            DEROZ_FREE(MemoryLabel::TempAlloc, temporary);
        }

        // The level just written becomes the source of the following one, so levels must be built
        // in order.
        current = next;
        width = nextWidth;
        height = nextHeight;
        depth = nextDepth;
    }
}

void PadImageEdges(const ImageView& view, int32_t usedWidth, int32_t usedHeight)
{
    if (view.IsEmpty() || usedWidth < 1 || usedHeight < 1)
        return;

    // A used area larger than the view is the whole view: nothing to repeat there.
    usedWidth = std::min(usedWidth, view.GetWidth());
    usedHeight = std::min(usedHeight, view.GetHeight());
    const size_t bytesPerPixel = size_t(ImageBytesPerPixel(view.GetFormat()));
    const int32_t width = view.GetWidth();

    // Copies the last used pixel of a row into each pixel to its right. With usedWidth equal to
    // the view width the loop does not run.
    const auto repeatLastColumn = [&](uint8_t* row)
    {
        const uint8_t* const edge = row + (usedWidth - 1) * bytesPerPixel;
        for (int32_t x = usedWidth; x < width; ++x)
            std::memcpy(row + x * bytesPerPixel, edge, bytesPerPixel);
    };

    for (int32_t y = 0; y < usedHeight; ++y)
        repeatLastColumn(view.GetRow(y));

    // The used size is at least 1 and clipped to the view, so this row exists and already holds
    // its final pixels.
    const uint8_t* const lastRow = view.GetRow(usedHeight - 1);
    for (int32_t y = usedHeight; y < view.GetHeight(); ++y)
    {
        uint8_t* const row = view.GetRow(y);
        // Only the used pixels are copied down; repeatLastColumn then fills the right part, which
        // also fills the corner with the last used pixel.
        std::memmove(row, lastRow, usedWidth * bytesPerPixel);
        repeatLastColumn(row);
    }
}

bool CopyCompressedImagePadded(const TextureFormat format, const uint8_t* source, const int32_t sourceWidth,
                               const int32_t sourceHeight, uint8_t* destination, const int32_t destinationWidth,
                               const int32_t destinationHeight, const bool zeroRest)
{
    const int32_t blockBytes = TextureFormatBlockBytes(format);
    if (blockBytes == 0 || source == nullptr || destination == nullptr || sourceWidth <= 0 || sourceHeight <= 0 ||
        destinationWidth < sourceWidth || destinationHeight < sourceHeight)
        return false;

    // Formats without an ASTC block edge use 4x4 blocks. The 64-bit edge also makes the rounding
    // sums below 64-bit, so they cannot overflow.
    const int64_t edge = TextureFormatAstcBlockEdge(format) != 0 ? TextureFormatAstcBlockEdge(format) : 4;
    // Partly covered blocks count as whole ones: width 10 with edge 4 gives 13 / 4 = 3 blocks.
    const int64_t sourceRowBytes = (sourceWidth + edge - 1) / edge * blockBytes;
    const int64_t destinationRowBytes = (destinationWidth + edge - 1) / edge * blockBytes;
    const int64_t sourceBlockRows = (sourceHeight + edge - 1) / edge;
    const int64_t destinationBlockRows = (destinationHeight + edge - 1) / edge;
    // Small images of the 4-bits-per-pixel formats are stored in fewer bytes
    // than whole block rows would take.
    const int64_t sourceBytes = ImageByteSize(sourceWidth, sourceHeight, format);
    const int64_t destinationBytes = ImageByteSize(destinationWidth, destinationHeight, format);

    for (int64_t row = 0; row < destinationBlockRows; ++row)
    {
        const int64_t rowStart = row * destinationRowBytes;
        // The stored size can end before the computed block rows do, so the loop stops at the
        // first row that starts past it.
        if (rowStart >= destinationBytes)
            break;
        const int64_t rowSpace = std::min(destinationRowBytes, destinationBytes - rowStart);
        int64_t copied = 0;
        if (row < sourceBlockRows)
        {
            const int64_t sourceStart = row * sourceRowBytes;
            // A source that ends inside this row gives a short copy, and one that ended earlier
            // gives 0. The upper bound is never negative because rowStart is below
            // destinationBytes.
            copied = std::clamp<int64_t>(sourceBytes - sourceStart, 0, std::min(sourceRowBytes, rowSpace));
            if (copied != 0)
                std::memcpy(destination + rowStart, source + sourceStart, size_t(copied));
        }
        // Clears the right part of copied rows and, with copied at 0, whole rows below the source.
        // Without zeroRest those bytes keep their values.
        if (zeroRest)
            std::memset(destination + rowStart + copied, 0, size_t(rowSpace - copied));
    }
    return true;
}
