#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"

#include <new>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"

SolverEdgeShape::SolverEdgeShape()
    : SolverShape(kEdge, GetSolverTuning().shapeSkinRadius), m_Vertex1(0.0f, 0.0f), m_Vertex2(0.0f, 0.0f),
      m_Vertex0(0.0f, 0.0f), m_Vertex3(0.0f, 0.0f), m_HasVertex0(false), m_HasVertex3(false)
{
}

void SolverEdgeShape::Set(const SolverVec2& v1, const SolverVec2& v2)
{
    m_Vertex1 = v1;
    m_Vertex2 = v2;
    m_HasVertex0 = false;
    m_HasVertex3 = false;
}

SolverShape* SolverEdgeShape::Clone(SolverBlockAllocator* allocator) const
{
    void* const memory = allocator->Allocate(sizeof(SolverEdgeShape));
    return new (memory) SolverEdgeShape(*this);
}

bool SolverEdgeShape::TestPoint(const SolverTransform&, const SolverVec2&) const
{
    return false;
}

// Two-sided: the normal faces the ray's start.
bool SolverEdgeShape::RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input,
                              const SolverTransform& transform, int32_t) const
{
    const SolverVec2 p1 = SolverMulT(transform.q, input.p1 - transform.p);
    const SolverVec2 p2 = SolverMulT(transform.q, input.p2 - transform.p);
    const SolverVec2 d = p2 - p1;

    const SolverVec2 v1 = m_Vertex1;
    const SolverVec2 v2 = m_Vertex2;
    const SolverVec2 e = v2 - v1;
    SolverVec2 normal(e.y, -e.x);
    normal.Normalize();

    // p1 + t * d crosses the edge's line at t.
    const float numerator = SolverDot(normal, v1 - p1);
    const float denominator = SolverDot(normal, d);
    if (denominator == 0.0f)
        return false;
    const float t = numerator / denominator;
    if (!(t >= 0.0f && t <= input.maxFraction))
        return false;

    const SolverVec2 q = p1 + t * d;
    const SolverVec2 r = v2 - v1;
    const float rr = SolverDot(r, r);
    if (rr == 0.0f)
        return false;
    const float s = SolverDot(q - v1, r) / rr;
    if (!(s >= 0.0f && s <= 1.0f))
        return false;

    output->fraction = t;
    output->normal = numerator > 0.0f ? -SolverMul(transform.q, normal) : SolverMul(transform.q, normal);
    return true;
}

void SolverEdgeShape::ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t) const
{
    const SolverVec2 v1 = SolverMul(transform, m_Vertex1);
    const SolverVec2 v2 = SolverMul(transform, m_Vertex2);
    const SolverVec2 lower = SolverMin(v1, v2);
    const SolverVec2 upper = SolverMax(v1, v2);
    const SolverVec2 r(m_Radius, m_Radius);
    box->lowerBound = lower - r;
    box->upperBound = upper + r;
}

void SolverEdgeShape::ComputeMass(SolverMassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_Vertex1 + m_Vertex2);
    massData->I = 0.0f;
    massData->area = 0.0f;
}
