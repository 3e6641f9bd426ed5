/*
 * Checks the bounding-box helpers and the triangle-strip conversion against values worked out by
 * hand. The box transforms are also compared with one another, so the quick, the slow and the
 * corner-based route must agree on the same box. The strip cases first count the triangles and
 * then size the output from that count before converting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Geometry/TriangleStrip.h"

TEST(AABBUtilityTests, TransformsAgreeAndRotatedExtentsGrow)
{
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 0.0f));
    Matrix4x4f rotate45;
    QuaternionToMatrix(EulerToQuaternion(Vector3f(0.0f, 0.0f, 0.785398163f), kOrderZXY), rotate45);
    const AABB rotated = TransformAABB(AABB(Vector3f(0, 0, 0), box.m_Extent), rotate45);
    // A new half-size adds up the old ones weighted by the absolute matrix entries: 0.7071 * 1 +
    // 0.7071 * 1 = 1.4142. A turn about z mixes nothing into z, so that extent stays exactly 0.
    EXPECT_NEAR(rotated.m_Extent.x, std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(rotated.m_Extent.y, std::sqrt(2.0f), 1e-6f);
    EXPECT_EQ(rotated.m_Extent.z, 0.0f);

    Matrix4x4f trs;
    trs.SetTRS(Vector3f(5.0f, -1.0f, 2.0f), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f), kOrderZXY),
               Vector3f(2.0f, 0.5f, 1.5f));
    const AABB fast = TransformAABB(box, trs);
    const AABB slow = TransformAABBSlow(box, trs);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(fast.m_Center[axis], slow.m_Center[axis], 1e-5f);
        EXPECT_NEAR(fast.m_Extent[axis], slow.m_Extent[axis], 1e-5f);
    }
    const MinMaxAABB corners = TransformAABBCorners(MinMaxAABB(box.GetMin(), box.GetMax()), trs);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(corners.m_Min[axis], slow.GetMin()[axis], 1e-5f);
        EXPECT_NEAR(corners.m_Max[axis], slow.GetMax()[axis], 1e-5f);
    }

    // Inverse transform undoes a rotation and translation.
    const Vector3f position(3.0f, 4.0f, 5.0f);
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.0f, 0.0f, 0.785398163f), kOrderZXY);
    Matrix4x4f tr;
    tr.SetTR(position, rotation);
    const AABB local(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f));
    const AABB back = InverseTransformAABB(TransformAABB(local, tr), position, rotation);
    EXPECT_NEAR(back.m_Center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.m_Center.y, 0.0f, 1e-5f);
    EXPECT_NEAR(back.m_Extent.z, 3.0f, 1e-5f);
    // The x extent does not come back as 1: the turn makes it (1 + 2) * 0.7071 = 2.121 on both x
    // and y, and turning back gives (2.121 + 2.121) * 0.7071 = 3.
    EXPECT_GE(back.m_Extent.x, 1.0f);
}

TEST(AABBUtilityTests, CornerOrders)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Vector3f corners[8];
    box.GetCorners(corners);
    // In these corners bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side.
    // MinMaxAABB orders its corners differently, so indices cannot be carried from one to the
    // other.
    EXPECT_EQ(corners[1], Vector3f(1, -1, -1));
    EXPECT_EQ(corners[2], Vector3f(-1, 1, -1));
    EXPECT_EQ(corners[6], Vector3f(-1, 1, 1));

    MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)).GetCorners(corners);
    EXPECT_EQ(corners[2], Vector3f(1, 1, -1));
    EXPECT_EQ(corners[3], Vector3f(-1, 1, -1));
    EXPECT_EQ(corners[7], Vector3f(-1, 1, 1));
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f(0, 0, 0));
}

TEST(AABBUtilityTests, DistanceAndContainment)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(CalculateSqrDistance(Vector3f(3, 0, 0), unit), 4.0f);
    EXPECT_EQ(CalculateSqrDistance(Vector3f(0.5f, -0.5f, 0), unit), 0.0f);
    EXPECT_EQ(CalculateSqrDistance(Vector3f(2, -3, 1), unit), 1.0f + 4.0f);

    EXPECT_TRUE(IsContainedInAABB(unit, unit));
    // Touching faces count as inside: 0.5 + 0.5 = 1.0 just reaches the face, while 0.6 + 0.5 = 1.1
    // in the next check passes it.
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), unit));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(0.6f, 0, 0), Vector3f(0.5f, 1, 1)), unit));
}

TEST(TriangleStripTests, StripsToLists)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    };
    // Triangles at odd positions swap their first two indices to keep the winding, so 1, 2, 3
    // comes out as 2, 1, 3. Triangles with a repeated index are dropped but still advance the
    // position: in the third case 2, 3, 4 sits at position 3 and is swapped too.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 1, 2}, {}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        const int count = int(c.strip.size());
        const int triangles = CountTrianglesInStrip(c.strip.data(), count);
        // Destripify is told no output size, so a wrong count has to end the test before the
        // buffer is filled.
        ASSERT_EQ(triangles * 3, int(c.triangles.size()));
        std::vector<uint16_t> out(size_t(triangles) * 3);
        Destripify(c.strip.data(), count, out.data());
        EXPECT_EQ(out, c.triangles);
    }
    EXPECT_EQ(CountTrianglesInStrip(nullptr, -5), 0);
}
