/*
 * Implements colour blending, comparison, text and conversion between RGB, HSV and byte channels.
 * Comparison and hashing go through the Vector4 form, so both types follow the same rules.
 * RGBToHSV and HSVToRGB share a hue circle of six sectors scaled to 0..1. The byte conversions
 * clamp, scale and truncate through the same float-to-int helper that picks the hue sector, which
 * gives NaN and huge input a defined result.
 */
#include "Managed/Engine/Math/Color.h"

#include <cmath>

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// The managed float-to-int conversion: NaN and values out of range give the
// integer indefinite value, as the processor does.
int32_t ColorTruncateToInt(const float value)
{
    // The test is negated so that NaN, which fails both comparisons, lands here too. The lower
    // bound is the next float below -2^31, so -2^31 itself still converts; a plain cast outside
    // this range would be undefined in C++.
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    t = Mathf::Clamp01(t);
    // At t = 1 this computes from + (to - from), which rounding can leave slightly off the exact
    // target.
    return Color{from.r + ((to.r - from.r) * t), from.g + ((to.g - from.g) * t), from.b + ((to.b - from.b) * t),
                 from.a + ((to.a - from.a) * t)};
}

// The Vector4 forms: ((dr² + dg²) + db²) + da² below 9.99999944e-11, the
// exact comparison and the hash.
bool Color::op_Equality(const Color& left, const Color& right)
{
    return Vector4::op_Equality(left.ToVector4(), right.ToVector4());
}

bool Color::Equals(System::Object* other) const
{
    if (other == nullptr || other->GetManagedClass() != ManagedClassOf<Color>())
        return false;
    return ToVector4().Equals(static_cast<const Color*>(ManagedValueUnbox(other))->ToVector4());
}

int32_t Color::GetHashCode() const
{
    return ToVector4().GetHashCode();
}

System::String* Color::ToString() const
{
    // The address of r stands for an array of four floats, so the text depends on the fields
    // staying adjacent in r, g, b, a order.
    return FormatBoxedValues(kColorFormatText, ManagedClassOf<float>(), &r, 4, sizeof(float));
}

void Color::RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value)
{
    float dominant;
    float offset;
    float first;
    float second;
    // The largest channel picks the base of the hue in sixths: red 0, green 2, blue 4. Comparisons
    // are strict, so red wins a tie with either channel and green wins a tie with blue.
    if (rgb.b > rgb.g && rgb.b > rgb.r)
    {
        dominant = rgb.b;
        offset = 4.0f;
        first = rgb.r;
        second = rgb.g;
    }
    else if (rgb.g > rgb.r)
    {
        dominant = rgb.g;
        offset = 2.0f;
        first = rgb.b;
        second = rgb.r;
    }
    else
    {
        dominant = rgb.r;
        offset = 0.0f;
        first = rgb.g;
        second = rgb.b;
    }

    value = dominant;
    // Leaves before the division by value below.
    if (value == 0.0f)
    {
        saturation = 0.0f;
        hue = 0.0f;
        return;
    }
    const float smallest = first > second ? second : first;
    const float difference = value - smallest;
    float h;
    if (difference != 0.0f)
    {
        saturation = difference / value;
        // The signed difference moves the hue up to one sixth either side of the base. For (1, 0,
        // 0.5) red dominates and h = 0 + (0 - 0.5) / 1 = -0.5; the hue is -0.083, wrapped below to
        // 0.917.
        h = offset + (first - second) / difference;
    }
    else
    {
        saturation = 0.0f;
        h = offset + (first - second);
    }
    hue = h / 6.0f;
    if (hue < 0.0f)
        hue = hue + 1.0f;
}

Color Color::HSVToRGB(const float hue, const float saturation, const float value, const bool hdr)
{
    // Without saturation the hue has no effect, so even a NaN hue gives grey here.
    if (saturation == 0.0f)
        return Color{value, value, value, 1.0f};
    if (value == 0.0f)
        return Color{0.0f, 0.0f, 0.0f, 1.0f};

    // The whole part of hue * 6 selects the sector and f is the position inside it. Hue 0.25,
    // saturation 1 and value 0.8 give x = 1.5, sector 1, f = 0.5, p = 0 and q = 0.4, hence (0.4,
    // 0.8, 0).
    const float x = hue * 6.0f;
    const float floored = std::floor(x);
    const int32_t sector = ColorTruncateToInt(floored);
    const float f = x - static_cast<float>(sector);
    const float p = (1.0f - saturation) * value;
    const float q = (1.0f - f * saturation) * value;
    const float t = (1.0f - (1.0f - f) * saturation) * value;
    Color result{0.0f, 0.0f, 0.0f, 1.0f};
    switch (sector)
    {
    // Sectors -1 and 6 absorb a hue just outside 0..1: -0.05 gives f = 0.7 in sector -1, the same
    // colour as 0.95 in sector 5, and hue 1 matches hue 0.
    case -1:
    case 5:
        result = Color{value, p, q, 1.0f};
        break;
    case 0:
    case 6:
        result = Color{value, t, p, 1.0f};
        break;
    case 1:
        result = Color{q, value, p, 1.0f};
        break;
    case 2:
        result = Color{p, value, t, 1.0f};
        break;
    case 3:
        result = Color{p, q, value, 1.0f};
        break;
    case 4:
        result = Color{t, p, value, 1.0f};
        break;
    // A hue further out, or NaN, keeps the initial opaque black; hue 1.5 reaches sector 9 and ends
    // here.
    default:
        break;
    }
    if (!hdr)
    {
        result.r = Mathf::Clamp(result.r, 0.0f, 1.0f);
        result.g = Mathf::Clamp(result.g, 0.0f, 1.0f);
        result.b = Mathf::Clamp(result.b, 0.0f, 1.0f);
    }
    return result;
}

Color32 Color32::FromColor(const Color& color)
{
    // Truncation means 0.5 becomes 127.5 and then 127. A NaN channel passes the clamp, converts to
    // INT32_MIN and has zero low bits, so it becomes 0.
    const auto channel = [](const float value)
    { return static_cast<uint8_t>(ColorTruncateToInt(Mathf::Clamp01(value) * 255.0f) & 0xff); };
    return Color32{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

Color Color32::ToColor() const
{
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
}

System::String* Color32::ToString() const
{
    return FormatBoxedValues(kColor32FormatText, ManagedClassOf<uint8_t>(), &r, 4, sizeof(uint8_t));
}
} // namespace DerozEngine
