#pragma once

#include "Runtime/Physics2D/Solver/SolverShape.h"

// A segment. The ghost vertices name its neighbours inside a chain so that a
// body sliding along the chain does not catch on inner vertices.
class SolverEdgeShape : public SolverShape
{
public:
    SolverEdgeShape();

    void Set(const SolverVec2& v1, const SolverVec2& v2);

    SolverShape* Clone(SolverBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const SolverTransform& transform, const SolverVec2& point) const override;
    bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, const SolverTransform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t childIndex) const override;
    void ComputeMass(SolverMassData* massData, float density) const override;

    SolverVec2 m_Vertex1;
    SolverVec2 m_Vertex2;
    SolverVec2 m_Vertex0;
    SolverVec2 m_Vertex3;
    bool m_HasVertex0;
    bool m_HasVertex3;
};
