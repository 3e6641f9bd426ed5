#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ColorRGBA32;

// Maps a speed range onto [0, 1]: speed * scale + offset is 0 at range.x and
// 1 at range.y.
struct SpeedRangeMapping
{
    float scale;
    float offset;
};
SpeedRangeMapping SpeedToUnitRange(const Vector2f& range);

// The unit-range time of a speed, clamped to [0, 1].
inline float SpeedRangeTime(const SpeedRangeMapping& mapping, const float speed)
{
    const float t = speed * mapping.scale + mapping.offset;
    if (!(t > 0.0f))
        return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

// Render-time tint by normalised age. Multiplies into the renderer's colour
// buffer (colors[0] belongs to particle first); the stored colours stay.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule();

    void Update(const ParticleBuffer& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
};

// Render-time tint by speed mapped through range.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule();

    // Keeps range.x at or below range.y - 0.001.
    void Validate();
    void Update(const ParticleBuffer& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
    // Speeds at the gradient's start (x) and end (y).
    Vector2f range;
};
