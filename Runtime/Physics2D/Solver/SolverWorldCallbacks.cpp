/*
 * Supplies the stock rule for which fixtures may touch, and the shared listener and filter objects
 * handed out as defaults.
 */
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

#include "Runtime/Physics2D/Solver/SolverFixture.h"

bool SolverContactFilter::ShouldCollide(SolverFixture* fixtureA, SolverFixture* fixtureB)
{
    const SolverFilter& filterA = fixtureA->GetFilterData();
    const SolverFilter& filterB = fixtureB->GetFilterData();
    // An equal, non-zero group decides alone, whatever the masks say: 3 and 3 collide, -3 and -3
    // do not.
    if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0)
        return filterA.groupIndex > 0;
    return (filterA.maskBits & filterB.categoryBits) != 0 && (filterA.categoryBits & filterB.maskBits) != 0;
}

SolverContactListener* GetDefaultSolverContactListener()
{
    static SolverContactListener s_Listener;
    return &s_Listener;
}

SolverContactFilter* GetDefaultSolverContactFilter()
{
    static SolverContactFilter s_Filter;
    return &s_Filter;
}
