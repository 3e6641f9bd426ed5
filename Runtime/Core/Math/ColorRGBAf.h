#pragma once

struct ColorRGBAf
{
    float r;
    float g;
    float b;
    float a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(const float inR, const float inG, const float inB, const float inA = 1.0f)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
