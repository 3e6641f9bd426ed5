#pragma once

#include <cstddef>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// Limits each particle's speed, per axis or as a magnitude, to curves over
// its normalised age. dampen is the fraction of the excess removed per 1/30 s.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule();

    // dampen into [0, 1]; the limits' scalars at 0 or above, fast forms rebuilt.
    void Validate();
    // Writes velocity over [first, end).
    void Update(const ParticleSystemSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& particles,
                size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    // Per-axis limits along the world axes, else the system's local axes.
    bool inWorldSpace;
    bool separateAxis;
    float dampen;
};
