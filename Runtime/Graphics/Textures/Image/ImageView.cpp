/*
 * Implements clipped copies, row flips, masked fills and sub-windows over pixel memory that the
 * view does not own. BlitAt cuts both images to their overlap with SubView and hands the two equal
 * windows to Blit. Clear turns the colour into one pixel word and a write mask, which FillPixels
 * applies to each pixel. A null m_Data, decided in the constructor, marks an empty view.
 */
#include "Runtime/Graphics/Textures/Image/ImageView.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

ImageView::ImageView(const int32_t width, const int32_t height, const int32_t rowBytes, const TextureFormat format,
                     void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Data(nullptr)
{
    // Sizes, stride and format are stored even when the data is refused, so a view can report a
    // width and still be empty. Test IsEmpty, not the sizes.
    if (data != nullptr && width > 0 && height > 0 && IsViewableImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

void ImageView::BlitAt(const int32_t x, const int32_t y, const ImageView& source)
{
    if (IsEmpty() || source.IsEmpty())
        return;

    // The overlap is worked out in 64 bits so that x plus the source width cannot overflow. With x
    // = -3, a source 10 wide and a view 8 wide, columns 0 to 6 are written from source column 3
    // on.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t bottom = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(m_Width, int64_t(x) + source.m_Width);
    const int64_t top = std::min<int64_t>(m_Height, int64_t(y) + source.m_Height);
    if (right <= left || top <= bottom)
        return;

    const int32_t width = static_cast<int32_t>(right - left);
    const int32_t height = static_cast<int32_t>(top - bottom);
    ImageView destination = SubView(static_cast<int32_t>(left), static_cast<int32_t>(bottom), width, height);
    const ImageView sourceArea =
        source.SubView(static_cast<int32_t>(left - x), static_cast<int32_t>(bottom - y), width, height);
    destination.Blit(sourceArea, kImageBlitCopy);
}

void ImageView::FlipRows()
{
    if (IsEmpty())
        return;

    // Swapping whole rows byte for byte gives the same result as swapping the
    // 16-bit, 32-bit or pixel units of the layout.
    const size_t bytes = size_t(m_Width) * size_t(ImageBytesPerPixel(m_Format));
    // The indices meet in the middle, so the centre row of an odd height stays where it is.
    for (int32_t low = 0, high = m_Height - 1; low < high; ++low, --high)
        std::swap_ranges(GetRow(low), GetRow(low) + bytes, GetRow(high));
}

namespace
{
// The colour's 8-bit field at bit fieldShift moved so that its top bit lands
// on the channel's top bit, cut to the channel's mask.
uint32_t PlaceChannel(const uint32_t color, const int32_t fieldShift, const PixelChannel& channel)
{
    if (channel.bits == 0)
        return 0;
    // Distance from the field's top bit to the channel's. For red in bits 0 to 7 and a 5-bit
    // channel at shift 11 it is 11 + 5 - 1 - 7 = 8, so 0xFF becomes 0xFF00 and the mask leaves
    // 0xF800.
    const int32_t offset = channel.shift + channel.bits - 1 - (fieldShift + 7);
    const uint64_t moved = offset >= 0 ? uint64_t(color) << offset : uint64_t(color) >> -offset;
    return static_cast<uint32_t>(moved) & static_cast<uint32_t>(channel.mask);
}

// Reads each pixel, replaces the bits in the mask and writes it back. Copying exactly Bytes bytes
// keeps a 3-byte pixel from touching its neighbour.
template <int Bytes>
void FillPixels(const ImageView& view, const uint32_t value, const uint32_t writeMask)
{
    const uint32_t bits = value & writeMask;
    for (int32_t y = 0; y < view.GetHeight(); ++y)
    {
        uint8_t* pixel = view.GetRow(y);
        for (int32_t x = 0; x < view.GetWidth(); ++x, pixel += Bytes)
        {
            uint32_t current = 0;
            std::memcpy(&current, pixel, Bytes);
            current = bits | (current & ~writeMask);
            std::memcpy(pixel, &current, Bytes);
        }
    }
}
} // namespace

void ImageView::Clear(const ColorRGBA32& color, const int32_t channelFlags)
{
    if (IsEmpty())
        return;
    ErrorAndReturnIf(IsFloatFormat(m_Format) || IsHalfFormat(m_Format),
                     "Clearing float images not supported in player");
    // A format without a channel layout (Format21) has nothing to clear.
    if (!HasPixelLayout(m_Format))
        return;

    const PixelLayout& layout = GetPixelLayout(m_Format);
    const uint32_t word = color.GetUInt32();
    // The colour word holds red in its lowest byte, then green, blue and alpha, hence the field
    // shifts 0, 8, 16 and 24.
    const uint32_t value = PlaceChannel(word, 0, layout.red) | PlaceChannel(word, 8, layout.green) |
                           PlaceChannel(word, 16, layout.blue) | PlaceChannel(word, 24, layout.alpha);
    // Bits outside red, green, blue and alpha never enter the mask, so padding in a pixel
    // survives. With neither flag set the mask stays 0 and pixels keep their values.
    uint32_t writeMask = 0;
    if ((channelFlags & kImageClearColor) != 0)
        writeMask |= uint32_t(layout.red.mask) | uint32_t(layout.green.mask) | uint32_t(layout.blue.mask);
    if ((channelFlags & kImageClearAlpha) != 0)
        writeMask |= uint32_t(layout.alpha.mask);

    switch (layout.bytesPerPixel)
    {
    case 1:
        FillPixels<1>(*this, value, writeMask);
        break;
    case 2:
        FillPixels<2>(*this, value, writeMask);
        break;
    case 3:
        FillPixels<3>(*this, value, writeMask);
        break;
    case 4:
        FillPixels<4>(*this, value, writeMask);
        break;
    default:
        break;
    }
}

ImageView ImageView::SubView(const int32_t x, const int32_t y, const int32_t width, const int32_t height) const
{
    if (IsEmpty())
    {
        ImageView empty;
        empty.m_Format = m_Format;
        return empty;
    }

    const int32_t left = std::clamp(x, 0, m_Width);
    const int32_t bottom = std::clamp(y, 0, m_Height);
    // The start is clamped to the view first, so the remaining width cannot be negative. A start
    // at or past the right edge leaves width 0, which the constructor turns into an empty view.
    const int32_t clippedWidth = std::max(0, std::min(width, m_Width - left));
    const int32_t clippedHeight = std::max(0, std::min(height, m_Height - bottom));
    // The window keeps the parent's stride, because its rows still lie in the parent's memory.
    return ImageView(clippedWidth, clippedHeight, m_RowBytes, m_Format,
                     GetRow(bottom) + int64_t(left) * ImageBytesPerPixel(m_Format));
}
