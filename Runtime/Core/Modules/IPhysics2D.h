#pragma once

#include <cstddef>
#include <cstdint>

struct ContactRecord2D;
struct RaycastHit2D;
struct Vector3f;
namespace Deroz
{
class GameObject;
} // namespace Deroz
namespace System
{
class Object;
} // namespace System

// A particle's collision test against the 2D world: a circle swept from start
// to end (only x and y are cast).
struct ParticleCollisionRay
{
    int32_t tag;
    float start[3];
    float end[3];
    float radius;
};

// The first collider a particle's ray met.
struct ParticleCollisionHit
{
    int32_t tag;
    float position[3];
    // z is always 0.
    float normal[3];
    int32_t colliderInstanceID;
    // The collider's attached rigid body, else the collider.
    int32_t bodyInstanceID;
};

// The 2D physics module's interface, reached through GetIPhysics2D. The
// player loop's 2D hooks call it; a build without the module leaves the slot
// null and skips 2D physics.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // One fixed step: steps the world and writes the poses back.
    virtual void Simulate() = 0;
    // Once per frame after the fixed steps: moves the transforms of
    // interpolated and extrapolated rigid bodies.
    virtual void Interpolate() = 0;
    // The managed Collision2D a script's collision message receives for the
    // record (seen from the record's side flag); null without the managed
    // class.
    virtual System::Object* CreateCollision2DObject(const ContactRecord2D& record) = 0;
    // Whether a 3D ray (unit direction) meets a 2D collider within distance
    // on the layers; hit receives the first (the 2D queries' camera ray).
    virtual bool GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                    int32_t layerMask, RaycastHit2D& hit) = 0;
    // The GameObject of the hit collider's attached rigid body, else of the
    // collider; null without a collider.
    virtual Deroz::GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    // GetHitGameObject of GetRayIntersection's hit; null without one (the
    // camera's mouse-event ray, for callers that do not hold the hit record).
    virtual Deroz::GameObject* GetRayIntersectionGameObject(const Vector3f& origin, const Vector3f& direction,
                                                            float distance, int32_t layerMask) = 0;
    // Sweeps each ray's circle through the 2D world: see CircleCastBatch of
    // the 2D queries. Returns the number of results written.
    virtual int CircleCastBatch(const ParticleCollisionRay* rays, size_t rayCount, ParticleCollisionHit* results,
                                size_t capacity, int32_t layerMask, int limit) = 0;
};
