#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Collision/CollisionVoxelCache.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class IPhysics2D;
class IRaycast;
class ParticleBuffer;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// The contact plane one particle found in a collision pass (n . p + d = 0, in
// simulation space).
struct CollisionResult
{
    static constexpr uint32_t kExact = 1u;

    // The collider hit: bits 1 to 31 of flags, signed.
    int32_t GetColliderInstanceID() const { return int32_t(flags) >> 1; }
    void SetCollider(const int32_t colliderInstanceID, const bool exact)
    {
        flags = (uint32_t(colliderInstanceID) << 1) | (exact ? kExact : 0u);
    }

    Vector3f normal;
    // FLT_MAX: no collision.
    float distance;
    // Bit 0: found by a cast without a cache, taken whatever the motion.
    uint32_t flags;
    // 0 for planes, -1 when nothing was found.
    int32_t bodyInstanceID;
};

// What one collision pass found, by particle index.
struct CollisionPassResult
{
    CollisionPassResult() : raycastCount(0), cachedCount(0), planeHitCount(0), results(MemoryLabel::TempJobAlloc) {}

    uint64_t raycastCount;
    uint64_t cachedCount;
    uint64_t planeHitCount;
    dynamic_array<CollisionResult> results;
};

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

    // Planes type, main thread, before the frame: the planes of the slots
    // whose transform is alive, packed in slot order, in world space, into
    // the state's colliderSnapshot.
    void BuildPlanes(ParticleRuntimeState& state) const;
    // At the start of the frame: the planes into simulation space when the
    // system simulates locally.
    void TransformPlanesToLocal(const ParticleSystemSettings& settings, ParticleRuntimeState& state) const;
    static void FreePlanes(ParticleRuntimeState& state);

    // The collision pass of one step of dt seconds over [fromIndex, count):
    // search, response, kills (with death sub-emitters), events.
    void Update(const ParticleSystemSettings& settings, ParticleRuntimeState& state, ParticleBuffer& particles,
                size_t fromIndex, float dt);

    // The first plane (in order) each particle's sphere touches.
    void FindPlaneCollisions(const ParticleRuntimeState& state, const ParticleBuffer& particles, size_t fromIndex,
                             CollisionPassResult& pass) const;
    // Sphere casts through the given service (exactly one of the two), within
    // the state's frame budget with a cache at quality above 0; the rest from
    // the cache. Moves the state's budget and next cast index on.
    void FindWorldCollisions(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                             const ParticleBuffer& particles, const IRaycast* raycast, IPhysics2D* physics2D,
                             size_t fromIndex, float dt, CollisionPassResult& pass);
    // Cache look-ups of [first, end); the number found.
    size_t LookupCachedCollisions(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                                  const ParticleBuffer& particles, size_t first, size_t end, float dt,
                                  CollisionPassResult& pass) const;
    void ApplyCollisions(const ParticleSystemSettings& settings, ParticleRuntimeState& state, ParticleBuffer& particles,
                         size_t fromIndex, float dt, CollisionPassResult& pass);
    // Bounce, dampen and lifetime loss of particle index at the contact,
    // collision sub-emitters, and the event.
    void CollisionResponse(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                           ParticleBuffer& particles, size_t index, const Vector3f& contact, const Vector3f& normal,
                           int32_t colliderInstanceID, int32_t bodyInstanceID);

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
    // Planes found by earlier casts at quality above 0, by voxel and
    // direction; lives and is copied with the module, never cleared.
    CollisionVoxelCache cache;
};
