#pragma once

#include "Runtime/Physics2D/Solver/SolverShape.h"

class SolverEdgeShape;

// A polyline of n vertices with n - 1 children, child i being the segment
// from vertex i to vertex i + 1. Owns its vertex array (solver heap).
class SolverChainShape : public SolverShape
{
public:
    SolverChainShape();
    ~SolverChainShape() override;
    SolverChainShape(const SolverChainShape&) = delete;
    SolverChainShape& operator=(const SolverChainShape&) = delete;

    // Copies the vertices; no ghost vertices. Replaces an earlier chain.
    void CreateChain(const SolverVec2* vertices, int32_t count);
    void SetPrevVertex(const SolverVec2& vertex);
    void SetNextVertex(const SolverVec2& vertex);

    // Child i as an edge with its neighbours as ghost vertices.
    void GetChildEdge(SolverEdgeShape* edge, int32_t index) const;

    SolverShape* Clone(SolverBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return m_Count > 1 ? m_Count - 1 : 0; }
    bool TestPoint(const SolverTransform& transform, const SolverVec2& point) const override;
    bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, const SolverTransform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t childIndex) const override;
    void ComputeMass(SolverMassData* massData, float density) const override;

    SolverVec2* m_Vertices;
    int32_t m_Count;
    SolverVec2 m_PrevVertex;
    SolverVec2 m_NextVertex;
    bool m_HasPrevVertex;
    bool m_HasNextVertex;
};
