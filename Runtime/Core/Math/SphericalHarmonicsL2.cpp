/*
 * Accumulates light into 27 coefficients, nine for each colour channel. The Add methods sum onto
 * what is already there, so a fresh object needs SetZero or a full assignment first. Colour alpha
 * is ignored.
 */
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::SetZero()
{
    for (float& coefficient : sh)
        coefficient = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, const float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    // Uniform light has no direction, so only the constant terms change: sh[0], sh[9] and sh[18].
    GetCoefficient(0, 0) += color.r;
    GetCoefficient(1, 0) += color.g;
    GetCoefficient(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[kCoefficientCount] = {
        0.28209478f,
        -0.488603f * y,
        0.488603f * z,
        -0.488603f * x,
        1.092548f * x * y,
        -1.092548f * y * z,
        0.946176f * (z * z - 0.33333334f),
        -1.092548f * x * z,
        0.546274f * (x * x - y * y),
    };
    // Negative entries pair with negative basis terms, so the signs cancel; flip both tables or
    // neither. For unit direction (0, 0, 1) and red 1, sh[2] gains 2.956793 x 0.488603 x 0.325735,
    // about 0.4706.
    static constexpr float kBandFactors[kCoefficientCount] = {
        0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.273137f, -0.273137f, 0.078848f, -0.273137f, 0.136569f,
    };

    const float channels[3] = {color.r, color.g, color.b};
    for (int channel = 0; channel < 3; ++channel)
    {
        const float value = channels[channel] * 2.956793f;
        for (int i = 0; i < kCoefficientCount; ++i)
            GetCoefficient(channel, i) += value * basis[i] * kBandFactors[i];
    }
}
