#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"

// Four 8-bit channels in memory order r, g, b, a; GetUInt32 reads them as one
// little-endian word (r in the low byte).
struct ColorRGBA32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(const uint8_t inR, const uint8_t inG, const uint8_t inB, const uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }
    explicit ColorRGBA32(const ColorRGBAf& color);

    uint32_t GetUInt32() const { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24); }
    static ColorRGBA32 FromUInt32(const uint32_t packed)
    {
        return ColorRGBA32(uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24));
    }

    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    // Serialized as "ColorRGBA" version 2: the packed value "rgba" (r in the low byte).
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = GetUInt32();
        transfer.Transfer(rgba, "rgba", 1);
        if (transfer.IsReading())
        {
            *this = FromUInt32(rgba);
        }
    }
};
