/*
 * Takes meshes through extraction into vertex and 16-bit index arrays, cooking into kit meshes or
 * bytes, and reading those bytes back. Failures show as a null or empty result, with the logged
 * text held by an ErrorLogCapture. Kit meshes that come back belong to the test, which releases
 * them. The fixture installs a recording graphics device before the Mesh class is initialized,
 * since the tests build real meshes. The last test covers the growth and read rules of the memory
 * stream by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
class CollisionMeshCookingTests : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        // The caps are global, so they are copied before the device is installed and written back
        // in TearDown, after it is removed. Later tests then see the values they would have had.
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
        Mesh::InitializeClass();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the Mesh class is cleaned up while the device is still
        // installed. The device is a member of this fixture and has to be uninstalled before the
        // fixture goes.
        Mesh::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        PhysicsSceneTest::TearDown();
    }

    // The positions, then one sub-mesh of the topology.
    static void Build(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices,
                      const GfxPrimitiveType topology)
    {
        // The failure messages quote this name, so the expected texts below depend on it.
        mesh.SetName("Rock");
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        // A failed ASSERT_TRUE ends only this helper; the calling test goes on.
        ASSERT_TRUE(mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology));
    }

    static std::vector<Vector3f> Cube()
    {
        std::vector<Vector3f> corners;
        // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
        // is (1, -1, 1) and corner 7 is (1, 1, 1).
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3f(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
        return corners;
    }

    static std::vector<uint32_t> CubeTriangles()
    {
        // Two triangles for each of the six faces. Their order matters: tests below rely on the
        // first being 0, 1, 3 and on there being twelve.
        return {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(CollisionMeshCookingTests, StripsBecomeTrianglesWithoutDegenerateRuns)
{
    Mesh mesh(MemoryLabel::Default);
    Build(mesh, MeshTestPositions(5), {0, 1, 2, 3, 3, 4}, kPrimitiveTriangleStrip);
    dynamic_array<Vector3f> vertices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> remap(MemoryLabel::TempAlloc);
    ASSERT_TRUE(ExtractCollisionData(mesh, vertices, indices, remap));
    // The strip has four windows. 0 1 2 is kept, 1 2 3 has its first two corners swapped to 2 1 3
    // to keep the winding, and 2 3 3 and 3 3 4 are dropped because they repeat a corner.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // Vertex 4 stays although no surviving triangle uses it.
    EXPECT_EQ(vertices.size(), 5u);
}

TEST_F(CollisionMeshCookingTests, EqualPositionsAreWelded)
{
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                             Vector3f(1, 1, 0)};
    Build(mesh, positions, {0, 1, 2, 3, 4, 2}, kPrimitiveTriangles);
    dynamic_array<Vector3f> vertices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
    dynamic_array<uint16_t> remap(MemoryLabel::TempAlloc);
    ASSERT_TRUE(ExtractCollisionData(mesh, vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[3], Vector3f(1, 1, 0));
    // Position 3 equals position 1, so it maps to 1, and position 4 moves down to slot 3. The
    // second triangle 3, 4, 2 therefore becomes 1, 3, 2.
    EXPECT_EQ(std::vector<uint16_t>(remap.begin(), remap.end()), (std::vector<uint16_t>{0, 1, 2, 1, 3}));
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
}

TEST_F(CollisionMeshCookingTests, MeshesThatCannotGiveTrianglesFailWithOneMessage)
{
    const std::string context = " , Mesh asset path \"\" Mesh name \"Rock\"";
    struct Case
    {
        GfxPrimitiveType topology;
        std::string message;
    };
    // Both cases name the sub-mesh and its topology; only quads add the hint about the import
    // setting.
    const Case cases[] = {
        {kPrimitiveQuads, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". "
                          "Please use either \"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked "
                          "\"Keep Quads\" on your model's Import Settings."},
        {kPrimitiveLines, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". "
                          "Please use either \"TriangleStrip\" or \"Triangles\"."},
    };
    for (const Case& c : cases)
    {
        Mesh mesh(MemoryLabel::Default);
        Build(mesh, MeshTestPositions(4), {0, 1, 2, 3}, c.topology);
        // Capturing starts after the mesh is built, so the single message counted comes from
        // cooking.
        ErrorLogCapture log;
        EXPECT_EQ(CreateCollisionMesh(mesh, false, Matrix4x4f(), 0), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], c.message + context);
    }

    // A mesh kept only on the device never reaches the kit.
    Mesh hidden(MemoryLabel::Default);
    Build(hidden, Cube(), CubeTriangles(), kPrimitiveTriangles);
    hidden.SetIsReadable(false);
    ErrorLogCapture log;
    EXPECT_EQ(CreateCollisionMesh(hidden, false, Matrix4x4f(), 0), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible." + context);

    // An empty mesh fails silently.
    Mesh empty(MemoryLabel::Default);
    // The capture still holds the message about the unreadable mesh, which would hide whether the
    // empty one logs something.
    log.Clear();
    EXPECT_EQ(CreateCollisionMesh(empty, true, Matrix4x4f(), 0), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(CollisionMeshCookingTests, ANonFiniteVertexWarnsOnceAndStillCooks)
{
    std::vector<Vector3f> positions = Cube();
    // Two vertices are spoiled, 2 and 5, but only the lower index is named and there is one
    // message in total. The warning does not stop the cook, so a mesh still comes back.
    positions[2].y = std::numeric_limits<float>::quiet_NaN();
    positions[5].x = std::numeric_limits<float>::infinity();
    Mesh mesh(MemoryLabel::Default);
    Build(mesh, positions, CubeTriangles(), kPrimitiveTriangles);
    ErrorLogCapture log;
    void* const cooked = CreateCollisionMesh(mesh, false, Matrix4x4f(), 0);
    ASSERT_NE(cooked, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The printed value after the bracket is left out of the comparison.
    EXPECT_EQ(log.Messages()[0].rfind("Collision mesh vertex at index 2 contains a non-finite value (", 0), 0u);
    EXPECT_NE(log.Messages()[0].find("This might cause a crash."), std::string::npos);
    static_cast<PhysicsKit::TriangleMesh*>(cooked)->Release();
}

TEST_F(CollisionMeshCookingTests, CookedMeshesKeepTheirShape)
{
    Mesh mesh(MemoryLabel::Default);
    Build(mesh, Cube(), CubeTriangles(), kPrimitiveTriangles);
    Matrix4x4f scale;
    scale.SetTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));

    PhysicsKit::TriangleMesh* const triangles =
        static_cast<PhysicsKit::TriangleMesh*>(CreateCollisionMesh(mesh, false, scale, 1));
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->GetNbVertices(), 8u);
    EXPECT_EQ(triangles->GetNbTriangles(), 12u);
    // With transform type 1 the matrix is baked into the vertices: corner 7 at x = 1 comes out at
    // x = 2.
    EXPECT_FLOAT_EQ(triangles->GetVertices()[7].x, 2.0f);
    // Kit triangle 11 maps to source triangle 11, so face numbers from the kit still match the
    // mesh.
    EXPECT_EQ(triangles->GetTrianglesRemap()[11], 11u);
    EXPECT_EQ(triangles->GetTriangles()[1], 1u);
    triangles->Release();

    // A mirroring transform flips the winding.
    PhysicsKit::TriangleMesh* const mirrored =
        static_cast<PhysicsKit::TriangleMesh*>(CreateCollisionMesh(mesh, false, scale, kTransformTypeMirrored | 1));
    ASSERT_NE(mirrored, nullptr);
    // The matrix is the same as before, so the mirrored flag alone causes the flip. The second
    // index goes from 1 to 3, as when 0, 1, 3 turns into 0, 3, 1.
    EXPECT_EQ(mirrored->GetTriangles()[1], 3u);
    mirrored->Release();

    PhysicsKit::ConvexMesh* const convex =
        static_cast<PhysicsKit::ConvexMesh*>(CreateCollisionMesh(mesh, true, scale, 0));
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(convex->GetNbVertices(), 8u);
    convex->Release();
}

TEST_F(CollisionMeshCookingTests, CookingForAPlatformLeavesTheParameters)
{
    Mesh mesh(MemoryLabel::Default);
    Build(mesh, Cube(), CubeTriangles(), kPrimitiveTriangles);
    dynamic_array<uint8_t> bytes(MemoryLabel::TempAlloc);
    CookCollisionMesh(mesh, false, PhysicsKit::kCookingPlatformPC, bytes);
    ASSERT_FALSE(bytes.empty());
    // The cooking object is shared. A target platform left behind by this call would change what
    // later cooks produce.
    EXPECT_EQ(GetPhysicsCooking()->GetParams().targetPlatform, PhysicsKit::kCookingPlatformARM);
    uint32_t platform = 0;
    // The target platform is stored 12 bytes into the data. Copying it out avoids reading an
    // integer through a byte pointer that may not be aligned.
    std::memcpy(&platform, bytes.data() + 12, sizeof(platform));
    EXPECT_EQ(platform, static_cast<uint32_t>(PhysicsKit::kCookingPlatformPC));

    // The stored bytes make the same mesh; cut short they make none.
    MemoryStream whole(bytes.data(), static_cast<uint32_t>(bytes.size()));
    PhysicsKit::TriangleMesh* const read = GetPhysicsSDK()->CreateTriangleMesh(whole);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetNbTriangles(), 12u);
    read->Release();
    ErrorLogCapture log;
    // The lengths cover no data, a cut before the platform field at byte 12, a cut after it, and a
    // single missing byte.
    for (const uint32_t length : {0u, 10u, 40u, static_cast<uint32_t>(bytes.size()) - 1})
    {
        MemoryStream truncated(bytes.data(), length);
        EXPECT_EQ(GetPhysicsSDK()->CreateTriangleMesh(truncated), nullptr) << length;
    }
    MemoryStream wrongKind(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(GetPhysicsSDK()->CreateConvexMesh(wrongKind), nullptr);
    // Four truncated reads and one triangle mesh read as convex, with one message each.
    EXPECT_EQ(log.Messages().size(), 5u);

    Mesh quads(MemoryLabel::Default);
    Build(quads, MeshTestPositions(4), {0, 1, 2, 3}, kPrimitiveQuads);
    // The buffer still holds the cooked cube here, so finding it empty shows that a failed cook
    // clears earlier content.
    CookCollisionMesh(quads, false, PhysicsKit::kCookingPlatformPC, bytes);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(CollisionMeshCookingTests, MemoryStreamsGrowInSteps)
{
    // Without a buffer from the caller the stream allocates its own and can be written.
    MemoryStream stream(nullptr, 0);
    const std::vector<uint8_t> small(10, 7);
    const std::vector<uint8_t> large(5000, 9);
    EXPECT_EQ(stream.Write(small.data(), 10), 10u);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    EXPECT_EQ(stream.Write(large.data(), 5000), 5000u);
    // 10 + 5000 bytes do not fit in 4096. The new capacity is the former 4096 plus 10000, twice
    // the size of the write.
    EXPECT_EQ(stream.GetCapacity(), 14096u);
    EXPECT_EQ(stream.GetLength(), 5010u);

    // Reads stop at what was written.
    std::vector<uint8_t> back(6000);
    // Reading starts at the first byte although writing ended at 5010, so the two positions are
    // separate. Bytes 9 and 5009 are the last of each write, and the first of them also shows that
    // growing kept the earlier data.
    EXPECT_EQ(stream.Read(back.data(), 6000), 5010u);
    EXPECT_EQ(back[9], 7u);
    EXPECT_EQ(back[5009], 9u);
    EXPECT_EQ(stream.Read(back.data(), 1), 0u);

    // A stream over the caller's bytes reads them and takes no writes.
    uint8_t bytes[4] = {1, 2, 3, 4};
    MemoryStream reader(bytes, 4);
    EXPECT_EQ(reader.Write(small.data(), 1), 0u);
    // The refused write left the read position at the start, so a request for 8 bytes still
    // returns the 4 there are.
    EXPECT_EQ(reader.Read(back.data(), 8), 4u);
    EXPECT_EQ(back[3], 4u);
}
} // namespace
