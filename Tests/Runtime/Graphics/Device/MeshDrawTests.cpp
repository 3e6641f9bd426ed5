/*
 * Runs the mesh, procedural and dynamic-VBO draw functions against a recording device and checks
 * what reached it. A test builds a device and often a fake mesh, calls a draw function, then reads
 * back the recorded draws, the call log, the frame counters or the captured log text. Draws add up
 * over a test, so later expectations count the earlier ones too. Graphics caps and the camera
 * query are global and would leak from one test into the next; the fixture's teardown puts them
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Device/FakeDrawableMesh.h"

namespace
{
// Three position floats and two texture coordinate floats make 20 bytes a vertex, the stride the
// dynamic-VBO test expects.
constexpr uint32_t kDrawPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

VertexChannelBindings DrawBindings()
{
    VertexChannelBindings bindings;
    bindings.channelMask = kDrawPositionAndUV;
    return bindings;
}

// Two triangle sub-meshes over 6 vertices and a quad sub-mesh over 4 more.
void AddThreeSubMeshes(FakeDrawableMesh& mesh)
{
    // The last two arguments are first vertex and vertex count. First vertices 0, 3 and 6 let a
    // test recognize the drawing order as i * 3.
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    mesh.AddSubMesh(kPrimitiveTriangles, {3, 4, 5, 5, 4, 3}, 3, 3);
    mesh.AddSubMesh(kPrimitiveQuads, {6, 7, 8, 9}, 6, 4);
}

Matrix4x4f Translation(const float x, const float y, const float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f* gCameraViewForTests = nullptr;

bool AnswerTestCameraView(Matrix4x4f& worldToCamera)
{
    // With no matrix set the query answers false and leaves worldToCamera as it was.
    if (gCameraViewForTests == nullptr)
        return false;
    worldToCamera = *gCameraViewForTests;
    return true;
}

class MeshDrawTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetGraphicsCapsForTests();
        SetCurrentCameraViewQuery(nullptr);
        gCameraViewForTests = nullptr;
    }
};
} // namespace

// The index is clamped to the last sub-mesh; a quad sub-mesh is drawn from
// its triangle list; an empty one draws nothing.
TEST_F(MeshDrawTest, DrawMeshBuffersDrawsTheClampedSubMesh)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kDrawPositionAndUV, 10);
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    mesh.AddSubMesh(kPrimitiveTriangles, {3, 4, 5, 5, 4, 3}, 3, 3);
    MeshBuffers buffers{};
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, kDrawPositionAndUV, nullptr));

    // Index 7 with two sub-meshes is clamped to 1, whose indices start after three 16-bit ones:
    // byte 3 * 2 = 6.
    DrawMeshBuffers(device, buffers, mesh, DrawBindings(), 7);
    ASSERT_EQ(device.Draws().size(), 1u);
    const DrawBuffersRange& range = device.Draws()[0].ranges.at(0);
    EXPECT_EQ(range.firstIndexByte, 6u);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(range.firstVertex, 3u);
    EXPECT_EQ(device.Draws()[0].indexBuffer, mesh.GetIndexBuffer());

    mesh.AddSubMesh(kPrimitiveQuads, {6, 7, 8, 9}, 6, 4);
    mesh.AddSubMesh(kPrimitiveTriangles, {}, 0, 0);
    // Sub-mesh 2 is the quad and 3 the empty one, so the two calls add one draw to the first.
    DrawMeshBuffers(device, buffers, mesh, DrawBindings(), 2);
    DrawMeshBuffers(device, buffers, mesh, DrawBindings(), 3);
    ASSERT_EQ(device.Draws().size(), 2u);
    const DrawBuffersRange& quads = device.Draws()[1].ranges.at(0);
    EXPECT_EQ(quads.topology, kPrimitiveTriangles);
    // Four corners become two triangles, six indices. That list follows the 3 + 6 + 4 stored
    // indices, at byte 13 * 2 = 26.
    EXPECT_EQ(quads.indexCount, 6u);
    EXPECT_EQ(quads.firstIndexByte, 26u); // after the 13 stored indices
}

TEST_F(MeshDrawTest, ASubMeshPastTheMeshDataIsRefused)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kDrawPositionAndUV, 4);
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    mesh.AddRawSubMesh(SubMeshDescription{kPrimitiveTriangles, 0, 30, 0, 3, 0, 30}); // 30 of 3 indices
    // Its indices fit; the vertex range fails alone, since 2 + 3 = 5 goes past 4 vertices.
    mesh.AddRawSubMesh(SubMeshDescription{kPrimitiveTriangles, 0, 3, 2, 3, 0, 3});   // vertices 2..4 of 4
    // Two 16-bit indices from byte 1 end at byte 5 of 6 and would fit, so the odd start is what
    // gets it refused.
    mesh.AddRawSubMesh(SubMeshDescription{kPrimitiveTriangles, 1, 2, 0, 3, 1, 2});   // odd byte offset
    LogCapture log;
    for (int subMesh = 1; subMesh <= 3; ++subMesh)
        DrawMeshRaw(device, DrawBindings(), mesh, subMesh);
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_NE(log.Text().find("reaches past its mesh's data"), std::string::npos);
}

TEST_F(MeshDrawTest, DrawMeshRawNeedsVertexData)
{
    RecordingGfxDevice device;
    // The sub-mesh has indices but the mesh has no vertices, which is enough to draw nothing.
    FakeDrawableMesh empty(device, kDrawPositionAndUV, 0);
    empty.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    DrawMeshRaw(device, DrawBindings(), empty, 0);
    EXPECT_TRUE(device.Draws().empty());

    FakeDrawableMesh mesh(device, kDrawPositionAndUV, 3);
    // The extra mesh brings the color channel alone and shows up as a second stream of the same
    // draw.
    FakeDrawableMesh extra(device, 1u << kShaderChannelColor, 3);
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    DrawMeshRaw(device, DrawBindings(), mesh, 0, &extra);
    ASSERT_EQ(device.Draws().size(), 1u);
    EXPECT_EQ(device.Draws()[0].streams.size(), 2u);
}

// With -1 every sub-mesh is drawn in order under the camera's view, and the
// view and world matrices are back to what they were afterwards.
TEST_F(MeshDrawTest, DrawMeshWithCameraViewRestoresTheMatrices)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kDrawPositionAndUV, 10);
    AddThreeSubMeshes(mesh);
    const Matrix4x4f view = Translation(1, 2, 3);
    const Matrix4x4f world = Translation(4, 5, 6);
    Matrix4x4f camera = Translation(7, 8, 9);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    gCameraViewForTests = &camera;
    SetCurrentCameraViewQuery(&AnswerTestCameraView);

    DrawMeshWithCameraView(device, DrawBindings(), mesh, Translation(0, 0, 1), -1);

    ASSERT_EQ(device.Draws().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(device.Draws()[i].ranges.at(0).firstVertex, uint32_t(i) * 3) << i;
    // Compared byte by byte, so a matrix rebuilt with rounding would fail.
    EXPECT_EQ(std::memcmp(&device.GetViewMatrix(), &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&device.GetWorldMatrix(), &world, sizeof(world)), 0);
    const std::vector<std::string> views = device.CallsNamed("SetViewMatrix");
    ASSERT_EQ(views.size(), 3u); // the test's, the camera's, the restore
    EXPECT_NE(views[1].find("7 8 9 1"), std::string::npos) << views[1];

    // Without a camera the view is left alone; one sub-mesh draws once.
    gCameraViewForTests = nullptr;
    // This empties the call log but not the recorded draws: the three from before plus one make
    // the 4 below.
    device.ClearCalls();
    DrawMeshWithCameraView(device, DrawBindings(), mesh, Translation(0, 0, 1), 1);
    EXPECT_EQ(device.Draws().size(), 4u);
    EXPECT_EQ(device.CountCalls("SetViewMatrix"), 1u);
}

TEST_F(MeshDrawTest, DrawProceduralNeedsInstancingForInstances)
{
    RecordingGfxDevice device;
    {
        LogCapture log;
        DrawProcedural(device, kPrimitiveTriangles, 100, 3);
        EXPECT_NE(log.Text().find("Can't do instanced Graphics.DrawProcedural"), std::string::npos);
    }
    EXPECT_EQ(device.CountCalls("DrawNullGeometry"), 0u);
    EXPECT_EQ(device.GetFrameStats().counters.batches, 0);

    GetGraphicsCaps().hasInstancing = true;
    // Same call as the refused one; with the capability on it reaches the device as topology 0,
    // 100 vertices and 3 instances, and the counters take 100 * 3 vertices in one batch.
    DrawProcedural(device, kPrimitiveTriangles, 100, 3);
    EXPECT_EQ(device.CallsNamed("DrawNullGeometry"), std::vector<std::string>{"DrawNullGeometry(0, 100, 3)"});
    const GfxDeviceCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(counters.drawCalls, 1);
    EXPECT_EQ(counters.triangles, 300);
    EXPECT_EQ(counters.primitives, 300);
    EXPECT_EQ(counters.vertices, 300);
}

TEST_F(MeshDrawTest, DrawProceduralIndirectChecksCapabilitiesAndBuffer)
{
    RecordingGfxDevice device;
    LogCapture log;
    GetGraphicsCaps().hasInstancing = true;
    // Buffer 5 is accepted further down, so the missing compute support is the reason for this
    // refusal.
    DrawProceduralIndirect(device, kPrimitiveTriangles, 5, 0);
    EXPECT_NE(log.Text().find("Can't do indirect Graphics.DrawProcedural"), std::string::npos);

    GetGraphicsCaps().hasComputeShaders = true;
    // Cleared so that the next search cannot find the first message.
    log.Clear();
    DrawProceduralIndirect(device, kPrimitiveTriangles, 0, 0);
    EXPECT_NE(log.Text().find("Graphics.DrawProcedural with invalid buffer"), std::string::npos);
    EXPECT_EQ(device.CountCalls("DrawNullGeometryIndirect"), 0u);

    DrawProceduralIndirect(device, kPrimitiveTriangles, 5, 16);
    EXPECT_EQ(device.CallsNamed("DrawNullGeometryIndirect"),
              std::vector<std::string>{"DrawNullGeometryIndirect(0, 5, 16)"});
    const GfxDeviceCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.batches, 1);
    // An indirect draw takes its vertex count from the buffer, so the counters add 1 instead of a
    // real count.
    EXPECT_EQ(counters.vertices, 1);
    EXPECT_EQ(counters.triangles, 1);
}

// A device with its own mesh buffers draws them; the recording-only client
// copies the mesh's channels into a dynamic-VBO chunk.
TEST_F(MeshDrawTest, DrawMeshThroughDynamicVBOCopiesOnlyWithoutMeshBuffers)
{
    RecordingGfxDevice backend;
    FakeDrawableMesh backendMesh(backend, kDrawPositionAndUV, 3);
    backendMesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    DrawMeshThroughDynamicVBO(backend, DrawBindings(), backendMesh, kDrawPositionAndUV);
    EXPECT_EQ(backend.Draws().size(), 1u);
    EXPECT_EQ(backend.CountCalls("DynamicVBO.GetChunk"), 0u);

    RecordingGfxDevice client(static_cast<GfxDeviceRenderer>(0));
    // The mesh has a normal the caller does not ask for; the copy has to skip it and still pack
    // position and texture coordinates tightly.
    constexpr uint32_t kWithNormal = kDrawPositionAndUV | (1u << kShaderChannelNormal);
    FakeDrawableMesh mesh(client, kWithNormal, 3);
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    DrawMeshThroughDynamicVBO(client, DrawBindings(), mesh, kDrawPositionAndUV);

    EXPECT_EQ(client.CallsNamed("DynamicVBO.GetChunk"), std::vector<std::string>{"DynamicVBO.GetChunk(20, 3, 3, 0)"});
    // Drawn from the chunk's own buffer at its stride, not the mesh's.
    ASSERT_EQ(client.Draws().size(), 1u);
    ASSERT_FALSE(client.Draws()[0].streams.empty());
    EXPECT_EQ(client.Draws()[0].streams[0].stride, 20u);
    const RecordingGfxDevice::DynamicChunk& chunk = *client.DynamicChunks()[0];
    EXPECT_EQ(chunk.drawCount, 1);
    EXPECT_EQ(chunk.indexCount, 3u);
    float vertex2[5];
    // At 20 bytes a vertex, vertex 2 starts at byte 40.
    std::memcpy(vertex2, chunk.vertices.data() + 40, sizeof(vertex2));
    const float expected[5] = {200, 201, 202, 230, 231}; // position, then uv0; the normal is left out
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(vertex2[i], expected[i]) << i;
}
