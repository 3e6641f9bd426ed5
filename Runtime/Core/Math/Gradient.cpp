/*
 * Quantizes colour and alpha keys to bytes with 16-bit times, sorts each list by time, and
 * flattens both into one lookup table. The two lists share m_Keys but have their own times and
 * counts, so each setter writes only its own channels. Both setters end in RepairKeyCounts, which
 * leaves two to eight keys. Build merges the two time lists and samples both ramps at each
 * distinct time.
 */
#include "Runtime/Core/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
// Clamped to [0, 1] (NaN as 0), scaled and rounded.
uint32_t QuantizeUnit(const float value, const float scale)
{
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return uint32_t(clamped * scale + 0.5f);
}

uint8_t ClampKeyCount(const int count)
{
    return uint8_t(std::clamp(count, 0, Gradient::kMaxKeys));
}
} // namespace

// Opaque white over the whole range. Unused slots are zeroed because Transfer passes all eight,
// whatever the counts are.
Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::SetColorKeys(const ColorKey* keys, const int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = uint8_t(QuantizeUnit(keys[i].color.r, 255.0f));
        m_Keys[i].g = uint8_t(QuantizeUnit(keys[i].color.g, 255.0f));
        m_Keys[i].b = uint8_t(QuantizeUnit(keys[i].color.b, 255.0f));
        m_ColorTimes[i] = uint16_t(QuantizeUnit(keys[i].time, 65535.0f));
    }
    m_NumColorKeys = uint8_t(n);

    // Stable exchange sort; only the colour bytes move, alpha belongs to the alpha keys.
    for (int i = 1; i < n; ++i)
    {
        // The strict comparison keeps keys with equal times in the order they were given.
        for (int j = i; j > 0 && m_ColorTimes[j - 1] > m_ColorTimes[j]; --j)
        {
            std::swap(m_ColorTimes[j - 1], m_ColorTimes[j]);
            std::swap(m_Keys[j - 1].r, m_Keys[j].r);
            std::swap(m_Keys[j - 1].g, m_Keys[j].g);
            std::swap(m_Keys[j - 1].b, m_Keys[j].b);
        }
    }
    RepairKeyCounts();
}

void Gradient::SetAlphaKeys(const AlphaKey* keys, const int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = uint8_t(QuantizeUnit(keys[i].alpha, 255.0f));
        m_AlphaTimes[i] = uint16_t(QuantizeUnit(keys[i].time, 65535.0f));
    }
    m_NumAlphaKeys = uint8_t(n);

    // Same sort as for the colours, moving only the alpha byte because r, g, b of a slot belong to
    // a colour key.
    for (int i = 1; i < n; ++i)
    {
        for (int j = i; j > 0 && m_AlphaTimes[j - 1] > m_AlphaTimes[j]; --j)
        {
            std::swap(m_AlphaTimes[j - 1], m_AlphaTimes[j]);
            std::swap(m_Keys[j - 1].a, m_Keys[j].a);
        }
    }
    RepairKeyCounts();
}

void Gradient::RepairKeyCounts()
{
    m_NumColorKeys = ClampKeyCount(m_NumColorKeys);
    m_NumAlphaKeys = ClampKeyCount(m_NumAlphaKeys);

    // A single key is held over the whole range by copying it to slot 1. With no keys, the colour
    // already in slot 0 is used.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

namespace
{
// First segment j whose right time is at least t, after clamping t into the
// key range; w is the 8.8 fraction of t inside it.
int FindGradientSegment(const uint16_t* times, const int count, uint32_t& t, uint32_t& w)
{
    t = std::clamp<uint32_t>(t, times[0], times[count - 1]);
    int j = 0;
    // Stopping at count - 2 keeps j + 1 a valid key.
    while (j < count - 2 && times[j + 1] < t)
        ++j;
    // Two keys at the same time give a span of 0; dividing by 1 instead yields w = 0, the left
    // key.
    const uint32_t span = std::max<uint32_t>(uint32_t(times[j + 1]) - times[j], 1u);
    const uint32_t f = ((t - times[j]) << 16) / span;
    // w runs from 0 to 256, where 256 is exactly the right key: for times 0 and 65535, t = 65535
    // gives f = 65536 and w = 256.
    w = f >> 8;
    return j;
}
} // namespace

void OptimizedGradient::Build(const Gradient& gradient, OptimizedGradient& out)
{
    const int colorCount = ClampKeyCount(gradient.m_NumColorKeys);
    const int alphaCount = ClampKeyCount(gradient.m_NumAlphaKeys);

    uint32_t count = 0;
    for (int i = 0; i < colorCount; ++i)
        out.times[count++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        out.times[count++] = gradient.m_AlphaTimes[i];

    for (uint32_t i = 0; i < count; ++i)
    {
        // A duplicate is replaced by the last entry, and j stays put so that the moved value is
        // checked too. This breaks the order, hence the sort afterwards.
        for (uint32_t j = i + 1; j < count;)
        {
            if (out.times[j] == out.times[i])
                out.times[j] = out.times[--count];
            else
                ++j;
        }
    }
    std::sort(out.times, out.times + count);

    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t color = 0xFFFFFFFFu;
        if (colorCount >= 2)
        {
            uint32_t t = out.times[i];
            uint32_t w = 0;
            const int j = FindGradientSegment(gradient.m_ColorTimes, colorCount, t, w);
            const uint32_t a = gradient.m_Keys[j].GetUInt32();
            const uint32_t b = gradient.m_Keys[j + 1].GetUInt32();
            // Red and blue are blended in one multiply, 16 bits apart; the mask drops what spills
            // out of their bytes.
            const uint32_t redBlue =
                ((a & 0x00FF00FFu) + ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * w) >> 8)) & 0x00FF00FFu;
            // Green and alpha are shifted down before the multiply, so the factor of 256 in w puts
            // them back in place.
            const uint32_t greenAlpha =
                ((a & 0xFF00FF00u) + (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8)) * w) & 0xFF00FF00u;
            color = redBlue | greenAlpha;
        }
        if (alphaCount >= 2)
        {
            uint32_t t = out.times[i];
            uint32_t w = 0;
            const int j = FindGradientSegment(gradient.m_AlphaTimes, alphaCount, t, w);
            const int a0 = gradient.m_Keys[j].a;
            const int a1 = gradient.m_Keys[j + 1].a;
            const uint32_t alpha = uint32_t(a0 + (((a1 - a0) * int(w)) >> 8)) & 0xFFu;
            // The alpha blended above followed the colour times, so it is replaced by the one from
            // the alpha times.
            color = (color & 0x00FFFFFFu) | (alpha << 24);
        }
        out.colors[i] = color;
    }

    out.count = count;
    out.reciprocalSteps[0] = 0;
    // The added 1 makes up for the truncated division: a step of 3 gives 5592406, and three of
    // those reach 0x1000000.
    for (uint32_t i = 1; i < count; ++i)
        out.reciprocalSteps[i] = 0x1000000u / std::max<uint32_t>(out.times[i] - out.times[i - 1], 1u) + 1u;
}
