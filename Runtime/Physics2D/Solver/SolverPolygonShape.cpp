/*
 * Builds convex polygons and answers point, ray, bounds and mass queries on them. The setters fill
 * vertices, normals, centroid and count together, and the queries rely on these agreeing:
 * counter-clockwise vertices and outward unit normals. Set works in local arrays and writes the
 * members only once the hull is accepted, so a rejected input leaves a complete box instead of a
 * half-built polygon. Point and ray queries move their input into the polygon's space, while the
 * bounds query moves the vertices out of it.
 */
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

#include <new>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"

namespace
{
// Area-weighted centre of the triangle fan from the origin; false when the
// polygon has no positive area.
bool ComputeCentroid(SolverVec2* centroid, const SolverVec2* vertices, const int32_t count)
{
    // Weighting each triangle's centre by its signed area makes the parts of the fan outside the
    // polygon cancel, so the origin need not lie inside.
    SolverVec2 c(0.0f, 0.0f);
    float area = 0.0f;
    const SolverVec2 origin(0.0f, 0.0f);
    constexpr float kInverse3 = 1.0f / 3.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const SolverVec2 p2 = vertices[i];
        const SolverVec2 p3 = i + 1 < count ? vertices[i + 1] : vertices[0];
        const float triangleArea = 0.5f * SolverCross(p2 - origin, p3 - origin);
        area += triangleArea;
        c += triangleArea * kInverse3 * (origin + p2 + p3);
    }
    // Written as a negation so that a NaN area is rejected too.
    if (!(area > 0.0f))
        return false;
    c *= 1.0f / area;
    *centroid = c;
    // The reciprocal of a tiny area can overflow, so a positive area alone does not prove a usable
    // centre.
    return c.IsFinite();
}
} // namespace

// The polygon starts without vertices, so a setter must run before the queries: with a count of 0,
// ComputeMass divides by zero and TestPoint accepts every point.
SolverPolygonShape::SolverPolygonShape()
    : SolverShape(kPolygon, GetSolverTuning().shapeSkinRadius), m_Centroid(0.0f, 0.0f), m_Vertices(), m_Normals(),
      m_Count(0)
{
}

void SolverPolygonShape::SetAsBox(const float hx, const float hy)
{
    m_Count = 4;
    m_Vertices[0].Set(-hx, -hy);
    m_Vertices[1].Set(hx, -hy);
    m_Vertices[2].Set(hx, hy);
    m_Vertices[3].Set(-hx, hy);
    m_Normals[0].Set(0.0f, -1.0f);
    m_Normals[1].Set(1.0f, 0.0f);
    m_Normals[2].Set(0.0f, 1.0f);
    m_Normals[3].Set(-1.0f, 0.0f);
    m_Centroid.SetZero();
}

void SolverPolygonShape::Set(const SolverVec2* points, const int32_t count)
{
    if (points == nullptr || count < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    // Weld points closer than half the linear slop.
    constexpr float kWeldDistance = 0.5f * kSolverLinearSlop;
    const int32_t n = count < kSolverMaxPolygonVertices ? count : kSolverMaxPolygonVertices;
    SolverVec2 ps[kSolverMaxPolygonVertices];
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const SolverVec2 v = points[i];
        // A NaN point would pass the weld test below, since its comparisons are false, and then
        // upset the hull search.
        if (!v.IsFinite())
            continue;
        bool unique = true;
        for (int32_t j = 0; j < kept; ++j)
        {
            // Compared as squares to avoid a root; the first point of a cluster is the one kept.
            if (SolverDistanceSquared(v, ps[j]) < kWeldDistance * kWeldDistance)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            ps[kept++] = v;
    }
    if (kept < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    // Gift wrapping from the rightmost point (lowest on a tie).
    int32_t i0 = 0;
    // An extreme point is certain to be on the hull, and the tie-break on y picks a corner instead
    // of a point inside a vertical right side.
    float x0 = ps[0].x;
    for (int32_t i = 1; i < kept; ++i)
    {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }

    int32_t hull[kSolverMaxPolygonVertices];
    int32_t m = 0;
    int32_t ih = i0;
    for (;;)
    {
        // A hull never has more points than its input; more means the
        // arithmetic went astray, and the polygon falls back to the box.
        if (m == kept)
        {
            SetAsBox(1.0f, 1.0f);
            return;
        }
        hull[m] = ih;

        // ie is the candidate for the next hull point. A point to the right of the line from ih to
        // ie replaces it, so the final one has the others on its left and the hull runs
        // counter-clockwise.
        int32_t ie = 0;
        for (int32_t j = 1; j < kept; ++j)
        {
            // The candidate must differ from the current point, or r would be zero and no turn
            // could be measured.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const SolverVec2 r = ps[ie] - ps[hull[m]];
            const SolverVec2 v = ps[j] - ps[hull[m]];
            const float c = SolverCross(r, v);
            if (c < 0.0f)
                ie = j;
            // Collinear: the farther point wins.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }

    // Collinear points give a two-point hull without area.
    if (m < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    SolverVec2 vertices[kSolverMaxPolygonVertices];
    for (int32_t i = 0; i < m; ++i)
        vertices[i] = ps[hull[i]];
    SolverVec2 centroid;
    if (!ComputeCentroid(&centroid, vertices, m))
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    m_Count = m;
    for (int32_t i = 0; i < m; ++i)
    {
        m_Vertices[i] = vertices[i];
        const SolverVec2 edge = vertices[i + 1 < m ? i + 1 : 0] - vertices[i];
        // Crossing with 1 turns the edge a quarter turn clockwise, which is outward here: a bottom
        // edge (2, 0) gives (0, -2), then (0, -1).
        m_Normals[i] = SolverCross(edge, 1.0f);
        m_Normals[i].Normalize();
    }
    m_Centroid = centroid;
}

SolverShape* SolverPolygonShape::Clone(SolverBlockAllocator* allocator) const
{
    // Whoever frees this block must pass the same size, which GetSizeOfType returns for kPolygon.
    void* const memory = allocator->Allocate(sizeof(SolverPolygonShape));
    return new (memory) SolverPolygonShape(*this);
}

// A point on the boundary counts as inside, and the skin radius is not added.
bool SolverPolygonShape::TestPoint(const SolverTransform& transform, const SolverVec2& point) const
{
    const SolverVec2 local = SolverMulT(transform.q, point - transform.p);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (SolverDot(m_Normals[i], local - m_Vertices[i]) > 0.0f)
            return false;
    }
    return true;
}

// The skin radius is ignored, and a ray that starts inside reports no hit because no edge raises
// lower above 0. For the 2 x 2 box and a ray from (-3, 0) to (1, 0), the left edge gives -2 / -4,
// so the hit is at fraction 0.5.
bool SolverPolygonShape::RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input,
                                 const SolverTransform& transform, int32_t) const
{
    const SolverVec2 p1 = SolverMulT(transform.q, input.p1 - transform.p);
    const SolverVec2 p2 = SolverMulT(transform.q, input.p2 - transform.p);
    const SolverVec2 d = p2 - p1;

    // Clip the interval [lower, upper] of p1 + t * d against every edge's
    // inner side; the edge that raised lower is the one the ray enters.
    float lower = 0.0f;
    float upper = input.maxFraction;
    int32_t index = -1;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const float numerator = SolverDot(m_Normals[i], m_Vertices[i] - p1);
        const float denominator = SolverDot(m_Normals[i], d);
        if (denominator == 0.0f)
        {
            // The ray runs parallel to this edge and starts outside it, so it can never enter.
            if (numerator < 0.0f)
                return false;
        }
        else if (denominator < 0.0f && numerator < lower * denominator)
        {
            // The test above multiplied by the negative denominator, which flips the inequality:
            // it means that this crossing lies later than lower.
            lower = numerator / denominator;
            index = i;
        }
        else if (denominator > 0.0f && numerator < upper * denominator)
        {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return false;
    }

    if (index < 0)
        return false;
    output->fraction = lower;
    output->normal = SolverMul(transform.q, m_Normals[index]);
    return true;
}

// Unlike the point and ray queries, the bounds include the skin radius on all sides.
void SolverPolygonShape::ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t) const
{
    SolverVec2 lower = SolverMul(transform, m_Vertices[0]);
    SolverVec2 upper = lower;
    for (int32_t i = 1; i < m_Count; ++i)
    {
        const SolverVec2 v = SolverMul(transform, m_Vertices[i]);
        lower = SolverMin(lower, v);
        upper = SolverMax(upper, v);
    }
    const SolverVec2 r(m_Radius, m_Radius);
    box->lowerBound = lower - r;
    box->upperBound = upper + r;
}

// The skin adds no mass. The 2 x 2 box at density 3 gives area 4, mass 12 and inertia 8 about the
// origin.
void SolverPolygonShape::ComputeMass(SolverMassData* massData, const float density) const
{
    // Triangles from the vertex average s keep the sums well conditioned.
    SolverVec2 s(0.0f, 0.0f);
    for (int32_t i = 0; i < m_Count; ++i)
        s += m_Vertices[i];
    s *= 1.0f / static_cast<float>(m_Count);

    constexpr float kInverse3 = 1.0f / 3.0f;
    SolverVec2 center(0.0f, 0.0f);
    float area = 0.0f;
    float I = 0.0f;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverVec2 e1 = m_Vertices[i] - s;
        const SolverVec2 e2 = (i + 1 < m_Count ? m_Vertices[i + 1] : m_Vertices[0]) - s;
        const float D = SolverCross(e1, e2);
        const float triangleArea = 0.5f * D;
        area += triangleArea;
        center += triangleArea * kInverse3 * (e1 + e2);

        const float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        const float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        // Exact integral of x * x + y * y over the triangle with one corner at s.
        I += (0.25f * kInverse3 * D) * (intx2 + inty2);
    }

    massData->mass = density * area;
    center *= 1.0f / area;
    // The local center stays relative to s, because the inertia shift below needs both distances.
    massData->center = center + s;
    // Inertia about s moved to the shape origin.
    massData->I =
        density * I + massData->mass * (SolverDot(massData->center, massData->center) - SolverDot(center, center));
    massData->area = area;
}
