#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class SolverContact;
class SolverFixture;
struct SolverManifold;

// Impulses the solver applied at a contact's points.
struct SolverContactImpulse
{
    int32_t count;
    float normalImpulses[kSolverMaxManifoldPoints];
    float tangentImpulses[kSolverMaxManifoldPoints];
};

// Contact events. Called inside the world's step (the world is locked).
class SolverContactListener
{
public:
    virtual ~SolverContactListener() = default;
    virtual void BeginContact(SolverContact* contact) { (void)contact; }
    virtual void EndContact(SolverContact* contact) { (void)contact; }
    // May clear the contact's enabled flag to keep it out of this step.
    virtual void PreSolve(SolverContact* contact, const SolverManifold* oldManifold)
    {
        (void)contact;
        (void)oldManifold;
    }
    virtual void PostSolve(SolverContact* contact, const SolverContactImpulse* impulse)
    {
        (void)contact;
        (void)impulse;
    }
};

// Decides whether two fixtures may get a contact. The default answers by
// group index, then by category and mask bits.
class SolverContactFilter
{
public:
    virtual ~SolverContactFilter() = default;
    virtual bool ShouldCollide(SolverFixture* fixtureA, SolverFixture* fixtureB);
};

class SolverQueryCallback
{
public:
    virtual ~SolverQueryCallback() = default;
    // False ends the query.
    virtual bool ReportFixture(SolverFixture* fixture) = 0;
};

class SolverRayCastCallback
{
public:
    virtual ~SolverRayCastCallback() = default;
    // 0 ends the cast, a positive fraction clips the ray there, a negative
    // answer ignores the fixture.
    virtual float ReportFixture(SolverFixture* fixture, const SolverVec2& point, const SolverVec2& normal,
                                float fraction) = 0;
};

// The process-wide defaults every new contact manager starts with.
SolverContactListener* GetDefaultSolverContactListener();
SolverContactFilter* GetDefaultSolverContactFilter();
