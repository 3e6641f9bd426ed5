#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverShape.h"

class Collider2D;
class SolverBlockAllocator;
class SolverBody;
class SolverBroadPhase;
class SolverFixture;
class SolverShape;

// Collision filtering of a fixture.
struct SolverFilter
{
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

// A fixture's broad-phase entry for one shape child.
struct SolverFixtureProxy
{
    SolverAABB aabb;
    SolverFixture* fixture;
    int32_t childIndex;
    int32_t proxyId;
};

struct SolverFixtureDef
{
    const SolverShape* shape = nullptr;
    Collider2D* owner = nullptr;
    float friction = 0.0f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    SolverFilter filter;
};

// Attaches one shape to a body with its material, filter and sensor flag, and
// keeps one broad-phase proxy per shape child while the body is active.
class SolverFixture
{
public:
    SolverFixture();

    SolverShape* GetShape() const { return m_Shape; }
    SolverShape::Type GetType() const;
    SolverBody* GetBody() const { return m_Body; }
    SolverFixture* GetNext() const { return m_Next; }
    Collider2D* GetOwner() const { return m_Owner; }
    bool IsSensor() const { return m_IsSensor; }
    float GetDensity() const { return m_Density; }
    float GetFriction() const { return m_Friction; }
    float GetRestitution() const { return m_Restitution; }
    const SolverFilter& GetFilterData() const { return m_Filter; }
    void SetFilterData(const SolverFilter& filter) { m_Filter = filter; }
    int32_t GetProxyCount() const { return m_ProxyCount; }
    const SolverFixtureProxy& GetProxy(const int32_t index) const { return m_Proxies[index]; }
    // Mass data and area as the body's last mass reset computed them.
    const SolverMassData& GetMassData() const { return m_MassData; }

    bool TestPoint(const SolverVec2& point) const;
    bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, int32_t childIndex) const;

    // Flags the fixture's contacts for filtering and pairs its proxies again.
    void Refilter();

    // Life cycle, driven by the body.
    void Create(SolverBlockAllocator* allocator, SolverBody* body, const SolverFixtureDef* definition);
    void Destroy(SolverBlockAllocator* allocator);
    void CreateProxies(SolverBroadPhase* broadPhase, const SolverTransform& transform);
    void DestroyProxies(SolverBroadPhase* broadPhase);
    // Each proxy box becomes the union of the child's boxes under both
    // transforms, moved with the displacement between them.
    void Synchronize(SolverBroadPhase* broadPhase, const SolverTransform& transform1,
                     const SolverTransform& transform2);

    SolverMassData m_MassData; // area included
    float m_Density;
    SolverFixture* m_Next;
    SolverBody* m_Body;
    SolverShape* m_Shape;
    float m_Friction;
    float m_Restitution;
    SolverFixtureProxy* m_Proxies;
    int32_t m_ProxyCount;
    SolverFilter m_Filter;
    bool m_IsSensor;
    Collider2D* m_Owner;
};
