#pragma once

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

// Order-2 spherical harmonics: nine coefficients for red, then green, then
// blue; coefficient 0 of each channel is the constant term.
struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    static constexpr int kFloatCount = 27;

    float sh[kFloatCount];

    float& GetCoefficient(const int channel, const int index) { return sh[channel * kCoefficientCount + index]; }
    float GetCoefficient(const int channel, const int index) const { return sh[channel * kCoefficientCount + index]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    void AddAmbient(const ColorRGBAf& color);
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
};
