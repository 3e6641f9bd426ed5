/*
 * Keeps the lighting coefficients of three colour channels in one flat array that is summed,
 * indexed and serialized in the same order. The struct has no constructor, so a plain local starts
 * with indeterminate values and must be cleared or assigned before adding to it.
 */
#pragma once

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

// Order-2 spherical harmonics: nine coefficients for red, then green, then
// blue; coefficient 0 of each channel is the constant term.
struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    // Three channels of kCoefficientCount; the name table in Transfer has to match this length.
    static constexpr int kFloatCount = 27;

    float sh[kFloatCount];

    // Channel 1, index 2 is sh[1 x 9 + 2] = sh[11]. Neither argument is range-checked.
    float& GetCoefficient(const int channel, const int index) { return sh[channel * kCoefficientCount + index]; }
    float GetCoefficient(const int channel, const int index) const { return sh[channel * kCoefficientCount + index]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    void AddAmbient(const ColorRGBAf& color);
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    // Serialized as "SphericalHarmonicsL2": "sh[ 0]" .. "sh[ 9]", "sh[10]" .. "sh[26]".
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The space in the one-digit names is part of the serialized name.
        static const char* const kNames[kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kFloatCount; ++i)
        {
            transfer.Transfer(sh[i], kNames[i]);
        }
    }
};
