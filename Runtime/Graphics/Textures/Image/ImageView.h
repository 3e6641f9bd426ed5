#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

struct ColorRGBA32;

enum ImageBlitMode : int32_t
{
    // Copy with format conversion at the overlapping size.
    kImageBlitCopy = 0,
    // Scale with nearest sampling.
    kImageBlitNearest = 1,
    // Scale bilinearly.
    kImageBlitBilinear = 2,
    // Rescale with a filtered resampler.
    kImageBlitRescale = 3,
};

enum ImageClearFlags : int32_t
{
    kImageClearColor = 1,
    kImageClearAlpha = 2,
};

// A non-owning window onto pixel rows; row 0 is the bottom of the picture.
// Row y starts at data + y x row bytes and covers width pixels. A view
// without data is empty and every operation on it does nothing.
class ImageView
{
public:
    ImageView() = default;
    // Keeps the data only when it is not null, both sizes are positive and the
    // format is one an image can hold.
    ImageView(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    uint8_t* GetRow(const int32_t y) const { return m_Data + int64_t(y) * m_RowBytes; }
    bool IsEmpty() const { return m_Data == nullptr; }

    // Copies, converts and scales the source into this view (see ImageBlitMode;
    // other modes do nothing). The sRGB flag matters only to the rescale.
    void Blit(const ImageView& source, bool sRGB, int32_t mode);
    void Blit(const ImageView& source, const int32_t mode) { Blit(source, false, mode); }
    // Places the source's top-left pixel at (x, y), clipped to this view, and
    // copies the overlap with conversion.
    void BlitAt(int32_t x, int32_t y, const ImageView& source);

    // Reverses the order of the rows in place.
    void FlipRows();
    // Writes the colour's top bits into red, green and blue (kImageClearColor)
    // and alpha (kImageClearAlpha); other bits keep their values. Float and
    // half images are refused with an error.
    void Clear(const ColorRGBA32& color, int32_t channelFlags);
    // A view onto a rectangle of this one, clipped to it.
    ImageView SubView(int32_t x, int32_t y, int32_t width, int32_t height) const;

protected:
    TextureFormat m_Format = TextureFormat{0};
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};
