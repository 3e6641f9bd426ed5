/*
 * Stamps out final subclasses of SolverContact, one for each supported shape pairing, so that the
 * base can drive them through the virtual Evaluate. They add no data members; fixtures and child
 * indices live in the base. Create and Destroy are static, so their addresses fit the registry's
 * plain function pointers.
 */
#pragma once

#include "Runtime/Physics2D/Solver/SolverContact.h"

// The seven contact classes; they differ only in their contact routine.
// Each has Create/Destroy functions for the contact registry.

#define DEROZ_SOLVER_CONTACT_KIND(ClassName)                                                                           \
    class ClassName final : public SolverContact                                                                       \
    {                                                                                                                  \
    public:                                                                                                            \
        ClassName(SolverFixture* fixtureA, int32_t indexA, SolverFixture* fixtureB, int32_t indexB)                    \
            : SolverContact(fixtureA, indexA, fixtureB, indexB)                                                        \
        {                                                                                                              \
        }                                                                                                              \
        void Evaluate(SolverManifold* manifold, const SolverTransform& transformA,                                     \
                      const SolverTransform& transformB) override;                                                     \
        static SolverContact* Create(SolverFixture* fixtureA, int32_t indexA, SolverFixture* fixtureB, int32_t indexB, \
                                     SolverBlockAllocator* allocator);                                                 \
        static void Destroy(SolverContact* contact, SolverBlockAllocator* allocator);                                  \
    };

// A new kind needs a line here, a lifetime line and an Evaluate in SolverContactKinds.cpp, and an
// Add call in BuildContactRegistry whose type order matches the casts in Evaluate. Without the Add
// call, SolverContact::Create returns null for the pair.
DEROZ_SOLVER_CONTACT_KIND(SolverCircleContact)
DEROZ_SOLVER_CONTACT_KIND(SolverPolygonAndCircleContact)
DEROZ_SOLVER_CONTACT_KIND(SolverPolygonContact)
DEROZ_SOLVER_CONTACT_KIND(SolverEdgeAndCircleContact)
DEROZ_SOLVER_CONTACT_KIND(SolverEdgeAndPolygonContact)
DEROZ_SOLVER_CONTACT_KIND(SolverChainAndCircleContact)
DEROZ_SOLVER_CONTACT_KIND(SolverChainAndPolygonContact)

#undef DEROZ_SOLVER_CONTACT_KIND
