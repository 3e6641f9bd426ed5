#pragma once

#include "Runtime/Graphics/Textures/Image/ImageView.h"

// An image that owns its pixels: width x bytes per pixel per row, plus
// ImageDataPaddingBytes after the last row, 16-byte aligned. Stays empty when
// the shape is not viewable, its size overflows or the memory is not there.
class OwnedImage : public ImageView
{
public:
    OwnedImage() = default;
    OwnedImage(int32_t width, int32_t height, TextureFormat format);
    OwnedImage(OwnedImage&& other) noexcept;
    OwnedImage& operator=(OwnedImage&& other) noexcept;
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    ~OwnedImage();

    // Takes the new shape without converting pixels. The buffer is kept when it
    // is large enough (or, with exact, exactly the same size).
    void Reformat(int32_t width, int32_t height, TextureFormat format, bool exact);
    // Takes the source's shape and copies its pixels.
    void CopyFrom(const ImageView& source, bool exact);
    // Changes the shape, blitting the old pixels into the new one with the mode.
    void Resize(int32_t width, int32_t height, TextureFormat format, int32_t mode);

    void Swap(OwnedImage& other) noexcept;

private:
    void Allocate(int32_t width, int32_t height, TextureFormat format);
    void Free();
    // Bytes the current shape needs, for the buffer-reuse comparison.
    int64_t ShapeBytes() const;
};
