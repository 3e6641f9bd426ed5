/*
 * Finds the closest points and the distance between two convex shapes with the GJK algorithm,
 * working on the differences of their points, where overlap means that the origin is covered.
 * SolverDistanceProxy::Set turns a shape into a vertex list with a radius. SolverComputeDistance
 * then starts a Simplex from the caller's cache and alternates between reducing it to the feature
 * nearest the origin and adding a support vertex, until nothing new turns up or the iteration
 * limit is reached. Radii are applied at the end, and SolverTestOverlap is a yes or no test built
 * on top.
 */
#include "Runtime/Physics2D/Solver/SolverDistance.h"

#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

SolverDistanceProxy& SolverDistanceProxy::operator=(const SolverDistanceProxy& other)
{
    m_Buffer[0] = other.m_Buffer[0];
    m_Buffer[1] = other.m_Buffer[1];
    // A proxy for an edge or chain child points into its own m_Buffer, so the copy must point into
    // its own buffer too; taking the pointer as it is would tie the copy to the lifetime of other.
    // Pointers to outside vertices are shared.
    m_Vertices = other.m_Vertices == other.m_Buffer ? m_Buffer : other.m_Vertices;
    m_Count = other.m_Count;
    m_Radius = other.m_Radius;
    return *this;
}

// Circle and polygon proxies point into the shape, which must therefore stay alive and in place
// while the proxy is used; chain and edge vertices are copied. childIndex matters for chains
// alone.
void SolverDistanceProxy::Set(const SolverShape* shape, const int32_t childIndex)
{
    switch (shape->GetType())
    {
    case SolverShape::kCircle:
    {
        const SolverCircleShape* const circle = static_cast<const SolverCircleShape*>(shape);
        m_Vertices = &circle->m_P;
        m_Count = 1;
        m_Radius = circle->GetRadius();
        break;
    }
    case SolverShape::kPolygon:
    {
        const SolverPolygonShape* const polygon = static_cast<const SolverPolygonShape*>(shape);
        m_Vertices = polygon->m_Vertices;
        m_Count = polygon->m_Count;
        m_Radius = polygon->GetRadius();
        break;
    }
    case SolverShape::kChain:
    {
        const SolverChainShape* const chain = static_cast<const SolverChainShape*>(shape);
        m_Buffer[0] = chain->m_Vertices[childIndex];
        // The segment after the last vertex closes the loop: with m_Count 4, child 3 runs from
        // vertex 3 to vertex 0.
        m_Buffer[1] = childIndex + 1 < chain->m_Count ? chain->m_Vertices[childIndex + 1] : chain->m_Vertices[0];
        m_Vertices = m_Buffer;
        m_Count = 2;
        m_Radius = chain->GetRadius();
        break;
    }
    case SolverShape::kEdge:
    {
        const SolverEdgeShape* const edge = static_cast<const SolverEdgeShape*>(shape);
        m_Buffer[0] = edge->m_Vertex1;
        m_Buffer[1] = edge->m_Vertex2;
        m_Vertices = m_Buffer;
        m_Count = 2;
        m_Radius = edge->GetRadius();
        break;
    }
    default:
        m_Vertices = nullptr;
        m_Count = 0;
        m_Radius = 0.0f;
        break;
    }
}

namespace
{
// One vertex of the difference B - A. The indices, not the positions, go into the cache, since the
// transforms may differ by the next call.
struct SimplexVertex
{
    SolverVec2 wA; // support point in proxy A
    SolverVec2 wB; // support point in proxy B
    SolverVec2 w;  // wB - wA
    float a;       // barycentric coordinate of the closest point
    int32_t indexA;
    int32_t indexB;
};

// A point, segment or triangle of the difference shape. Live vertices fill m_V from the front, so
// the solve methods move survivors down when they drop one.
struct Simplex
{
    void ReadCache(const SolverSimplexCache* cache, const SolverDistanceProxy* proxyA,
                   const SolverTransform& transformA, const SolverDistanceProxy* proxyB,
                   const SolverTransform& transformB)
    {
        m_Count = cache->count;
        // A cache that names vertices the proxies do not have starts afresh.
        if (m_Count > 3)
            m_Count = 0;
        for (int32_t i = 0; i < m_Count; ++i)
        {
            // Zeroing m_Count also ends the loop. The check has to come before GetVertex is called
            // with these indices.
            if (cache->indexA[i] >= proxyA->m_Count || cache->indexB[i] >= proxyB->m_Count)
                m_Count = 0;
        }

        SimplexVertex* const vertices = m_V;
        for (int32_t i = 0; i < m_Count; ++i)
        {
            SimplexVertex* const v = vertices + i;
            v->indexA = cache->indexA[i];
            v->indexB = cache->indexB[i];
            v->wA = SolverMul(transformA, proxyA->GetVertex(v->indexA));
            v->wB = SolverMul(transformB, proxyB->GetVertex(v->indexB));
            v->w = v->wB - v->wA;
            // A placeholder: Solve2 and Solve3 set the weights, and a single vertex is used
            // without its weight.
            v->a = 0.0f;
        }

        // Discard a cached simplex whose metric changed a lot.
        if (m_Count > 1)
        {
            // With a cached length of 2, a new length from 1 to 4 is kept. A triangle's metric is
            // a signed area, so a clockwise or nearly flat one is dropped as well.
            const float metric1 = cache->metric;
            const float metric2 = GetMetric();
            if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < kSolverEpsilon)
                m_Count = 0;
        }

        if (m_Count == 0)
        {
            SimplexVertex* const v = vertices;
            v->indexA = 0;
            v->indexB = 0;
            v->wA = SolverMul(transformA, proxyA->GetVertex(0));
            v->wB = SolverMul(transformB, proxyB->GetVertex(0));
            v->w = v->wB - v->wA;
            v->a = 1.0f;
            m_Count = 1;
        }
    }

    void WriteCache(SolverSimplexCache* cache) const
    {
        cache->metric = GetMetric();
        cache->count = static_cast<uint16_t>(m_Count);
        const SimplexVertex* const vertices = m_V;
        for (int32_t i = 0; i < m_Count; ++i)
        {
            cache->indexA[i] = static_cast<uint8_t>(vertices[i].indexA);
            cache->indexB[i] = static_cast<uint8_t>(vertices[i].indexB);
        }
    }

    // For a segment the perpendicular is used rather than the negated closest point, which would
    // lose precision near the origin. For w1 = (-1, 1) and w2 = (1, 1), e12 is (2, 0) and sign is
    // -2, so the result is (0, -2), down towards the origin.
    SolverVec2 GetSearchDirection() const
    {
        switch (m_Count)
        {
        case 1:
            return -m_V[0].w;
        case 2:
        {
            const SolverVec2 e12 = m_V[1].w - m_V[0].w;
            const float sign = SolverCross(e12, -m_V[0].w);
            // Towards the origin's side of the segment.
            return sign > 0.0f ? SolverCross(1.0f, e12) : SolverCross(e12, 1.0f);
        }
        default:
            return SolverVec2(0.0f, 0.0f);
        }
    }

    void GetWitnessPoints(SolverVec2* pointA, SolverVec2* pointB) const
    {
        switch (m_Count)
        {
        case 1:
            *pointA = m_V[0].wA;
            *pointB = m_V[0].wB;
            break;
        case 2:
            *pointA = m_V[0].a * m_V[0].wA + m_V[1].a * m_V[1].wA;
            *pointB = m_V[0].a * m_V[0].wB + m_V[1].a * m_V[1].wB;
            break;
        // Inside the triangle the weighted sums for A and B agree, so copying one makes the
        // distance exactly zero instead of a rounding remainder.
        case 3:
            *pointA = m_V[0].a * m_V[0].wA + m_V[1].a * m_V[1].wA + m_V[2].a * m_V[2].wA;
            *pointB = *pointA;
            break;
        default:
            pointA->SetZero();
            pointB->SetZero();
            break;
        }
    }

    float GetMetric() const
    {
        switch (m_Count)
        {
        case 2:
            return SolverDistance(m_V[0].w, m_V[1].w);
        case 3:
            return SolverCross(m_V[1].w - m_V[0].w, m_V[2].w - m_V[0].w);
        default:
            return 0.0f;
        }
    }

    // Closest point of the segment v1-v2 to the origin.
    void Solve2()
    {
        // The weights are projections along the segment, and their sum is its squared length. For
        // w1 = (-1, 1) and w2 = (3, 1), d12_1 is 12 and d12_2 is 4, giving weights 0.75 and 0.25
        // and the closest point (0, 1). Coincident vertices make d12_2 zero and leave at the first
        // test, before the division.
        const SolverVec2 w1 = m_V[0].w;
        const SolverVec2 w2 = m_V[1].w;
        const SolverVec2 e12 = w2 - w1;

        // Vertex region of w1.
        const float d12_2 = -SolverDot(w1, e12);
        if (d12_2 <= 0.0f)
        {
            m_V[0].a = 1.0f;
            m_Count = 1;
            return;
        }
        // Vertex region of w2.
        const float d12_1 = SolverDot(w2, e12);
        if (d12_1 <= 0.0f)
        {
            m_V[1].a = 1.0f;
            m_Count = 1;
            m_V[0] = m_V[1];
            return;
        }
        const float inverse = 1.0f / (d12_1 + d12_2);
        m_V[0].a = d12_1 * inverse;
        m_V[1].a = d12_2 * inverse;
        m_Count = 2;
    }

    // Closest feature of the triangle v1-v2-v3 to the origin, by its vertex,
    // edge and face regions.
    void Solve3()
    {
        const SolverVec2 w1 = m_V[0].w;
        const SolverVec2 w2 = m_V[1].w;
        const SolverVec2 w3 = m_V[2].w;

        const SolverVec2 e12 = w2 - w1;
        const float d12_1 = SolverDot(w2, e12);
        const float d12_2 = -SolverDot(w1, e12);

        const SolverVec2 e13 = w3 - w1;
        const float d13_1 = SolverDot(w3, e13);
        const float d13_2 = -SolverDot(w1, e13);

        const SolverVec2 e23 = w3 - w2;
        const float d23_1 = SolverDot(w3, e23);
        const float d23_2 = -SolverDot(w2, e23);

        // Multiplying by n123 cancels the winding, so a positive d123 value means that the origin
        // is on the inner side of the opposite edge. For (-1, -1), (1, -1) and (0, 1), n123 is 4
        // and the values are 4, 4 and 8, giving weights 0.25, 0.25 and 0.5, which add up to the
        // origin.
        const float n123 = SolverCross(e12, e13);
        const float d123_1 = n123 * SolverCross(w2, w3);
        const float d123_2 = n123 * SolverCross(w3, w1);
        const float d123_3 = n123 * SolverCross(w1, w2);

        if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        {
            m_V[0].a = 1.0f;
            m_Count = 1;
            return;
        }
        if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        {
            const float inverse = 1.0f / (d12_1 + d12_2);
            m_V[0].a = d12_1 * inverse;
            m_V[1].a = d12_2 * inverse;
            m_Count = 2;
            return;
        }
        if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        {
            const float inverse = 1.0f / (d13_1 + d13_2);
            m_V[0].a = d13_1 * inverse;
            m_V[2].a = d13_2 * inverse;
            m_Count = 2;
            m_V[1] = m_V[2];
            return;
        }
        if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        {
            m_V[1].a = 1.0f;
            m_Count = 1;
            m_V[0] = m_V[1];
            return;
        }
        if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        {
            m_V[2].a = 1.0f;
            m_Count = 1;
            m_V[0] = m_V[2];
            return;
        }
        if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        {
            const float inverse = 1.0f / (d23_1 + d23_2);
            m_V[1].a = d23_1 * inverse;
            m_V[2].a = d23_2 * inverse;
            m_Count = 2;
            // The vertices now stand in the order v3, v2; GetSearchDirection copes because it
            // picks the side by sign.
            m_V[0] = m_V[2];
            return;
        }
        const float inverse = 1.0f / (d123_1 + d123_2 + d123_3);
        m_V[0].a = d123_1 * inverse;
        m_V[1].a = d123_2 * inverse;
        m_V[2].a = d123_3 * inverse;
        m_Count = 3;
    }

    SimplexVertex m_V[3];
    int32_t m_Count;
};

} // namespace

void SolverComputeDistance(SolverDistanceOutput* output, SolverSimplexCache* cache, const SolverDistanceInput& input)
{
    const SolverDistanceProxy* const proxyA = &input.proxyA;
    const SolverDistanceProxy* const proxyB = &input.proxyB;
    const SolverTransform transformA = input.transformA;
    const SolverTransform transformB = input.transformB;

    output->pointA.SetZero();
    output->pointB.SetZero();
    output->distance = 0.0f;
    output->iterations = 0;
    if (proxyA->m_Count <= 0 || proxyB->m_Count <= 0)
        return;

    Simplex simplex;
    simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);
    SimplexVertex* const vertices = simplex.m_V;

    // The support pairs of the last simplex, to detect repeats.
    int32_t saveA[3];
    int32_t saveB[3];
    int32_t iteration = 0;
    while (iteration < kSolverMaxDistanceIterations)
    {
        // Saved before the solve, which may drop or move vertices. Comparing with the full earlier
        // set also catches a pair that was just dropped, which could otherwise be added and
        // dropped over and over.
        const int32_t saveCount = simplex.m_Count;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            saveA[i] = vertices[i].indexA;
            saveB[i] = vertices[i].indexB;
        }

        switch (simplex.m_Count)
        {
        case 2:
            simplex.Solve2();
            break;
        case 3:
            simplex.Solve3();
            break;
        default:
            break;
        }

        // The origin lies inside the triangle: overlap.
        if (simplex.m_Count == 3)
            break;

        const SolverVec2 d = simplex.GetSearchDirection();
        if (d.LengthSquared() < kSolverEpsilon * kSolverEpsilon)
            break;

        SimplexVertex* const vertex = vertices + simplex.m_Count;
        // The farthest point of B - A along d pairs A's support along -d with B's along d.
        // Directions are rotated into each proxy's local space; translation does not affect them.
        // m_Count is 1 or 2 here, so the new slot fits in m_V.
        vertex->indexA = proxyA->GetSupport(SolverMulT(transformA.q, -d));
        vertex->wA = SolverMul(transformA, proxyA->GetVertex(vertex->indexA));
        vertex->indexB = proxyB->GetSupport(SolverMulT(transformB.q, d));
        vertex->wB = SolverMul(transformB, proxyB->GetVertex(vertex->indexB));
        vertex->w = vertex->wB - vertex->wA;
        ++iteration;

        bool duplicate = false;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i])
            {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            break;
        // Counted in only now: a repeated pair means no progress towards the origin, and the
        // solved simplex must stay as it is.
        ++simplex.m_Count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    output->distance = SolverDistance(output->pointA, output->pointB);
    output->iterations = iteration;
    simplex.WriteCache(cache);

    if (input.useRadii)
    {
        const float rA = proxyA->m_Radius;
        const float rB = proxyB->m_Radius;
        // With a core distance of 5 and radii 1 and 2 the result is 2, pointA moving by 1 and
        // pointB by 2. The kSolverEpsilon test keeps the normal from being built from nearly equal
        // points.
        if (output->distance > rA + rB && output->distance > kSolverEpsilon)
        {
            // Move the witness points to the outer surfaces.
            output->distance -= rA + rB;
            SolverVec2 normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        }
        else
        {
            // Overlapping or touching surfaces report one shared midpoint and zero distance, not a
            // depth.
            const SolverVec2 p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}

bool SolverTestOverlap(const SolverShape* shapeA, const int32_t indexA, const SolverShape* shapeB, const int32_t indexB,
                       const SolverTransform& transformA, const SolverTransform& transformB)
{
    SolverDistanceInput input;
    input.proxyA.Set(shapeA, indexA);
    input.proxyB.Set(shapeB, indexB);
    input.transformA = transformA;
    input.transformB = transformB;
    input.useRadii = true;

    SolverSimplexCache cache;
    // A zero count is enough to start afresh: ReadCache then reads none of the other cache fields,
    // so they need no values here.
    cache.count = 0;
    SolverDistanceOutput output;
    SolverComputeDistance(&output, &cache, input);
    return output.distance < 10.0f * kSolverEpsilon;
}
