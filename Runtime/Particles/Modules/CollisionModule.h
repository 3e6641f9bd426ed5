#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

// Particle collision settings as the frame and the update scheduling read
// them: whether collisions run, against what, how often, and whether they
// are reported to scripts.
class CollisionModule : public ParticleSystemModule
{
public:
    enum Type : int32_t
    {
        kPlanes = 0,
        kWorld = 1,
    };

    CollisionModule() : ParticleSystemModule(false), type(kPlanes), quality(0), collisionMessages(false) {}

    // kPlanes or kWorld.
    int32_t type;
    // World collision: 0 high (every particle every frame), 1 medium (the
    // shared raycast budget), 2 low (the budget, one frame in five).
    int32_t quality;
    // Collision events are delivered as "OnParticleCollision" messages.
    bool collisionMessages;
};
