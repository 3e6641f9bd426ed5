/*
 * Manages one heap buffer behind the view fields inherited from ImageView. Allocate sets a shape
 * and tries to get memory for it, Free releases it, and moves, resizes and overlapping copies hand
 * buffers over through Swap. The shape is stored even when no buffer could be had, so m_Data, not
 * the width or height, tells whether there are pixels.
 */
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

namespace
{
constexpr size_t kImageAlignment = 16;
}

OwnedImage::OwnedImage(const int32_t width, const int32_t height, const TextureFormat format)
{
    Allocate(width, height, format);
}

OwnedImage::OwnedImage(OwnedImage&& other) noexcept
{
    Swap(other);
}

OwnedImage& OwnedImage::operator=(OwnedImage&& other) noexcept
{
    if (this != &other)
    {
        // Freed before the swap, so the source ends up with a null pointer and this image's old
        // shape rather than its old buffer.
        Free();
        Swap(other);
    }
    return *this;
}

OwnedImage::~OwnedImage()
{
    Free();
}

void OwnedImage::Swap(OwnedImage& other) noexcept
{
    std::swap(m_Format, other.m_Format);
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_RowBytes, other.m_RowBytes);
    std::swap(m_Data, other.m_Data);
}

void OwnedImage::Free()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, MemoryLabel::NewDelete);
    m_Data = nullptr;
}

int64_t OwnedImage::ShapeBytes() const
{
    return int64_t(m_Height) * m_RowBytes + ImageBytesPerPixel(m_Format);
}

// Sets the shape and allocates its buffer; the buffer stays null when the shape
// is not viewable, the row size overflows or the memory is not there.
void OwnedImage::Allocate(const int32_t width, const int32_t height, const TextureFormat format)
{
    const int64_t rowBytes = int64_t(width) * ImageBytesPerPixel(format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    // A row size that does not fit is stored as 0 instead of being cut off; the check below then
    // leaves the buffer null.
    m_RowBytes = rowBytes <= INT32_MAX ? static_cast<int32_t>(rowBytes) : 0;
    m_Data = nullptr;
    if (width <= 0 || height <= 0 || !IsViewableImageFormat(format) || rowBytes > INT32_MAX)
        return;

    const size_t bytes = size_t(rowBytes) * size_t(height) + ImageDataPaddingBytes;
    m_Data = static_cast<uint8_t*>(MallocWithLabel(bytes, kImageAlignment, MemoryLabel::NewDelete,
                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

void OwnedImage::Reformat(const int32_t width, const int32_t height, const TextureFormat format, const bool exact)
{
    // At 4 bytes per pixel, 8x8 counts 260 bytes and 4x4 counts 68, so shrinking keeps the buffer
    // unless exact is set. The comparison uses the current shape, not the original allocation, so
    // growing back to 8x8 reallocates.
    const int64_t oldBytes = ShapeBytes();
    const int64_t rowBytes = int64_t(width) * ImageBytesPerPixel(format);
    const int64_t newBytes = int64_t(height) * rowBytes + ImageBytesPerPixel(format);
    const bool viewable = width > 0 && height > 0 && IsViewableImageFormat(format) && rowBytes <= INT32_MAX;
    if (m_Data != nullptr && viewable && (exact ? newBytes == oldBytes : newBytes <= oldBytes))
    {
        m_Format = format;
        m_Width = width;
        m_Height = height;
        m_RowBytes = static_cast<int32_t>(rowBytes);
        return;
    }
    Free();
    Allocate(width, height, format);
}

void OwnedImage::CopyFrom(const ImageView& source, const bool exact)
{
    if (&source == this)
        return;

    // A source inside this image's own buffer is copied out before the buffer
    // can be replaced.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Data);
    const uintptr_t sourceData = reinterpret_cast<uintptr_t>(source.GetData());
    // The temporary has a null buffer, so the nested CopyFrom skips this branch and the recursion
    // ends after one level.
    if (m_Data != nullptr && sourceData >= begin && sourceData < begin + uintptr_t(ShapeBytes()))
    {
        OwnedImage copy;
        copy.CopyFrom(source, true);
        Swap(copy);
        return;
    }

    Reformat(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    Blit(source, kImageBlitCopy);
}

void OwnedImage::Resize(const int32_t width, const int32_t height, const TextureFormat format, const int32_t mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // Built beside the old image because the blit reads the old pixels; after the swap the
    // temporary frees the old buffer.
    OwnedImage resized(width, height, format);
    resized.Blit(*this, mode);
    Swap(resized);
}
