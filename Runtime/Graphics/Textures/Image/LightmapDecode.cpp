/*
 * Maps an encoding number and the colour space to decoding constants, or applies them to one
 * value; both functions are pure switches, and unknown encodings get a neutral multiplier of 1.
 */
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"

#include "Runtime/Core/Math/ColorSpace.h"

Vector4f LightmapDecodeParams(const int32_t encoding, const bool linear)
{
    switch (encoding)
    {
    case 1:
    case 7:
        return linear ? Vector4f(4.5947938f, 0.01f, 0.0f, 0.0f) : Vector4f(2.0f, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(34.493244f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

// Encodings 1 and 7 double the value before the gamma conversion, 2 and 5 scale it afterwards.
// Without linear, 0.5 in encoding 2 gives 2.5. Encoding 4 and unknown ones ignore the value.
Vector4f LightmapDecodeValue(const int32_t encoding, const bool linear, const float value)
{
    switch (encoding)
    {
    case 0:
        return Vector4f(linear ? GammaToLinearSpace(value) : value, 0.01f, 0.0f, 0.0f);
    case 1:
    case 7:
        return Vector4f(linear ? GammaToLinearSpace(2.0f * value) : 2.0f * value, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(GammaToLinearSpace(value) * 34.493244f, 2.2f, 0.0f, 0.0f)
                      : Vector4f(5.0f * value, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
