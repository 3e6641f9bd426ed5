#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Render-time size factor by normalised age. Multiplies the renderer's size
// buffer (sizes[0] belongs to particle first), never below 0; the stored
// sizes stay.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule();

    void Update(const ParticleBuffer& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
};

// Render-time size factor by speed mapped through range.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule();

    // Keeps range.x at or below range.y - 0.001.
    void Validate();
    void Update(const ParticleBuffer& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
    Vector2f range;
};
