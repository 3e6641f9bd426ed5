#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverCollision.h"

class SolverBlockAllocator;
class SolverBody;
class SolverContact;
class SolverContactListener;
class SolverFixture;

// A contact's entry in one body's contact list.
struct SolverContactEdge
{
    SolverBody* other;
    SolverContact* contact;
    SolverContactEdge* prev;
    SolverContactEdge* next;
};

// The manifold and touching state of one pair of fixture children whose fat
// boxes overlap. Fixture A always has the contact class's first shape type.
class SolverContact
{
public:
    enum Flags : uint32_t
    {
        kIslandFlag = 0x1,
        kTouchingFlag = 0x2,
        kEnabledFlag = 0x4,
        kFilterFlag = 0x8,
        kTOIFlag = 0x20,
        // Either fixture is a sensor (fixed when the contact is made).
        kSensorFlag = 0x40
    };

    // Computes the manifold at the given transforms.
    virtual void Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                          const SolverTransform& transformB) = 0;
    virtual ~SolverContact() = default;

    // Null for a shape pair without a contact routine (edge or chain against
    // edge or chain).
    static SolverContact* Create(SolverFixture* fixtureA, int32_t indexA, SolverFixture* fixtureB, int32_t indexB,
                                 SolverBlockAllocator* allocator);
    static void Destroy(SolverContact* contact, SolverBlockAllocator* allocator);

    // Recomputes the manifold or sensor overlap and reports begin, end and
    // pre-solve events to the listener (null allowed).
    void Update(SolverContactListener* listener);
    // The contact is filtered again at the next collide phase.
    void FlagForFiltering() { m_Flags |= kFilterFlag; }

    bool IsTouching() const { return (m_Flags & kTouchingFlag) != 0; }
    bool IsEnabled() const { return (m_Flags & kEnabledFlag) != 0; }
    bool IsSensor() const { return (m_Flags & kSensorFlag) != 0; }
    void SetEnabled(const bool flag)
    {
        if (flag)
            m_Flags |= kEnabledFlag;
        else
            m_Flags &= ~static_cast<uint32_t>(kEnabledFlag);
    }
    uint32_t GetFlags() const { return m_Flags; }
    SolverManifold* GetManifold() { return &m_Manifold; }
    const SolverManifold* GetManifold() const { return &m_Manifold; }
    void GetWorldManifold(SolverWorldManifold* worldManifold) const;
    SolverFixture* GetFixtureA() const { return m_FixtureA; }
    SolverFixture* GetFixtureB() const { return m_FixtureB; }
    int32_t GetChildIndexA() const { return m_IndexA; }
    int32_t GetChildIndexB() const { return m_IndexB; }
    SolverContact* GetNext() const { return m_Next; }
    float GetFriction() const { return m_Friction; }
    float GetRestitution() const { return m_Restitution; }

    uint32_t m_Flags;
    SolverContact* m_Prev;
    SolverContact* m_Next;
    SolverContactEdge m_NodeA;
    SolverContactEdge m_NodeB;
    SolverFixture* m_FixtureA;
    SolverFixture* m_FixtureB;
    int32_t m_IndexA;
    int32_t m_IndexB;
    SolverManifold m_Manifold;
    int32_t m_ToiCount;
    float m_Toi;
    float m_Friction;
    float m_Restitution;

protected:
    SolverContact(SolverFixture* fixtureA, int32_t indexA, SolverFixture* fixtureB, int32_t indexB);
    SolverContact(const SolverContact&) = delete;
    SolverContact& operator=(const SolverContact&) = delete;
};
