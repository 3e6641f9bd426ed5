#include "Runtime/Physics2D/Solver/SolverWorld.h"

#include <new>

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

namespace
{
// Tree callbacks of the world's queries: proxies to fixtures.
struct WorldQueryWrapper
{
    bool QueryCallback(const int32_t proxyId)
    {
        const SolverFixtureProxy* const proxy =
            static_cast<const SolverFixtureProxy*>(broadPhase->GetUserData(proxyId));
        return callback->ReportFixture(proxy->fixture);
    }

    const SolverBroadPhase* broadPhase;
    SolverQueryCallback* callback;
};

struct WorldRayCastWrapper
{
    float RayCastCallback(const SolverRayCastInput& input, const int32_t proxyId)
    {
        const SolverFixtureProxy* const proxy =
            static_cast<const SolverFixtureProxy*>(broadPhase->GetUserData(proxyId));
        SolverFixture* const fixture = proxy->fixture;
        SolverRayCastOutput output;
        if (!fixture->RayCast(&output, input, proxy->childIndex))
            return input.maxFraction;
        const float fraction = output.fraction;
        const SolverVec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return callback->ReportFixture(fixture, point, output.normal, fraction);
    }

    const SolverBroadPhase* broadPhase;
    SolverRayCastCallback* callback;
};
} // namespace

SolverWorld::SolverWorld(const SolverVec2& gravity)
    : m_Flags(kClearForcesFlag), m_BodyList(nullptr), m_JointList(nullptr), m_BodyCount(0), m_JointCount(0),
      m_Gravity(gravity), m_InvDt0(0.0f)
{
    m_ContactManager.m_Allocator = &m_BlockAllocator;
}

SolverWorld::~SolverWorld()
{
    // The broad phase goes whole, so proxies are not removed one by one.
    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        for (SolverFixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        {
            fixture->m_ProxyCount = 0;
            fixture->Destroy(&m_BlockAllocator);
        }
    }
}

SolverBody* SolverWorld::CreateBody(const SolverBodyDef* definition)
{
    if (IsLocked() || definition == nullptr)
        return nullptr;

    void* const memory = m_BlockAllocator.Allocate(sizeof(SolverBody));
    SolverBody* const body = new (memory) SolverBody(definition, this);

    body->m_Prev = nullptr;
    body->m_Next = m_BodyList;
    if (m_BodyList != nullptr)
        m_BodyList->m_Prev = body;
    m_BodyList = body;
    ++m_BodyCount;
    return body;
}

void SolverWorld::DestroyBody(SolverBody* body)
{
    if (IsLocked() || body == nullptr || body->m_World != this)
        return;

    SolverContactEdge* edge = body->m_ContactList;
    while (edge != nullptr)
    {
        SolverContactEdge* const current = edge;
        edge = edge->next;
        m_ContactManager.Destroy(current->contact);
    }
    body->m_ContactList = nullptr;

    SolverFixture* fixture = body->m_FixtureList;
    while (fixture != nullptr)
    {
        SolverFixture* const current = fixture;
        fixture = fixture->m_Next;
        if (body->IsActive())
            current->DestroyProxies(&m_ContactManager.m_BroadPhase);
        current->Destroy(&m_BlockAllocator);
        current->~SolverFixture();
        m_BlockAllocator.Free(current, sizeof(SolverFixture));
        body->m_FixtureList = fixture;
        --body->m_FixtureCount;
    }
    body->m_FixtureList = nullptr;
    body->m_FixtureCount = 0;

    if (body->m_Prev != nullptr)
        body->m_Prev->m_Next = body->m_Next;
    if (body->m_Next != nullptr)
        body->m_Next->m_Prev = body->m_Prev;
    if (body == m_BodyList)
        m_BodyList = body->m_Next;
    --m_BodyCount;

    body->~SolverBody();
    m_BlockAllocator.Free(body, sizeof(SolverBody));
}

void SolverWorld::QueryAABB(SolverQueryCallback* callback, const SolverAABB& box) const
{
    if (callback == nullptr)
        return;
    // A box with a NaN bound has no defined overlap.
    if (std::isnan(box.lowerBound.x) || std::isnan(box.lowerBound.y) || std::isnan(box.upperBound.x) ||
        std::isnan(box.upperBound.y))
        return;
    WorldQueryWrapper wrapper{&m_ContactManager.m_BroadPhase, callback};
    m_ContactManager.m_BroadPhase.Query(&wrapper, box);
}

void SolverWorld::RayCast(SolverRayCastCallback* callback, const SolverVec2& point1, const SolverVec2& point2) const
{
    if (callback == nullptr || !point1.IsFinite() || !point2.IsFinite())
        return;
    WorldRayCastWrapper wrapper{&m_ContactManager.m_BroadPhase, callback};
    SolverRayCastInput input;
    input.p1 = point1;
    input.p2 = point2;
    input.maxFraction = 1.0f;
    m_ContactManager.m_BroadPhase.RayCast(&wrapper, input);
}
