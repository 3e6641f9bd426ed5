#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector4.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// Red, green, blue and alpha as 32-bit floats; channels are never clamped on
// construction or arithmetic. All arithmetic stays in single precision.
struct Color
{
    float r;
    float g;
    float b;
    float a;

    // The (r, g, b) constructor: alpha 1.
    static Color FromRGB(float red, float green, float blue) { return Color{red, green, blue, 1.0f}; }

    static Color get_red() { return Color{1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return Color{0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_white() { return Color{1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return Color{0.0f, 0.0f, 0.0f, 1.0f}; }
    // 235/255 and 4/255 rounded to the nearest float.
    static Color get_yellow() { return Color{1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_cyan() { return Color{0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_gray() { return Color{0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_grey() { return get_gray(); }
    static Color get_clear() { return Color{0.0f, 0.0f, 0.0f, 0.0f}; }

    // a + (b - a) * t per channel with t clamped to [0, 1] first; a NaN t
    // passes through and gives NaN channels.
    static Color Lerp(const Color& from, const Color& to, float t);

    // Approximate: the squared channel distance is below 9.99999944e-11.
    static bool op_Equality(const Color& left, const Color& right);
    static bool op_Inequality(const Color& left, const Color& right) { return !op_Equality(left, right); }
    // Exact per channel, NaN equal to NaN; false unless other is a boxed Color.
    bool Equals(System::Object* other) const;
    // The hash of the colour read as a Vector4.
    int32_t GetHashCode() const;
    System::String* ToString() const;

    Vector4 ToVector4() const { return Vector4{r, g, b, a}; }

    // Hue, saturation and value, unclamped; alpha is ignored.
    static void RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value);
    // Alpha is always 1; without hdr the channels are clamped to [0, 1]
    // unless the saturation is 0.
    static Color HSVToRGB(float hue, float saturation, float value, bool hdr);
    static Color HSVToRGB(float hue, float saturation, float value) { return HSVToRGB(hue, saturation, value, true); }
};

inline Color operator*(const Color& left, const Color& right)
{
    return Color{left.r * right.r, left.g * right.g, left.b * right.b, left.a * right.a};
}

inline Color operator*(const Color& color, const float factor)
{
    return Color{color.r * factor, color.g * factor, color.b * factor, color.a * factor};
}

inline bool operator==(const Color& left, const Color& right)
{
    return Color::op_Equality(left, right);
}

inline bool operator!=(const Color& left, const Color& right)
{
    return Color::op_Inequality(left, right);
}
} // namespace DerozEngine
