#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IRaycast.h"

// The 3D ray queries: which shapes a query may hit (CastFilter), the
// candidate collection of batch casts (CollectBroadphaseTerrain), the
// collection of all hits (RaycastCallback) and the IRaycast service over the
// main kit scene (PhysXRaycast).

// Pre-filter: not the ignored actor, not a trigger unless triggers are hit,
// not a pair the colliders ignore, and a layer in the mask. Post-filter: a
// hit at distance 0 (a ray starting inside the shape) does not count.
class CastFilter : public PhysicsKit::QueryFilterCallback
{
public:
    CastFilter(PhysicsKit::QueryHitType hitType, uint32_t layerMask, bool hitTriggers,
               const PhysicsKit::RigidActor* ignoredActor = nullptr)
        : m_HitType(hitType), m_IgnoredActor(ignoredActor), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData& queryData, const PhysicsKit::Shape& shape,
                                       const PhysicsKit::RigidActor& actor) override;
    PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData& queryData,
                                        const PhysicsKit::RaycastHit& hit) override;

private:
    PhysicsKit::QueryHitType m_HitType;
    const PhysicsKit::RigidActor* m_IgnoredActor;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

struct CastCandidate
{
    const PhysicsKit::RigidActor* actor;
    const PhysicsKit::Shape* shape;
    int32_t unused;
};

// Collects the shapes the base filter accepts into the caller's array (up to
// its capacity; height fields apart) and hits none of them.
class CollectBroadphaseTerrain final : public CastFilter
{
public:
    CollectBroadphaseTerrain(uint32_t layerMask, bool hitTriggers, CastCandidate* candidates, uint32_t capacity);
    PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData& queryData, const PhysicsKit::Shape& shape,
                                       const PhysicsKit::RigidActor& actor) override;

    uint32_t GetCount() const { return m_Count; }
    const dynamic_array<CastCandidate>& GetTerrain() const { return m_Terrain; }

private:
    CastCandidate* m_Candidates;
    uint32_t m_Capacity;
    uint32_t m_Count = 0;
    dynamic_array<CastCandidate> m_Terrain;
};

// Appends every touch to the result vector, batch by batch.
class RaycastCallback final : public PhysicsKit::RaycastHitCallback
{
public:
    RaycastCallback(PhysicsKit::RaycastHit* touchBuffer, uint32_t touchCapacity, dynamic_array<RaycastHit>& results)
        : RaycastHitCallback(touchBuffer, touchCapacity), m_Results(results)
    {
    }
    bool ProcessTouches(const PhysicsKit::RaycastHit* buffer, uint32_t count) override;

private:
    dynamic_array<RaycastHit>& m_Results;
};

// The kit's hit as scripts see it: the shape's collider, the source mesh's
// triangle on a triangle mesh, else face -1.
RaycastHit ConvertRaycastHit(const PhysicsKit::RaycastHit& hit);
// Whether a query with the interaction hits triggers.
bool QueryHitsTriggers(int32_t queryTriggerInteraction);

class PhysXRaycast final : public IRaycast
{
public:
    size_t BatchIntersect(const ParticleRayQuery* queries, size_t queryCount, ParticleRayHit* hits, size_t hitCapacity,
                          uint32_t layerMask, bool includeDynamic, int32_t maxCollisionShapes,
                          int32_t queryTriggerInteraction, bool zeroDistanceHits) const override;
    bool Raycast(const Ray& ray, uint32_t layerMask, int32_t queryTriggerInteraction, RaycastHit& hit,
                 float maxDistance) const override;
    void RaycastAll(const Ray& ray, uint32_t layerMask, int32_t queryTriggerInteraction,
                    dynamic_array<RaycastHit>& hits, float maxDistance) const override;
    Deroz::GameObject* GetHitGameObject(const RaycastHit& hit) const override;
};
