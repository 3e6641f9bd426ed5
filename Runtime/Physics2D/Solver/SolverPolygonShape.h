#pragma once

#include "Runtime/Physics2D/Solver/SolverShape.h"

// Convex polygon of 3 to 8 vertices in counter-clockwise order; normal i
// belongs to the edge from vertex i to vertex i + 1.
class SolverPolygonShape : public SolverShape
{
public:
    SolverPolygonShape();

    // The convex hull of the first 8 points after welding points closer than
    // half the linear slop. Non-finite points are dropped. Fewer than 3 usable
    // points, or a hull without area, give the 2 x 2 box at the origin.
    void Set(const SolverVec2* points, int32_t count);
    // Box of half extents hx, hy centred on the origin.
    void SetAsBox(float hx, float hy);

    SolverShape* Clone(SolverBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const SolverTransform& transform, const SolverVec2& point) const override;
    bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, const SolverTransform& transform,
                 int32_t childIndex) const override;
    void ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t childIndex) const override;
    void ComputeMass(SolverMassData* massData, float density) const override;

    SolverVec2 m_Centroid;
    SolverVec2 m_Vertices[kSolverMaxPolygonVertices];
    SolverVec2 m_Normals[kSolverMaxPolygonVertices];
    int32_t m_Count;
};
