#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"

// The system-wide settings, serialized among the component's own fields.
struct ParticleSystemSettings
{
    static constexpr float kMinLength = 0.1f;
    static constexpr float kMaxLength = 100000.0f;

    ParticleSystemSettings();

    // Keeps lengthInSec in [0.1, 100000], the start delay and speed at 0 or above.
    void Validate();

    // At the level of the component's node (no node of their own). Data of
    // component version 1 stored the start delay as a float and had no
    // scaling mode (read as 2).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startDelay;
    // Seconds of one cycle.
    float lengthInSec;
    float speed;
    // 0: each seeding takes NextAutoRandomSeed.
    uint32_t randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    // Particles live in the system's local space.
    bool moveWithTransform;
    // 0 hierarchy, 1 local, 2 shape.
    int32_t scalingMode;
};
