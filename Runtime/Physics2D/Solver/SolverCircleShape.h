/*
 * Declares a disc collision shape, held as a centre offset and the radius it shares with the other
 * shapes through SolverShape.
 */
#pragma once

#include "Runtime/Physics2D/Solver/SolverShape.h"

class SolverCircleShape : public SolverShape
{
public:
    SolverCircleShape();

    SolverShape* Clone(SolverBlockAllocator* allocator) const override;
    // A disc has no parts, so the queries that take a childIndex ignore it.
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const SolverTransform& transform, const SolverVec2& point) const override;
    bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, const SolverTransform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t childIndex) const override;
    void ComputeMass(SolverMassData* massData, float density) const override;

    // Centre in the shape's frame.
    SolverVec2 m_P;
};
