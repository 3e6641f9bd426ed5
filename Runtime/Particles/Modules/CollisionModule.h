#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemSettings;

// Particle collisions with up to six planes or with the scene's colliders:
// how particles bounce, lose speed and life, and whether collisions are
// reported to scripts.
class CollisionModule : public ParticleSystemModule
{
public:
    enum Type : int32_t
    {
        kPlanes = 0,
        kWorld = 1,
    };
    enum Mode : int32_t
    {
        // Casts through the 3D raycast service.
        kMode3D = 0,
        // Casts through the 2D physics world.
        kMode2D = 1,
    };
    static constexpr int kMaxPlanes = 6;

    CollisionModule();

    // dampen and energyLossOnCollision constants into [0, 1], bounce into
    // [0, 2], radiusScale at least 0.01; fast forms rebuilt.
    void Validate();
    // With the settings' seed, or an automatic one for 0.
    void SeedRandom(const ParticleSystemSettings& settings);

    // Version 2; data of version 1 kept dampen, bounce and the lifetime loss
    // as plain floats.
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // kPlanes or kWorld.
    int32_t type;
    // World: kMode3D or kMode2D.
    int32_t collisionMode;
    // Fraction of speed lost at a collision.
    MinMaxCurve dampen;
    // Factor on the velocity along the normal.
    MinMaxCurve bounce;
    // Fraction of the lifetime a collision takes.
    MinMaxCurve energyLossOnCollision;
    float minKillSpeed;
    // Collision radius = size x 0.5 x radiusScale.
    float radiusScale;
    bool collidesWithDynamic;
    bool interiorCollisions;
    int32_t maxCollisionShapes;
    // Layer mask of the colliders cast against.
    uint32_t collidesWith;
    // World collision: 0 high (every particle every frame), 1 medium (the
    // shared raycast budget), 2 low (the budget, one frame in five).
    int32_t quality;
    // Cell size of the collision cache.
    float voxelSize;
    // Collision events are delivered as "OnParticleCollision" messages.
    bool collisionMessages;
    // Plane transforms by instance ID, 0 = empty.
    int32_t planes[kMaxPlanes];
    // Draws for bounce, lifetime loss and dampen.
    Xorshift128 random;
};
