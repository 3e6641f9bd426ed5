/*
 * Plain float colour with no clamping, so HDR values above 1 and NaN are kept as given; it
 * serializes as four separate floats.
 */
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

    // Exact comparison for each channel: a NaN channel makes a colour unequal even to itself.
    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    // Serialized as "ColorRGBA".
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000); // value-type node
        transfer.Transfer(r, "r", 1);
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }
};
