/*
 * Builds the contact manifold of two convex polygons by separating axes and clipping.
 * SolverCollidePolygons measures the best face of each polygon with FindMaxSeparation, takes the
 * one with the larger separation as reference, lets FindIncidentEdge pick the facing edge of the
 * other, and clips that edge to the reference face's sides. The separation search handles four
 * faces per pass in vector lanes. Pairs of boxes get a path with constant counts, which must give
 * the same result as the general path. Points are kept within the sum of both radii.
 */
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

namespace
{
// Four floats in 16 bytes; arithmetic, comparison and selection on it work lane by lane.
typedef float SeparationLanes __attribute__((vector_size(16)));

inline SeparationLanes SplatLanes(const float value)
{
    return SeparationLanes{value, value, value, value};
}

// The x and y of four consecutive vectors, those past count repeating the first.
inline void LoadLanes(const SolverVec2* vectors, const int32_t first, const int32_t count, SeparationLanes& x,
                      SeparationLanes& y)
{
    if (first + 4 <= count)
    {
        SeparationLanes low;
        SeparationLanes high;
        // The copies rely on SolverVec2 being two packed floats. low then holds x0 y0 x1 y1 and
        // high x2 y2 x3 y3, so the even slots give the four x values and the odd slots the four y
        // values.
        std::memcpy(&low, vectors + first, sizeof(low));
        std::memcpy(&high, vectors + first + 2, sizeof(high));
        x = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        y = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        return;
    }
    for (int32_t lane = 0; lane < 4; ++lane)
    {
        // With count 5 and first 4, all four lanes read index 4, so no read goes past count.
        const SolverVec2& vector = vectors[first + lane < count ? first + lane : first];
        x[lane] = vector.x;
        y[lane] = vector.y;
    }
}

// The largest separation of poly2 along poly1's face normals, and the face.
// Four faces at a time, each lane computing as the one-face form would.
[[gnu::always_inline]] inline float MaxSeparation(int32_t* edgeIndex, const int32_t count1,
                                                  const SolverPolygonShape* poly1, const SolverTransform& transform1,
                                                  const int32_t count2, const SolverPolygonShape* poly2,
                                                  const SolverTransform& transform2)
{
    const SolverVec2* const n1s = poly1->m_Normals;
    const SolverVec2* const v1s = poly1->m_Vertices;
    const SolverVec2* const v2s = poly2->m_Vertices;
    // Leads straight from poly1's frame into poly2's, so poly2's vertices can be used as stored.
    const SolverTransform transform = SolverMulT(transform2, transform1);
    const SeparationLanes qc = SplatLanes(transform.q.c);
    const SeparationLanes qs = SplatLanes(transform.q.s);
    const SeparationLanes px = SplatLanes(transform.p.x);
    const SeparationLanes py = SplatLanes(transform.p.y);

    // The loop below stores four floats at a time: count1 of 5 writes 8. The array must therefore
    // have room for count1 rounded up to a multiple of four.
    float separations[kSolverMaxPolygonVertices];
    for (int32_t i = 0; i < count1; i += 4)
    {
        SeparationLanes nx;
        SeparationLanes ny;
        SeparationLanes vx;
        SeparationLanes vy;
        LoadLanes(n1s, i, count1, nx, ny);
        LoadLanes(v1s, i, count1, vx, vy);

        // poly1's faces in poly2's frame.
        const SeparationLanes normalX = qc * nx - qs * ny;
        const SeparationLanes normalY = qs * nx + qc * ny;
        // Points need the translation as well as the rotation; the normals above take the rotation
        // alone.
        const SeparationLanes pointX = (qc * vx - qs * vy) + px;
        const SeparationLanes pointY = (qs * vx + qc * vy) + py;

        SeparationLanes si = SplatLanes(kSolverMaxFloat);
        for (int32_t j = 0; j < count2; ++j)
        {
            // Signed distance of vertex j from four face planes at once. The smallest over all
            // vertices, that of the deepest one, is the separation for a face.
            const SeparationLanes sij =
                normalX * (SplatLanes(v2s[j].x) - pointX) + normalY * (SplatLanes(v2s[j].y) - pointY);
            si = sij < si ? sij : si;
        }
        std::memcpy(separations + i, &si, sizeof(si));
    }

    int32_t bestIndex = 0;
    float maxSeparation = -kSolverMaxFloat;
    // Only the first count1 entries are read, which leaves out the padding lanes, and on a tie the
    // lowest face index wins. For two boxes of half-width 1 with centres 1.9 apart along x, the
    // facing side gives 0.9 - 1 = -0.1.
    for (int32_t i = 0; i < count1; ++i)
    {
        if (separations[i] > maxSeparation)
        {
            maxSeparation = separations[i];
            bestIndex = i;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// Staying out of line keeps the loops for variable counts from being copied into each place where
// FindMaxSeparation is inlined.
[[gnu::noinline]] float FindMaxSeparationOfAnyCount(int32_t* edgeIndex, const SolverPolygonShape* poly1,
                                                    const SolverTransform& transform1, const SolverPolygonShape* poly2,
                                                    const SolverTransform& transform2)
{
    return MaxSeparation(edgeIndex, poly1->m_Count, poly1, transform1, poly2->m_Count, poly2, transform2);
}

[[gnu::always_inline]] inline float FindMaxSeparation(int32_t* edgeIndex, const SolverPolygonShape* poly1,
                                                      const SolverTransform& transform1,
                                                      const SolverPolygonShape* poly2,
                                                      const SolverTransform& transform2)
{
    // Two boxes, the common pair: the same steps with the loops unrolled, in line.
    if (poly1->m_Count == 4 && poly2->m_Count == 4)
        return MaxSeparation(edgeIndex, 4, poly1, transform1, 4, poly2, transform2);
    return FindMaxSeparationOfAnyCount(edgeIndex, poly1, transform1, poly2, transform2);
}

// The edge of poly2 most anti-parallel to poly1's reference face, in world
// space.
[[gnu::always_inline]] inline void IncidentEdge(SolverClipVertex c[2], const SolverPolygonShape* poly1,
                                                const SolverTransform& transform1, const int32_t edge1,
                                                const int32_t count2, const SolverPolygonShape* poly2,
                                                const SolverTransform& transform2)
{
    const SolverVec2* const vertices2 = poly2->m_Vertices;
    const SolverVec2* const normals2 = poly2->m_Normals;

    // The reference normal is rotated into poly2's frame once, so that each stored normal of poly2
    // can be compared as it is.
    const SolverVec2 normal1 = SolverMulT(transform2.q, SolverMul(transform1.q, poly1->m_Normals[edge1]));

    int32_t index = 0;
    float minDot = kSolverMaxFloat;
    for (int32_t i = 0; i < count2; ++i)
    {
        const float dot = SolverDot(normal1, normals2[i]);
        // The lowest product marks the normal that points most against the reference. Equal
        // products keep the lower index.
        if (dot < minDot)
        {
            minDot = dot;
            index = i;
        }
    }

    const int32_t i1 = index;
    const int32_t i2 = i1 + 1 < count2 ? i1 + 1 : 0;

    c[0].v = SolverMul(transform2, vertices2[i1]);
    // Each end is named by the reference face and its own vertex number. Both are narrowed to a
    // byte, so the indices must fit in 0 to 255.
    c[0].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[0].id.cf.indexB = static_cast<uint8_t>(i1);
    c[0].id.cf.typeA = SolverContactFeature::kFace;
    c[0].id.cf.typeB = SolverContactFeature::kVertex;

    c[1].v = SolverMul(transform2, vertices2[i2]);
    c[1].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[1].id.cf.indexB = static_cast<uint8_t>(i2);
    c[1].id.cf.typeA = SolverContactFeature::kFace;
    c[1].id.cf.typeB = SolverContactFeature::kVertex;
}

void FindIncidentEdge(SolverClipVertex c[2], const SolverPolygonShape* poly1, const SolverTransform& transform1,
                      const int32_t edge1, const SolverPolygonShape* poly2, const SolverTransform& transform2)
{
    // The literal 4 gives the inlined copy a fixed loop count; both calls do the same work.
    if (poly2->m_Count == 4)
        IncidentEdge(c, poly1, transform1, edge1, 4, poly2, transform2);
    else
        IncidentEdge(c, poly1, transform1, edge1, poly2->m_Count, poly2, transform2);
}
} // namespace

void SolverCollidePolygons(SolverManifold* manifold, const SolverPolygonShape* polygonA,
                           const SolverTransform& transformA, const SolverPolygonShape* polygonB,
                           const SolverTransform& transformB)
{
    manifold->pointCount = 0;
    const float totalRadius = polygonA->GetRadius() + polygonB->GetRadius();

    int32_t edgeA = 0;
    const float separationA = FindMaxSeparation(&edgeA, polygonA, transformA, polygonB, transformB);
    // A gap wider than both radii along one face normal proves the polygons apart, so the second
    // search can be left out.
    if (separationA > totalRadius)
        return;

    int32_t edgeB = 0;
    const float separationB = FindMaxSeparation(&edgeB, polygonB, transformB, polygonA, transformA);
    if (separationB > totalRadius)
        return;

    // B's face becomes the reference only with a clear lead, so that the
    // choice does not flip between steps.
    constexpr float kTolerance = 0.1f * kSolverLinearSlop;
    const SolverPolygonShape* poly1;
    const SolverPolygonShape* poly2;
    SolverTransform transform1;
    SolverTransform transform2;
    int32_t edge1;
    bool flip;
    // The larger separation means the shallower overlap, hence the better contact normal. With
    // equal values A's face is the reference.
    if (separationB > separationA + kTolerance)
    {
        poly1 = polygonB;
        poly2 = polygonA;
        transform1 = transformB;
        transform2 = transformA;
        edge1 = edgeB;
        // type tells which polygon owns localNormal and localPoint, so it must change together
        // with the swap of poly1 and poly2.
        manifold->type = SolverManifold::kFaceB;
        flip = true;
    }
    else
    {
        poly1 = polygonA;
        poly2 = polygonB;
        transform1 = transformA;
        transform2 = transformB;
        edge1 = edgeA;
        manifold->type = SolverManifold::kFaceA;
        flip = false;
    }

    SolverClipVertex incidentEdge[2];
    FindIncidentEdge(incidentEdge, poly1, transform1, edge1, poly2, transform2);

    const int32_t count1 = poly1->m_Count;
    const SolverVec2* const vertices1 = poly1->m_Vertices;
    const int32_t iv1 = edge1;
    const int32_t iv2 = edge1 + 1 < count1 ? edge1 + 1 : 0;
    SolverVec2 v11 = vertices1[iv1];
    SolverVec2 v12 = vertices1[iv2];

    SolverVec2 localTangent = v12 - v11;
    localTangent.Normalize();
    // A quarter turn of the unit tangent gives the face normal. This local form goes into the
    // manifold, while the world-space one below serves the clipping and the depth test.
    const SolverVec2 localNormal = SolverCross(localTangent, 1.0f);
    const SolverVec2 planePoint = 0.5f * (v11 + v12);

    const SolverVec2 tangent = SolverMul(transform1.q, localTangent);
    const SolverVec2 normal = SolverCross(tangent, 1.0f);
    v11 = SolverMul(transform1, v11);
    v12 = SolverMul(transform1, v12);

    const float frontOffset = SolverDot(normal, v11);
    // Both side planes are moved outward by totalRadius. With tangent (1, 0), ends at x = -1 and x
    // = 1 and a total of 0.02, both offsets are 1.02, which bounds the strip at x = -1.02 and x =
    // 1.02.
    const float sideOffset1 = -SolverDot(tangent, v11) + totalRadius;
    const float sideOffset2 = SolverDot(tangent, v12) + totalRadius;

    // Clip the incident edge against the reference face's side planes.
    SolverClipVertex clipPoints1[2];
    SolverClipVertex clipPoints2[2];
    // Fewer than two points left means the edge misses the strip; pointCount is still 0, although
    // type is already set.
    if (SolverClipSegmentToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1) < 2)
        return;
    if (SolverClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2) < 2)
        return;

    manifold->localNormal = localNormal;
    manifold->localPoint = planePoint;

    int32_t pointCount = 0;
    for (int32_t i = 0; i < kSolverMaxManifoldPoints; ++i)
    {
        // Height of the clipped point above the reference face, negative when it is inside.
        // Testing each point alone lets a tilted polygon keep one contact and drop the other.
        const float separation = SolverDot(normal, clipPoints2[i].v) - frontOffset;
        if (separation <= totalRadius)
        {
            SolverManifoldPoint* const cp = manifold->points + pointCount;
            // The point goes into the frame of the incident polygon, which is B normally and A
            // when flip is set.
            cp->localPoint = SolverMulT(transform2, clipPoints2[i].v);
            cp->id = clipPoints2[i].id;
            if (flip)
            {
                // The ids were built with the reference polygon first, so a flipped pair is turned
                // back to A before B. The copy is needed because the assignments overwrite the
                // fields they read.
                const SolverContactFeature cf = cp->id.cf;
                cp->id.cf.indexA = cf.indexB;
                cp->id.cf.indexB = cf.indexA;
                cp->id.cf.typeA = cf.typeB;
                cp->id.cf.typeB = cf.typeA;
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}
