#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

// One particle's sphere cast: from the particle's position at the start of
// its step to the end of the cast.
struct ParticleRayQuery
{
    // The particle, relative to the first particle of the batch.
    uint32_t index;
    Vector3f from;
    Vector3f to;
    float radius;
};

// The nearest collider a query's sphere met.
struct ParticleRayHit
{
    // The query's index in the batch.
    uint32_t queryIndex;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    // The collider's rigid body, else the collider.
    int32_t bodyInstanceID;
};

// The 3D physics module's raycast service, reached through GetIRaycast; null
// in builds without 3D physics.
class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // Sweeps each query's sphere (segments of at most 1e-6 are skipped) against
    // at most maxCollisionShapes colliders of the layer mask around the batch
    // (dynamic ones only when asked) and writes at most one hit per query, the
    // nearest, never more than hitCapacity. Nothing when maxCollisionShapes <= 0.
    // Returns the number of hits written. Called from particle jobs at once;
    // the scene does not change meanwhile.
    virtual size_t BatchIntersectParticles(const ParticleRayQuery* queries, size_t queryCount, ParticleRayHit* hits,
                                           size_t hitCapacity, uint32_t layerMask, bool collidesWithDynamic,
                                           int32_t maxCollisionShapes, int32_t reserved,
                                           bool interiorCollisions) const = 0;
};
