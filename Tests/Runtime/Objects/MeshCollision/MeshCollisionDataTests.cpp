#include <gtest/gtest.h>

#include <tuple>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/MeshCollision/MeshCollisionData.h"

namespace
{
// Counts every call; hands out distinct fake handles unless told to fail.
class CountingPhysics final : public IPhysics
{
public:
    // Counts the call before looking at failCooking, so failed attempts show up in createCalls as
    // well. Index 0 counts triangle meshes and index 1 convex ones.
    void* CreateCollisionMesh(Mesh* mesh, const bool convex, const Matrix4x4f& transform,
                              const int transformType) override
    {
        ++createCalls[convex ? 1 : 0];
        lastMesh = mesh;
        lastTransformIsIdentity = CompareApproximately(transform, Identity(), 0.0f);
        lastTransformPoints = transformType != 0;
        if (failCooking)
            return nullptr;
        // The handles are addresses inside a small array, so they are non-null and differ from
        // each other for eight calls; the ninth repeats the first.
        return &handles[nextHandle++ % 8];
    }
    void ReleaseTriangleMesh(void*) override { ++releasedTriangleMeshes; }
    void ReleaseConvexMesh(void*) override { ++releasedConvexMeshes; }

    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }

    int createCalls[2] = {0, 0};
    int releasedTriangleMeshes = 0;
    int releasedConvexMeshes = 0;
    bool failCooking = false;
    Mesh* lastMesh = nullptr;
    // This flag and the next start at the opposite of what the tests expect, so a check can pass
    // only if CreateCollisionMesh really ran.
    bool lastTransformIsIdentity = false;
    bool lastTransformPoints = true;
    int handles[8] = {};
    int nextHandle = 0;
};

class MeshCollisionDataTests : public ::testing::Test
{
protected:
    void SetUp() override { SetIPhysics(&m_Physics); }
    // The physics object is a member of the fixture, so the global pointer is cleared before that
    // member is destroyed.
    void TearDown() override { SetIPhysics(nullptr); }

    // Only the address is meaningful. There is no Mesh behind it, so nothing may read through the
    // pointer.
    Mesh* FakeMesh() { return reinterpret_cast<Mesh*>(&m_MeshStandIn); }

    CountingPhysics m_Physics;
    int m_MeshStandIn = 0;
};
} // namespace

TEST_F(MeshCollisionDataTests, UsageFlagsTwoAndFourCookOneShapeEach)
{
    // Variant 0 is the triangle mesh, variant 1 the convex mesh.
    for (const auto& [flags, triangleCooks, convexCooks] : {std::tuple{2, 0, 1}, std::tuple{4, 1, 0}})
    {
        // The fixture's counters live through both rounds and would otherwise add up.
        m_Physics.createCalls[0] = m_Physics.createCalls[1] = 0;
        MeshCollisionData data;
        data.PrepareForUsage(FakeMesh(), flags);
        EXPECT_EQ(m_Physics.createCalls[0], triangleCooks) << flags;
        EXPECT_EQ(m_Physics.createCalls[1], convexCooks) << flags;
    }
}

TEST_F(MeshCollisionDataTests, UsageFlagsSixCookBothShapesWhileLoading)
{
    MeshCollisionData data;
    // 6 is 2 + 4, so it asks for the convex and the triangle mesh together.
    data.PrepareForUsage(FakeMesh(), 6);
    EXPECT_EQ(m_Physics.createCalls[0], 1);
    EXPECT_EQ(m_Physics.createCalls[1], 1);
    EXPECT_EQ(m_Physics.lastMesh, FakeMesh());
    EXPECT_TRUE(m_Physics.lastTransformIsIdentity);
    EXPECT_FALSE(m_Physics.lastTransformPoints);

    // Existing shapes are returned without cooking again.
    const void* triangleMesh = data.GetTriangleMesh(FakeMesh());
    EXPECT_NE(triangleMesh, nullptr);
    EXPECT_EQ(m_Physics.createCalls[0], 1);

    data.Release();
    EXPECT_EQ(m_Physics.releasedTriangleMeshes, 1);
    EXPECT_EQ(m_Physics.releasedConvexMeshes, 1);
    EXPECT_EQ(data.m_TriangleMesh, nullptr);
    EXPECT_EQ(data.m_ConvexMesh, nullptr);
}

TEST_F(MeshCollisionDataTests, NoFlagsCookNothingUntilAGetterAsks)
{
    {
        MeshCollisionData data;
        data.PrepareForUsage(FakeMesh(), 0);
        EXPECT_EQ(m_Physics.createCalls[0] + m_Physics.createCalls[1], 0);
        // With no shape cooked there is nothing to go stale, so the mark is not kept. After the
        // convex mesh exists, the same call does set it.
        data.MarkChanged();
        EXPECT_FALSE(data.HasChanged());

        EXPECT_NE(data.GetConvexMesh(FakeMesh()), nullptr);
        EXPECT_EQ(m_Physics.createCalls[1], 1);
        data.MarkChanged();
        EXPECT_TRUE(data.HasChanged());
    }
    // The destructor releases what was cooked.
    EXPECT_EQ(m_Physics.releasedConvexMeshes, 1);
    EXPECT_EQ(m_Physics.releasedTriangleMeshes, 0);
}

TEST_F(MeshCollisionDataTests, FailedCookingReturnsNullAndRetries)
{
    MeshCollisionData data;
    m_Physics.failCooking = true;
    EXPECT_EQ(data.GetTriangleMesh(FakeMesh()), nullptr);
    EXPECT_EQ(data.GetTriangleMesh(FakeMesh()), nullptr);
    // A null result is not remembered: two failed requests make two attempts, and the third one,
    // after cooking works again, succeeds.
    EXPECT_EQ(m_Physics.createCalls[0], 2);

    m_Physics.failCooking = false;
    EXPECT_NE(data.GetTriangleMesh(FakeMesh()), nullptr);
    EXPECT_EQ(m_Physics.createCalls[0], 3);

    // Without the physics module nothing is cooked.
    SetIPhysics(nullptr);
    MeshCollisionData absent;
    EXPECT_EQ(absent.GetConvexMesh(FakeMesh()), nullptr);
    // The object named data still holds a cooked mesh, and its destructor runs before TearDown, so
    // the interface must be back in place by then.
    SetIPhysics(&m_Physics);
}
