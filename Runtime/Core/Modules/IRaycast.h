#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Object;
namespace Deroz
{
class GameObject;
}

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

// One hit of a 3D ray, laid out as scripts read it: the collider slot holds
// the native collider (its managed wrapper once it reaches a script).
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The source mesh's triangle on a mesh collider, else -1.
    int32_t faceIndex;
    float distance;
    Vector2f textureCoord;
    Object* collider;
};

// How a query treats trigger colliders: 0 as the physics settings say, 1
// never hit them, 2 hit them.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// The 3D physics module's raycast service, reached through GetIRaycast; null
// in builds without 3D physics.
class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // Casts each query's segment (segments of at most 1e-6 are skipped; the
    // radius is not read) against at most maxCollisionShapes colliders of the
    // layer mask around the batch (dynamic ones only when asked) and writes at
    // most one hit per query, the nearest, never more than hitCapacity.
    // Nothing when maxCollisionShapes < 1. With zeroDistanceHits a hit at the
    // segment's start counts. Returns the number of hits written. Called from
    // particle jobs at once; the scene does not change meanwhile.
    virtual size_t BatchIntersect(const ParticleRayQuery* queries, size_t queryCount, ParticleRayHit* hits,
                                  size_t hitCapacity, uint32_t layerMask, bool includeDynamic,
                                  int32_t maxCollisionShapes, int32_t queryTriggerInteraction,
                                  bool zeroDistanceHits) const = 0;
    // The nearest collider of the layer mask along the ray; false (hit
    // untouched) when none is within maxDistance. Main thread.
    virtual bool Raycast(const Ray& ray, uint32_t layerMask, int32_t queryTriggerInteraction, RaycastHit& hit,
                         float maxDistance) const = 0;
    // Every collider along the ray, appended in the order the kit found them.
    virtual void RaycastAll(const Ray& ray, uint32_t layerMask, int32_t queryTriggerInteraction,
                            dynamic_array<RaycastHit>& hits, float maxDistance) const = 0;
    // The game object of the hit collider's body, else of the collider; null
    // without a collider.
    virtual Deroz::GameObject* GetHitGameObject(const RaycastHit& hit) const = 0;
};
