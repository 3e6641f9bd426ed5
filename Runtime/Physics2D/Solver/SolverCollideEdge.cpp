/*
 * Finds contacts of a line segment with a circle and with a convex polygon, working in the
 * segment's frame and using optional ghost vertices so that shapes do not catch on inner joints of
 * a chain. The circle case sorts the centre into one of three regions and writes one point. The
 * polygon case runs through an EPCollider on the stack: Collide picks the side and the allowed
 * normals, measures both kinds of separating axis, then clips one shape's segment against the
 * other's face. The two separation methods read members that Collide fills, so they must run after
 * that set-up.
 */
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

// Edge against circle: the circle meets vertex 1, vertex 2 or the interior.
// A vertex region that belongs to a ghost neighbour gives no contact; the
// neighbouring segment reports it.
void SolverCollideEdgeAndCircle(SolverManifold* manifold, const SolverEdgeShape* edgeA,
                                const SolverTransform& transformA, const SolverCircleShape* circleB,
                                const SolverTransform& transformB)
{
    manifold->pointCount = 0;

    const SolverVec2 Q = SolverMulT(transformA, SolverMul(transformB, circleB->m_P));
    const SolverVec2 A = edgeA->m_Vertex1;
    const SolverVec2 B = edgeA->m_Vertex2;
    const SolverVec2 e = B - A;

    // Barycentric coordinates of Q along the segment.
    const float u = SolverDot(e, B - Q);
    // Neither value is divided by the length, so u + v is the squared length of e. v at or below
    // zero puts Q before A, and u at or below zero puts it past B. A segment of zero length gives
    // v = 0 and is handled as vertex 1.
    const float v = SolverDot(e, Q - A);
    const float radius = edgeA->GetRadius() + circleB->GetRadius();

    SolverContactFeature cf;
    cf.indexB = 0;
    cf.typeB = SolverContactFeature::kVertex;

    if (v <= 0.0f)
    {
        const SolverVec2 d = Q - A;
        if (SolverDot(d, d) > radius * radius)
            return;
        if (edgeA->m_HasVertex0)
        {
            const SolverVec2 A1 = edgeA->m_Vertex0;
            const SolverVec2 e1 = A - A1;
            // With A1 (-2, 0), A (0, 0) and Q (-0.1, 0.2) the product is 2 * 0.1 = 0.2, so Q lies
            // back over the neighbour and this edge stays silent. Without the test both segments
            // would report the same circle.
            if (SolverDot(e1, A - Q) > 0.0f)
                return;
        }
        cf.indexA = 0;
        cf.typeA = SolverContactFeature::kVertex;
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kCircles;
        manifold->localNormal.SetZero();
        manifold->localPoint = A;
        manifold->points[0].id.cf = cf;
        manifold->points[0].localPoint = circleB->m_P;
        return;
    }

    if (u <= 0.0f)
    {
        const SolverVec2 d = Q - B;
        if (SolverDot(d, d) > radius * radius)
            return;
        if (edgeA->m_HasVertex3)
        {
            const SolverVec2 B2 = edgeA->m_Vertex3;
            const SolverVec2 e2 = B2 - B;
            // Mirror of the vertex 1 test: e2 leads away from B, so a positive product puts Q over
            // the next segment.
            if (SolverDot(e2, Q - B) > 0.0f)
                return;
        }
        // The index tells the ends apart, 0 for A and 1 for B, so the contact id changes when the
        // circle moves from one end to the other.
        cf.indexA = 1;
        cf.typeA = SolverContactFeature::kVertex;
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kCircles;
        manifold->localNormal.SetZero();
        manifold->localPoint = B;
        manifold->points[0].id.cf = cf;
        manifold->points[0].localPoint = circleB->m_P;
        return;
    }

    const float den = SolverDot(e, e);
    // Guards the division below, and in its negated form stops a NaN as well.
    if (!(den > 0.0f))
        return;
    // The closest point on the segment, as a weighted mean of its ends. For A (0, 0), B (4, 0) and
    // Q (1, 1), u is 12, v is 4 and den 16, so P is (1, 0).
    const SolverVec2 P = (1.0f / den) * (u * A + v * B);
    const SolverVec2 d = Q - P;
    if (!(SolverDot(d, d) <= radius * radius))
        return;

    SolverVec2 n(-e.y, e.x);
    // The perpendicular is turned toward the circle, so the interior of the edge collides from
    // both sides.
    if (SolverDot(n, Q - A) < 0.0f)
        n.Set(-n.x, -n.y);
    n.Normalize();

    cf.indexA = 0;
    cf.typeA = SolverContactFeature::kFace;
    manifold->pointCount = 1;
    manifold->type = SolverManifold::kFaceA;
    manifold->localNormal = n;
    manifold->localPoint = A;
    manifold->points[0].id.cf = cf;
    manifold->points[0].localPoint = circleB->m_P;
}

namespace
{
// A candidate separating axis: whose face it comes from, which face, and the signed gap along it,
// negative when the shapes overlap. With kUnknown no usable axis was found, and the separation
// must not be used.
struct EPAxis
{
    enum Type
    {
        kUnknown,
        kEdgeA,
        kEdgeB
    };
    Type type;
    int32_t index;
    float separation;
};

// Polygon B carried into the edge's frame once, so the separation tests and the clipping can share
// it. count must not exceed kSolverMaxPolygonVertices, the size of both arrays.
struct TempPolygon
{
    SolverVec2 vertices[kSolverMaxPolygonVertices];
    SolverVec2 normals[kSolverMaxPolygonVertices];
    int32_t count;
};

// The face that the other shape's segment is clipped against. i1 and i2 are vertex numbers handed
// to the clipping for contact ids. sideNormal1 points out past v1 and sideNormal2 out past v2,
// each with the offset of its plane.
struct ReferenceFace
{
    int32_t i1;
    int32_t i2;
    SolverVec2 v1;
    SolverVec2 v2;
    SolverVec2 normal;
    SolverVec2 sideNormal1;
    float sideOffset1;
    SolverVec2 sideNormal2;
    float sideOffset2;
};

// Edge against polygon with ghost-vertex smoothing. Works in the edge's frame.
// The edge's neighbours decide its convexity and the range of normals the
// contact may take, so that polygons slide over inner chain vertices.
class EPCollider
{
public:
    void Collide(SolverManifold* manifold, const SolverEdgeShape* edgeA, const SolverTransform& transformA,
                 const SolverPolygonShape* polygonB, const SolverTransform& transformB);

private:
    EPAxis ComputeEdgeSeparation() const;
    EPAxis ComputePolygonSeparation() const;

    TempPolygon m_PolygonB;
    // Takes points from polygon B's frame into the edge's frame.
    SolverTransform m_Transform;
    SolverVec2 m_CentroidB;
    SolverVec2 m_V0, m_V1, m_V2, m_V3;
    // The first and last are set only when the matching ghost vertex exists, so read them only
    // under that flag.
    SolverVec2 m_Normal0, m_Normal1, m_Normal2;
    // m_Normal1 or its negative, whichever belongs to the side the polygon is on.
    SolverVec2 m_Normal;
    // How far a contact normal may lean to either side of m_Normal. A limit equal to m_Normal
    // closes that side down to the angular slop, and one opposite to m_Normal opens it fully. The
    // upper limit covers the m_V2 end when m_Front is set and the m_V1 end when it is not.
    SolverVec2 m_LowerLimit, m_UpperLimit;
    float m_Radius;
    bool m_Front;
};

void EPCollider::Collide(SolverManifold* manifold, const SolverEdgeShape* edgeA, const SolverTransform& transformA,
                         const SolverPolygonShape* polygonB, const SolverTransform& transformB)
{
    manifold->pointCount = 0;
    m_Transform = SolverMulT(transformA, transformB);
    m_CentroidB = SolverMul(m_Transform, polygonB->m_Centroid);

    m_V0 = edgeA->m_Vertex0;
    m_V1 = edgeA->m_Vertex1;
    m_V2 = edgeA->m_Vertex2;
    m_V3 = edgeA->m_Vertex3;
    const bool hasVertex0 = edgeA->m_HasVertex0;
    const bool hasVertex3 = edgeA->m_HasVertex3;

    SolverVec2 edge1 = m_V2 - m_V1;
    edge1.Normalize();
    // The right-hand perpendicular: an edge along (1, 0) gets the normal (0, -1), so the front is
    // to the right of the direction from m_V1 to m_V2.
    m_Normal1.Set(edge1.y, -edge1.x);
    // The centroid alone decides the side, so a polygon that straddles the edge still gets one
    // definite side.
    const float offset1 = SolverDot(m_Normal1, m_CentroidB - m_V1);
    float offset0 = 0.0f;
    float offset2 = 0.0f;
    bool convex1 = false;
    bool convex2 = false;

    if (hasVertex0)
    {
        SolverVec2 edge0 = m_V1 - m_V0;
        edge0.Normalize();
        m_Normal0.Set(edge0.y, -edge0.x);
        // A left turn at m_V1 bulges toward the front: from (1, 0) to (0, 1) the cross product is
        // 1. A straight joint counts as convex here but not for convex2; the normals then
        // coincide, so the limits come out the same either way.
        convex1 = SolverCross(edge0, edge1) >= 0.0f;
        offset0 = SolverDot(m_Normal0, m_CentroidB - m_V0);
    }
    if (hasVertex3)
    {
        SolverVec2 edge2 = m_V3 - m_V2;
        edge2.Normalize();
        m_Normal2.Set(edge2.y, -edge2.x);
        convex2 = SolverCross(edge1, edge2) > 0.0f;
        offset2 = SolverDot(m_Normal2, m_CentroidB - m_V2);
    }

    // Which side the polygon is on, and the admissible normal range.
    if (hasVertex0 && hasVertex3)
    {
        if (convex1 && convex2)
        {
            // Both joints bulge to the front, so being ahead of any one of the three edges is
            // enough.
            m_Front = offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal0;
                m_UpperLimit = m_Normal2;
            }
            else
            {
                m_Normal = -m_Normal1;
                // Seen from behind, both joints are hollow, and only the edge's own normal is
                // admitted.
                m_LowerLimit = -m_Normal1;
                m_UpperLimit = -m_Normal1;
            }
        }
        else if (convex1)
        {
            // The bulging joint at m_V1 joins its half-plane with "or", the hollow one at m_V2
            // with "and".
            m_Front = offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f);
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal0;
                m_UpperLimit = m_Normal1;
            }
            else
            {
                m_Normal = -m_Normal1;
                // From behind, the joint at m_V2 is the one that bulges, so the range opens toward
                // -m_Normal2.
                m_LowerLimit = -m_Normal2;
                m_UpperLimit = -m_Normal1;
            }
        }
        else if (convex2)
        {
            // The previous case mirrored, with m_V2 as the bulging joint.
            m_Front = offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f);
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal1;
                m_UpperLimit = m_Normal2;
            }
            else
            {
                m_Normal = -m_Normal1;
                m_LowerLimit = -m_Normal1;
                m_UpperLimit = -m_Normal0;
            }
        }
        else
        {
            // With two hollow joints the front is only where all three half-planes overlap; being
            // behind one edge puts the polygon behind.
            m_Front = offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal1;
                m_UpperLimit = m_Normal1;
            }
            else
            {
                m_Normal = -m_Normal1;
                // From behind both joints bulge, so the range spans both neighbours' normals.
                m_LowerLimit = -m_Normal2;
                m_UpperLimit = -m_Normal0;
            }
        }
    }
    else if (hasVertex0)
    {
        if (convex1)
        {
            m_Front = offset0 >= 0.0f || offset1 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal0;
                // m_V2 is a free end, so the limit on its side lies opposite m_Normal and turns no
                // axis away.
                m_UpperLimit = -m_Normal1;
            }
            else
            {
                m_Normal = -m_Normal1;
                // The limits trade ends behind the edge: lower is now the free end at m_V2, upper
                // the joint at m_V1.
                m_LowerLimit = m_Normal1;
                m_UpperLimit = -m_Normal1;
            }
        }
        else
        {
            m_Front = offset0 >= 0.0f && offset1 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = m_Normal1;
                m_UpperLimit = -m_Normal1;
            }
            else
            {
                m_Normal = -m_Normal1;
                m_LowerLimit = m_Normal1;
                m_UpperLimit = -m_Normal0;
            }
        }
    }
    else if (hasVertex3)
    {
        if (convex2)
        {
            m_Front = offset1 >= 0.0f || offset2 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                // Here m_V1 is the free end, so the open limit is the lower one in front and the
                // upper one behind.
                m_LowerLimit = -m_Normal1;
                m_UpperLimit = m_Normal2;
            }
            else
            {
                m_Normal = -m_Normal1;
                m_LowerLimit = -m_Normal1;
                m_UpperLimit = m_Normal1;
            }
        }
        else
        {
            m_Front = offset1 >= 0.0f && offset2 >= 0.0f;
            if (m_Front)
            {
                m_Normal = m_Normal1;
                m_LowerLimit = -m_Normal1;
                m_UpperLimit = m_Normal1;
            }
            else
            {
                m_Normal = -m_Normal1;
                m_LowerLimit = -m_Normal2;
                m_UpperLimit = m_Normal1;
            }
        }
    }
    else
    {
        // Without neighbours the edge alone decides the side, and both limits lie opposite
        // m_Normal, so the whole range is open.
        m_Front = offset1 >= 0.0f;
        if (m_Front)
        {
            m_Normal = m_Normal1;
            m_LowerLimit = -m_Normal1;
            m_UpperLimit = -m_Normal1;
        }
        else
        {
            m_Normal = -m_Normal1;
            m_LowerLimit = m_Normal1;
            m_UpperLimit = m_Normal1;
        }
    }

    // The polygon in the edge's frame.
    m_PolygonB.count = polygonB->m_Count;
    for (int32_t i = 0; i < polygonB->m_Count; ++i)
    {
        m_PolygonB.vertices[i] = SolverMul(m_Transform, polygonB->m_Vertices[i]);
        // Normals are directions, so they take the rotation without the translation.
        m_PolygonB.normals[i] = SolverMul(m_Transform.q, polygonB->m_Normals[i]);
    }

    // The combined radius is twice the skin radius in force, not the shapes'.
    m_Radius = 2.0f * GetSolverTuning().shapeSkinRadius;

    const EPAxis edgeAxis = ComputeEdgeSeparation();
    // A gap along m_Normal already proves the shapes apart, before the polygon's faces are tried.
    if (edgeAxis.type == EPAxis::kUnknown || !(edgeAxis.separation <= m_Radius))
        return;

    const EPAxis polygonAxis = ComputePolygonSeparation();
    // An unknown polygon axis is not a miss: its faces may all lie outside the admissible range,
    // and the edge's axis then decides alone.
    if (polygonAxis.type != EPAxis::kUnknown && polygonAxis.separation > m_Radius)
        return;

    // Prefer the edge's axis unless the polygon's is clearly better.
    constexpr float kRelativeTolerance = 0.98f;
    // With an edge separation of -0.1 the bar is -0.098 + 0.001 = -0.097, so a polygon separation
    // of -0.05 takes over and one of -0.099 does not.
    constexpr float kAbsoluteTolerance = 0.001f;
    EPAxis primaryAxis;
    if (polygonAxis.type == EPAxis::kUnknown)
        primaryAxis = edgeAxis;
    else if (polygonAxis.separation > kRelativeTolerance * edgeAxis.separation + kAbsoluteTolerance)
        primaryAxis = polygonAxis;
    else
        primaryAxis = edgeAxis;

    SolverClipVertex incidentEdge[2];
    ReferenceFace rf;
    if (primaryAxis.type == EPAxis::kEdgeA)
    {
        manifold->type = SolverManifold::kFaceA;

        // The polygon face most anti-parallel to the edge normal.
        int32_t bestIndex = 0;
        float bestValue = SolverDot(m_Normal, m_PolygonB.normals[0]);
        for (int32_t i = 1; i < m_PolygonB.count; ++i)
        {
            const float value = SolverDot(m_Normal, m_PolygonB.normals[i]);
            if (value < bestValue)
            {
                bestValue = value;
                bestIndex = i;
            }
        }
        const int32_t i1 = bestIndex;
        const int32_t i2 = i1 + 1 < m_PolygonB.count ? i1 + 1 : 0;

        incidentEdge[0].v = m_PolygonB.vertices[i1];
        incidentEdge[0].id.cf.indexA = 0;
        incidentEdge[0].id.cf.indexB = static_cast<uint8_t>(i1);
        incidentEdge[0].id.cf.typeA = SolverContactFeature::kFace;
        incidentEdge[0].id.cf.typeB = SolverContactFeature::kVertex;

        incidentEdge[1].v = m_PolygonB.vertices[i2];
        incidentEdge[1].id.cf.indexA = 0;
        incidentEdge[1].id.cf.indexB = static_cast<uint8_t>(i2);
        incidentEdge[1].id.cf.typeA = SolverContactFeature::kFace;
        incidentEdge[1].id.cf.typeB = SolverContactFeature::kVertex;

        // Behind the edge the ends are swapped together with the normal. This keeps the same turn
        // between v1 to v2 and the normal, which the side normals below rely on to point outward.
        if (m_Front)
        {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_V1;
            rf.v2 = m_V2;
            rf.normal = m_Normal1;
        }
        else
        {
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_V2;
            rf.v2 = m_V1;
            rf.normal = -m_Normal1;
        }
    }
    else
    {
        manifold->type = SolverManifold::kFaceB;

        // The polygon's face is the reference here, so the edge itself is the segment to be
        // clipped.
        incidentEdge[0].v = m_V1;
        incidentEdge[0].id.cf.indexA = 0;
        incidentEdge[0].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        incidentEdge[0].id.cf.typeA = SolverContactFeature::kVertex;
        incidentEdge[0].id.cf.typeB = SolverContactFeature::kFace;

        incidentEdge[1].v = m_V2;
        incidentEdge[1].id.cf.indexA = 0;
        incidentEdge[1].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        incidentEdge[1].id.cf.typeA = SolverContactFeature::kVertex;
        incidentEdge[1].id.cf.typeB = SolverContactFeature::kFace;

        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < m_PolygonB.count ? rf.i1 + 1 : 0;
        rf.v1 = m_PolygonB.vertices[rf.i1];
        rf.v2 = m_PolygonB.vertices[rf.i2];
        rf.normal = m_PolygonB.normals[rf.i1];
    }

    // For a face from (0, 0) to (2, 0) with normal (0, -1), sideNormal1 is (-1, 0) with offset 0
    // and sideNormal2 is (1, 0) with offset 2. That leaves the strip of x from 0 to 2, which no
    // radius widens.
    rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = SolverDot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = SolverDot(rf.sideNormal2, rf.v2);

    SolverClipVertex clipPoints1[2];
    SolverClipVertex clipPoints2[2];
    // The later steps need both ends of the segment. Returning here leaves pointCount at 0,
    // although type is already set.
    if (SolverClipSegmentToLine(clipPoints1, incidentEdge, rf.sideNormal1, rf.sideOffset1, rf.i1) < 2)
        return;
    if (SolverClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < 2)
        return;

    if (primaryAxis.type == EPAxis::kEdgeA)
    {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    }
    else
    {
        // Taken from the shape and not from m_PolygonB, whose copy is in the edge's frame, while a
        // kFaceB manifold describes the face in B's own frame.
        manifold->localNormal = polygonB->m_Normals[rf.i1];
        manifold->localPoint = polygonB->m_Vertices[rf.i1];
    }

    int32_t pointCount = 0;
    for (int32_t i = 0; i < kSolverMaxManifoldPoints; ++i)
    {
        // Clipping limits the points only sideways. This test keeps those no farther than m_Radius
        // in front of the face, so none, one or both may remain.
        const float separation = SolverDot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= m_Radius)
        {
            SolverManifoldPoint* const cp = manifold->points + pointCount;
            if (primaryAxis.type == EPAxis::kEdgeA)
            {
                // The clipped point belongs to polygon B, so it goes back into B's frame.
                cp->localPoint = SolverMulT(m_Transform, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
            }
            else
            {
                // The clipped point belongs to the edge and is already in shape A's frame.
                cp->localPoint = clipPoints2[i].v;
                cp->id.cf.typeA = clipPoints2[i].id.cf.typeB;
                cp->id.cf.typeB = clipPoints2[i].id.cf.typeA;
                cp->id.cf.indexA = clipPoints2[i].id.cf.indexB;
                cp->id.cf.indexB = clipPoints2[i].id.cf.indexA;
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}

EPAxis EPCollider::ComputeEdgeSeparation() const
{
    EPAxis axis;
    axis.type = EPAxis::kEdgeA;
    axis.index = m_Front ? 0 : 1;
    axis.separation = kSolverMaxFloat;
    for (int32_t i = 0; i < m_PolygonB.count; ++i)
    {
        // The polygon vertex lowest along m_Normal gives the gap. A polygon without vertices would
        // leave the maximum in place, which Collide takes as separated.
        const float s = SolverDot(m_Normal, m_PolygonB.vertices[i] - m_V1);
        if (s < axis.separation)
            axis.separation = s;
    }
    return axis;
}

EPAxis EPCollider::ComputePolygonSeparation() const
{
    EPAxis axis;
    axis.type = EPAxis::kUnknown;
    axis.index = -1;
    axis.separation = -kSolverMaxFloat;

    const SolverVec2 perpendicular(-m_Normal.y, m_Normal.x);
    for (int32_t i = 0; i < m_PolygonB.count; ++i)
    {
        const SolverVec2 n = -m_PolygonB.normals[i];
        // n is the face normal reversed, so it points from the edge toward the polygon as m_Normal
        // does. s1 and s2 tell how far each end of the edge is in front of face i, and the smaller
        // is the gap of the whole edge.
        const float s1 = SolverDot(n, m_PolygonB.vertices[i] - m_V1);
        const float s2 = SolverDot(n, m_PolygonB.vertices[i] - m_V2);
        const float s = s1 < s2 ? s1 : s2;

        // This comes before the range test because a face with the whole edge beyond it proves the
        // shapes apart, even if its normal could not serve for a contact.
        if (s > m_Radius)
        {
            // Separated: no contact.
            axis.type = EPAxis::kEdgeB;
            axis.index = i;
            axis.separation = s;
            return axis;
        }

        // Skip axes more than the angular slop outside the admissible range.
        if (SolverDot(n, perpendicular) >= 0.0f)
        {
            // With m_Normal (0, 1) and a limit equal to it, n (-0.6, 0.8) gives 0.8 - 1 = -0.2 and
            // is skipped when the slop is smaller than 0.2. A limit of (0, -1) gives 1.8 instead,
            // and can never give less than zero for unit vectors.
            if (SolverDot(n - m_UpperLimit, m_Normal) < -kSolverAngularSlop)
                continue;
        }
        else
        {
            if (SolverDot(n - m_LowerLimit, m_Normal) < -kSolverAngularSlop)
                continue;
        }

        if (s > axis.separation)
        {
            axis.type = EPAxis::kEdgeB;
            axis.index = i;
            axis.separation = s;
        }
    }
    return axis;
}
} // namespace

void SolverCollideEdgeAndPolygon(SolverManifold* manifold, const SolverEdgeShape* edgeA,
                                 const SolverTransform& transformA, const SolverPolygonShape* polygonB,
                                 const SolverTransform& transformB)
{
    EPCollider collider;
    collider.Collide(manifold, edgeA, transformA, polygonB, transformB);
}
