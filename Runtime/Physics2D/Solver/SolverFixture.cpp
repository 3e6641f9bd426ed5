#include "Runtime/Physics2D/Solver/SolverFixture.h"

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"

SolverFixture::SolverFixture()
    : m_MassData(), m_Density(0.0f), m_Next(nullptr), m_Body(nullptr), m_Shape(nullptr), m_Friction(0.0f),
      m_Restitution(0.0f), m_Proxies(nullptr), m_ProxyCount(0), m_Filter(), m_IsSensor(false), m_Owner(nullptr)
{
}

SolverShape::Type SolverFixture::GetType() const
{
    return m_Shape->GetType();
}

bool SolverFixture::TestPoint(const SolverVec2& point) const
{
    return m_Shape->TestPoint(m_Body->GetTransform(), point);
}

bool SolverFixture::RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input,
                            const int32_t childIndex) const
{
    return m_Shape->RayCast(output, input, m_Body->GetTransform(), childIndex);
}

void SolverFixture::Create(SolverBlockAllocator* allocator, SolverBody* body, const SolverFixtureDef* definition)
{
    m_Owner = definition->owner;
    m_Friction = definition->friction;
    m_Restitution = definition->restitution;
    m_Filter = definition->filter;
    m_IsSensor = definition->isSensor;
    m_Density = definition->density;
    m_Body = body;
    m_Next = nullptr;
    m_Shape = definition->shape->Clone(allocator);

    const int32_t childCount = m_Shape->GetChildCount();
    m_Proxies = static_cast<SolverFixtureProxy*>(
        allocator->Allocate(childCount * static_cast<int32_t>(sizeof(SolverFixtureProxy))));
    for (int32_t i = 0; i < childCount; ++i)
    {
        m_Proxies[i].fixture = nullptr;
        m_Proxies[i].proxyId = kSolverNullNode;
    }
    m_ProxyCount = 0;
    m_MassData = SolverMassData();
}

void SolverFixture::Destroy(SolverBlockAllocator* allocator)
{
    const int32_t childCount = m_Shape->GetChildCount();
    allocator->Free(m_Proxies, childCount * static_cast<int32_t>(sizeof(SolverFixtureProxy)));
    m_Proxies = nullptr;

    const SolverShape::Type type = m_Shape->GetType();
    m_Shape->~SolverShape();
    allocator->Free(m_Shape, SolverShape::GetSizeOfType(type));
    m_Shape = nullptr;
}

void SolverFixture::CreateProxies(SolverBroadPhase* broadPhase, const SolverTransform& transform)
{
    m_ProxyCount = m_Shape->GetChildCount();
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        SolverFixtureProxy* const proxy = m_Proxies + i;
        m_Shape->ComputeAABB(&proxy->aabb, transform, i);
        proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
        proxy->fixture = this;
        proxy->childIndex = i;
    }
}

void SolverFixture::DestroyProxies(SolverBroadPhase* broadPhase)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        broadPhase->DestroyProxy(m_Proxies[i].proxyId);
        m_Proxies[i].proxyId = kSolverNullNode;
    }
    m_ProxyCount = 0;
}

void SolverFixture::Synchronize(SolverBroadPhase* broadPhase, const SolverTransform& transform1,
                                const SolverTransform& transform2)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        SolverFixtureProxy* const proxy = m_Proxies + i;
        SolverAABB box1;
        SolverAABB box2;
        m_Shape->ComputeAABB(&box1, transform1, proxy->childIndex);
        m_Shape->ComputeAABB(&box2, transform2, proxy->childIndex);
        proxy->aabb.Combine(box1, box2);
        const SolverVec2 displacement = transform2.p - transform1.p;
        broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
    }
}

void SolverFixture::Refilter()
{
    if (m_Body == nullptr)
        return;

    for (SolverContactEdge* edge = m_Body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        SolverContact* const contact = edge->contact;
        if (contact->GetFixtureA() == this || contact->GetFixtureB() == this)
            contact->FlagForFiltering();
    }

    SolverWorld* const world = m_Body->GetWorld();
    if (world == nullptr)
        return;
    SolverBroadPhase* const broadPhase = &world->GetContactManager().m_BroadPhase;
    for (int32_t i = 0; i < m_ProxyCount; ++i)
        broadPhase->TouchProxy(m_Proxies[i].proxyId);
}
