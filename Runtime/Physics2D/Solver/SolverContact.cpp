/*
 * Creates, updates and destroys contacts between pairs of fixture children. A table built at
 * compile time and indexed by two shape types picks the concrete class and tells whether the
 * fixtures must be swapped to suit it. Update runs the class's Evaluate, or a plain overlap test
 * for sensors, carries impulses over from the previous manifold, stores the touching flag and then
 * tells the listener. Destroy finds its function in the same table through the fixtures' types, so
 * those types must not change while the contact lives.
 */
#include "Runtime/Physics2D/Solver/SolverContact.h"

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContactKinds.h"
#include "Runtime/Physics2D/Solver/SolverDistance.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverShape.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

namespace
{
using ContactCreateFunction = SolverContact* (*)(SolverFixture*, int32_t, SolverFixture*, int32_t,
                                                 SolverBlockAllocator*);
using ContactDestroyFunction = void (*)(SolverContact*, SolverBlockAllocator*);

struct ContactRegister
{
    ContactCreateFunction create;
    ContactDestroyFunction destroy;
    // True when the index order is the class's own A and B order; false tells Create to swap the
    // fixtures.
    bool primary;
};

using ContactRegistry = ContactRegister[SolverShape::kTypeCount][SolverShape::kTypeCount];

struct ContactRegistryTable
{
    ContactRegistry entries;

    // For polygon and circle, [kPolygon][kCircle] is primary and [kCircle][kPolygon] is not, with
    // the same functions in both. Equal types are written once, since a second write would replace
    // true with false.
    constexpr void Add(const ContactCreateFunction create, const ContactDestroyFunction destroy,
                       const SolverShape::Type typeA, const SolverShape::Type typeB)
    {
        entries[typeA][typeB] = ContactRegister{create, destroy, true};
        if (typeA != typeB)
            entries[typeB][typeA] = ContactRegister{create, destroy, false};
    }
};

// Each class at (its shape type A, its shape type B) as primary and, when the
// types differ, at the reversed pair; edge and chain pairs have no entry.
constexpr ContactRegistryTable BuildContactRegistry()
{
    // Value initialisation leaves null pointers in the pairs not added below, and Create relies on
    // that to refuse them.
    ContactRegistryTable table{};
    table.Add(&SolverCircleContact::Create, &SolverCircleContact::Destroy, SolverShape::kCircle, SolverShape::kCircle);
    table.Add(&SolverPolygonAndCircleContact::Create, &SolverPolygonAndCircleContact::Destroy, SolverShape::kPolygon,
              SolverShape::kCircle);
    table.Add(&SolverPolygonContact::Create, &SolverPolygonContact::Destroy, SolverShape::kPolygon,
              SolverShape::kPolygon);
    table.Add(&SolverEdgeAndCircleContact::Create, &SolverEdgeAndCircleContact::Destroy, SolverShape::kEdge,
              SolverShape::kCircle);
    table.Add(&SolverEdgeAndPolygonContact::Create, &SolverEdgeAndPolygonContact::Destroy, SolverShape::kEdge,
              SolverShape::kPolygon);
    table.Add(&SolverChainAndCircleContact::Create, &SolverChainAndCircleContact::Destroy, SolverShape::kChain,
              SolverShape::kCircle);
    table.Add(&SolverChainAndPolygonContact::Create, &SolverChainAndPolygonContact::Destroy, SolverShape::kChain,
              SolverShape::kPolygon);
    return table;
}

constexpr ContactRegistryTable kContactRegistry = BuildContactRegistry();

// Guards the table index: a negative type or kTypeCount itself is refused before the lookup.
bool IsValidType(const SolverShape::Type type)
{
    return type >= 0 && type < SolverShape::kTypeCount;
}

// Geometric mean: 0.2 and 0.8 give 0.4, and a zero on either side gives zero.
float MixFriction(const float friction1, const float friction2)
{
    return std::sqrt(friction1 * friction2);
}

// The larger value wins, so 0 against 0.6 gives 0.6.
float MixRestitution(const float restitution1, const float restitution2)
{
    return restitution1 > restitution2 ? restitution1 : restitution2;
}
} // namespace

// Friction and restitution are mixed once, here; Update does not read them from the fixtures
// again.
SolverContact::SolverContact(SolverFixture* fixtureA, const int32_t indexA, SolverFixture* fixtureB,
                             const int32_t indexB)
    : m_Flags(kEnabledFlag), m_Prev(nullptr), m_Next(nullptr), m_NodeA(), m_NodeB(), m_FixtureA(fixtureA),
      m_FixtureB(fixtureB), m_IndexA(indexA), m_IndexB(indexB), m_Manifold(), m_ToiCount(0), m_Toi(0.0f),
      m_Friction(MixFriction(fixtureA->GetFriction(), fixtureB->GetFriction())),
      m_Restitution(MixRestitution(fixtureA->GetRestitution(), fixtureB->GetRestitution()))
{
    m_Manifold.pointCount = 0;
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        m_Flags |= kSensorFlag;
}

SolverContact* SolverContact::Create(SolverFixture* fixtureA, const int32_t indexA, SolverFixture* fixtureB,
                                     const int32_t indexB, SolverBlockAllocator* allocator)
{
    const SolverShape::Type typeA = fixtureA->GetType();
    const SolverShape::Type typeB = fixtureB->GetType();
    if (!IsValidType(typeA) || !IsValidType(typeB))
        return nullptr;

    const ContactRegister& entry = kContactRegistry.entries[typeA][typeB];
    if (entry.create == nullptr)
        return nullptr;
    if (entry.primary)
        return entry.create(fixtureA, indexA, fixtureB, indexB, allocator);
    // Each child index moves with its fixture. The contact's fixture A is then the caller's
    // fixtureB, so the order must be read from the contact afterwards.
    return entry.create(fixtureB, indexB, fixtureA, indexA, allocator);
}

// Reads both fixtures and their bodies, so they must still exist. It reports no EndContact and
// leaves the contact's list links alone.
void SolverContact::Destroy(SolverContact* contact, SolverBlockAllocator* allocator)
{
    SolverFixture* const fixtureA = contact->m_FixtureA;
    SolverFixture* const fixtureB = contact->m_FixtureB;
    // Losing a contact with points can take away what a body rests on, so both bodies are woken; a
    // sensor supports nothing.
    if (contact->m_Manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        fixtureA->GetBody()->SetAwake(true);
        fixtureB->GetBody()->SetAwake(true);
    }

    const SolverShape::Type typeA = fixtureA->GetType();
    const SolverShape::Type typeB = fixtureB->GetType();
    kContactRegistry.entries[typeA][typeB].destroy(contact, allocator);
}

void SolverContact::GetWorldManifold(SolverWorldManifold* worldManifold) const
{
    const SolverBody* const bodyA = m_FixtureA->GetBody();
    const SolverBody* const bodyB = m_FixtureB->GetBody();
    worldManifold->Initialize(&m_Manifold, bodyA->GetTransform(), m_FixtureA->GetShape()->GetRadius(),
                              bodyB->GetTransform(), m_FixtureB->GetShape()->GetRadius());
}

void SolverContact::Update(SolverContactListener* listener)
{
    // A full copy, because Evaluate writes over m_Manifold while impulse matching and PreSolve
    // still need the previous points.
    const SolverManifold oldManifold = m_Manifold;
    // Switches the contact on again, so a SetEnabled(false) made in PreSolve holds only until the
    // next Update.
    m_Flags |= kEnabledFlag;

    const bool wasTouching = (m_Flags & kTouchingFlag) != 0;
    const bool sensor = IsSensor();

    SolverBody* const bodyA = m_FixtureA->GetBody();
    SolverBody* const bodyB = m_FixtureB->GetBody();
    const SolverTransform& transformA = bodyA->GetTransform();
    const SolverTransform& transformB = bodyB->GetTransform();
    // A pose that is not finite touches nothing.
    const bool finitePoses = transformA.IsFinite() && transformB.IsFinite();

    bool touching;
    if (sensor)
    {
        touching = finitePoses && SolverTestOverlap(m_FixtureA->GetShape(), m_IndexA, m_FixtureB->GetShape(), m_IndexB,
                                                    transformA, transformB);
        // Sensors never have points.
        m_Manifold.pointCount = 0;
    }
    else
    {
        Evaluate(&m_Manifold, transformA, transformB);
        // Dropping the points before touching is derived makes a bad pose or result end the
        // contact just as a separation would.
        if (!finitePoses || !m_Manifold.IsFinite())
            m_Manifold.pointCount = 0;
        touching = m_Manifold.pointCount > 0;

        // Warm starting: a point keeps the impulses of the old point with the
        // same feature key.
        for (int32_t i = 0; i < m_Manifold.pointCount; ++i)
        {
            SolverManifoldPoint* const point = m_Manifold.points + i;
            point->normalImpulse = 0.0f;
            point->tangentImpulse = 0.0f;
            // With old keys 5 and 9 and new keys 9 and 12, the first new point takes the impulses
            // of the second old one, and the other starts from zero.
            for (int32_t j = 0; j < oldManifold.pointCount; ++j)
            {
                const SolverManifoldPoint* const oldPoint = oldManifold.points + j;
                if (oldPoint->id.key == point->id.key)
                {
                    point->normalImpulse = oldPoint->normalImpulse;
                    point->tangentImpulse = oldPoint->tangentImpulse;
                    break;
                }
            }
        }

        // Only a change of state wakes the bodies, so a steady contact does not keep them from
        // sleeping. Sensor contacts do not reach this test.
        if (touching != wasTouching)
        {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }

    if (touching)
        m_Flags |= kTouchingFlag;
    else
        m_Flags &= ~static_cast<uint32_t>(kTouchingFlag);

    // The flag is already stored, so a listener that calls IsTouching sees the new state.
    if (listener == nullptr)
        return;
    if (!wasTouching && touching)
        listener->BeginContact(this);
    if (wasTouching && !touching)
        listener->EndContact(this);
    // Sent on each update while touching, including the first, where the old manifold has no
    // points. It is a local copy, so the pointer is good only during the call.
    if (!sensor && touching)
        listener->PreSolve(this, &oldManifold);
}
