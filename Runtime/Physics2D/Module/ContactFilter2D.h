#pragma once

#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

// The world's contact filter: two fixtures may touch unless neither body is
// dynamic and neither fixture is a trigger, either collider is disabled, or
// the layer collision matrix separates their GameObjects' layers. The
// solver's own category, mask and group bits play no part.
class ContactFilter2D final : public SolverContactFilter
{
public:
    bool ShouldCollide(SolverFixture* fixtureA, SolverFixture* fixtureB) override;
};
