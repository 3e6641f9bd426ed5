#pragma once

#include <cstdint>

// A rectangle of whole pixels: the lower-left corner and the size.
struct RectInt
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    RectInt() = default;
    constexpr RectInt(const int32_t inX, const int32_t inY, const int32_t inWidth, const int32_t inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};
