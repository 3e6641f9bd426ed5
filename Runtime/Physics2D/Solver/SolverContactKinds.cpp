/*
 * Gives each contact class its allocation, its destruction and its Evaluate. Memory comes from the
 * caller's block allocator, and each Evaluate casts the fixtures' shapes to their concrete types
 * and hands them to one collide routine. The chain classes first extract a single child edge and
 * then share the routines used for edges. All of this depends on the fixtures arriving in the
 * class's type order, which SolverContact::Create arranges.
 */
#include "Runtime/Physics2D/Solver/SolverContactKinds.h"

#include <new>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

// The allocator is given the size on Free as well as on Allocate, and both must name the same
// class, so each class has its own pair instead of sharing one in the base. The object is built by
// placement new and its destructor is called by hand, since a plain delete would not return the
// block to this allocator.
#define DEROZ_SOLVER_CONTACT_LIFETIME(ClassName)                                                                       \
    SolverContact* ClassName::Create(SolverFixture* fixtureA, const int32_t indexA, SolverFixture* fixtureB,           \
                                     const int32_t indexB, SolverBlockAllocator* allocator)                            \
    {                                                                                                                  \
        void* const memory = allocator->Allocate(sizeof(ClassName));                                                   \
        return new (memory) ClassName(fixtureA, indexA, fixtureB, indexB);                                             \
    }                                                                                                                  \
    void ClassName::Destroy(SolverContact* contact, SolverBlockAllocator* allocator)                                   \
    {                                                                                                                  \
        static_cast<ClassName*>(contact)->~ClassName();                                                                \
        allocator->Free(contact, sizeof(ClassName));                                                                   \
    }

// The registry takes the addresses of these functions, so a registered class without its line here
// fails to link.
DEROZ_SOLVER_CONTACT_LIFETIME(SolverCircleContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverPolygonAndCircleContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverPolygonContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverEdgeAndCircleContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverEdgeAndPolygonContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverChainAndCircleContact)
DEROZ_SOLVER_CONTACT_LIFETIME(SolverChainAndPolygonContact)

#undef DEROZ_SOLVER_CONTACT_LIFETIME

namespace
{
// The cast checks nothing at run time, so T must be the fixture's real shape type. That holds
// because the registry picks the class by GetType.
template <typename T>
const T* ShapeOf(const SolverFixture* fixture)
{
    return static_cast<const T*>(fixture->GetShape());
}
} // namespace

void SolverCircleContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                   const SolverTransform& transformB)
{
    SolverCollideCircles(manifold, ShapeOf<SolverCircleShape>(m_FixtureA), transformA,
                         ShapeOf<SolverCircleShape>(m_FixtureB), transformB);
}

// The polygon has to be fixture A; a pair given as circle and polygon was swapped before
// construction.
void SolverPolygonAndCircleContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                             const SolverTransform& transformB)
{
    SolverCollidePolygonAndCircle(manifold, ShapeOf<SolverPolygonShape>(m_FixtureA), transformA,
                                  ShapeOf<SolverCircleShape>(m_FixtureB), transformB);
}

// Equal types are never swapped, so A and B stay as they were passed to SolverContact::Create.
void SolverPolygonContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                    const SolverTransform& transformB)
{
    SolverCollidePolygons(manifold, ShapeOf<SolverPolygonShape>(m_FixtureA), transformA,
                          ShapeOf<SolverPolygonShape>(m_FixtureB), transformB);
}

// The edge comes straight from the fixture, so m_IndexA plays no part here, unlike in the chain
// classes.
void SolverEdgeAndCircleContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                          const SolverTransform& transformB)
{
    SolverCollideEdgeAndCircle(manifold, ShapeOf<SolverEdgeShape>(m_FixtureA), transformA,
                               ShapeOf<SolverCircleShape>(m_FixtureB), transformB);
}

void SolverEdgeAndPolygonContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                           const SolverTransform& transformB)
{
    SolverCollideEdgeAndPolygon(manifold, ShapeOf<SolverEdgeShape>(m_FixtureA), transformA,
                                ShapeOf<SolverPolygonShape>(m_FixtureB), transformB);
}

// m_IndexA selects the child, so a circle touching children 3 and 4 of a chain needs two contacts,
// one for each index.
void SolverChainAndCircleContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                           const SolverTransform& transformB)
{
    // The edge lives on the stack for this call only; the manifold holds values and no shape
    // pointer, so nothing in it refers to the edge afterwards.
    SolverEdgeShape edge;
    ShapeOf<SolverChainShape>(m_FixtureA)->GetChildEdge(&edge, m_IndexA);
    SolverCollideEdgeAndCircle(manifold, &edge, transformA, ShapeOf<SolverCircleShape>(m_FixtureB), transformB);
}

void SolverChainAndPolygonContact::Evaluate(SolverManifold* manifold, const SolverTransform& transformA,
                                            const SolverTransform& transformB)
{
    // The edge is paired with the chain's own transformA, so its vertices have to be in the
    // chain's local frame.
    SolverEdgeShape edge;
    ShapeOf<SolverChainShape>(m_FixtureA)->GetChildEdge(&edge, m_IndexA);
    SolverCollideEdgeAndPolygon(manifold, &edge, transformA, ShapeOf<SolverPolygonShape>(m_FixtureB), transformB);
}
