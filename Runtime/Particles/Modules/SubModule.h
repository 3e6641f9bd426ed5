#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

// The systems this one spawns particles into: two slots for each trigger
// kind, as instance identifiers of ParticleSystem components (0 = empty).
class SubModule : public ParticleSystemModule
{
public:
    enum Kind : int32_t
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
        kKindCount = 3,
    };
    static constexpr int kSlotsPerKind = 2;

    SubModule() : ParticleSystemModule(false), subEmitters{} {}

    int32_t subEmitters[kKindCount][kSlotsPerKind];
};
