/*
 * Answers point, ray, bounds and mass queries for a disc. The point, ray and bounds queries first
 * carry m_P through the transform, then work with plain distances against m_Radius. Mass data
 * stays in the shape's own frame and needs no transform.
 */
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"

#include <new>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"

SolverCircleShape::SolverCircleShape() : SolverShape(kCircle, 0.0f), m_P(0.0f, 0.0f)
{
}

SolverShape* SolverCircleShape::Clone(SolverBlockAllocator* allocator) const
{
    void* const memory = allocator->Allocate(sizeof(SolverCircleShape));
    // The copy is built in the allocator's block, so its storage must not be released with delete.
    return new (memory) SolverCircleShape(*this);
}

bool SolverCircleShape::TestPoint(const SolverTransform& transform, const SolverVec2& point) const
{
    const SolverVec2 center = transform.p + SolverMul(transform.q, m_P);
    const SolverVec2 d = point - center;
    return SolverDot(d, d) <= m_Radius * m_Radius;
}

bool SolverCircleShape::RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input,
                                const SolverTransform& transform, int32_t) const
{
    const SolverVec2 position = transform.p + SolverMul(transform.q, m_P);
    const SolverVec2 s = input.p1 - position;
    const float b = SolverDot(s, s) - m_Radius * m_Radius;

    const SolverVec2 d = input.p2 - input.p1;
    const float c = SolverDot(s, d);
    const float rr = SolverDot(d, d);
    const float sigma = c * c - rr * b;
    if (sigma < 0.0f || rr < kSolverEpsilon)
        return false;

    // The entry root of the line through the circle.
    float a = -(c + std::sqrt(sigma));
    // A start inside the disc makes a negative, which counts as a miss. For radius 1 at the origin
    // and a ray from (-3, 0) to (3, 0), c is -18, rr 36 and sigma 36, so a is 12 and the fraction
    // 1/3, which is x = -1.
    if (0.0f <= a && a <= input.maxFraction * rr)
    {
        a /= rr;
        output->fraction = a;
        output->normal = s + a * d;
        output->normal.Normalize();
        return true;
    }
    return false;
}

void SolverCircleShape::ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t) const
{
    const SolverVec2 p = transform.p + SolverMul(transform.q, m_P);
    box->lowerBound.Set(p.x - m_Radius, p.y - m_Radius);
    box->upperBound.Set(p.x + m_Radius, p.y + m_Radius);
}

void SolverCircleShape::ComputeMass(SolverMassData* massData, const float density) const
{
    const float area = kSolverPi * m_Radius * m_Radius;
    massData->mass = density * area;
    massData->center = m_P;
    // The half-square term is the disc about its own centre; the squared length of m_P moves the
    // axis to the shape's origin.
    massData->I = massData->mass * (0.5f * m_Radius * m_Radius + SolverDot(m_P, m_P));
    massData->area = area;
}
