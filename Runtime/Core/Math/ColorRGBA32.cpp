#include "Runtime/Core/Math/ColorRGBA32.h"

namespace
{
uint8_t FloatToByte(float value)
{
    // NaN survives the raise to 0 and then maps to 0.
    if (value < 0.0f)
        value = 0.0f;
    if (value > 1.0f)
        return 255;
    if (value != value)
        return 0;
    return uint8_t(int(value * 255.0f + 0.5f));
}
} // namespace

ColorRGBA32::ColorRGBA32(const ColorRGBAf& color)
    : r(FloatToByte(color.r)), g(FloatToByte(color.g)), b(FloatToByte(color.b)), a(FloatToByte(color.a))
{
}
