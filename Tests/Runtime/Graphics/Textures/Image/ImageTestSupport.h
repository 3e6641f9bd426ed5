#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

// An image over a buffer of exactly its rows' size, so that the address
// sanitizer reports any read or write past the view.
struct TestImage
{
    TestImage(const int32_t width, const int32_t height, const TextureFormat format, const uint8_t fill = 0)
        : bytes(size_t(width) * size_t(height) * size_t(ImageBytesPerPixel(format)), fill),
          view(width, height, width * ImageBytesPerPixel(format), format, bytes.data())
    {
    }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    void Randomize(const uint32_t seed)
    {
        std::mt19937 random(seed);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
    }

    uint32_t Pixel(const int32_t x, const int32_t y) const
    {
        const int32_t size = ImageBytesPerPixel(view.GetFormat());
        uint32_t value = 0;
        std::memcpy(&value, view.GetRow(y) + x * size, size);
        return value;
    }

    std::vector<uint8_t> bytes;
    ImageView view;
};

// The value of a channel of an integer layout's pixel word.
inline uint32_t ChannelValue(const uint32_t pixel, const PixelChannel& channel)
{
    return (pixel & uint32_t(channel.mask)) >> channel.shift;
}
