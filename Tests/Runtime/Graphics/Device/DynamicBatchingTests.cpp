#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/DynamicBatching.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/VertexTransform.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Device/FakeDrawableMesh.h"

namespace
{
constexpr uint32_t kPositionOnly = 1u << kShaderChannelVertex;

VertexChannelBindings BindingsForChannels(const uint32_t channelMask)
{
    VertexChannelBindings bindings;
    bindings.channelMask = channelMask;
    return bindings;
}

Matrix4x4f IdentityMatrix()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

// Batches each index list in turn over the first vertices of one
// position-only mesh and returns the chunk's indices as released.
std::vector<uint16_t> BatchIndexLists(RecordingGfxDevice& device, const GfxPrimitiveType topology,
                                      const std::vector<std::vector<uint16_t>>& lists, const uint32_t verticesEach)
{
    FakeDrawableMesh mesh(device, kPositionOnly, verticesEach);
    uint32_t maxIndices = 0;
    for (const std::vector<uint16_t>& list : lists)
        maxIndices += uint32_t(list.size()) + 3;
    device.BeginDynamicBatching(BindingsForChannels(kPositionOnly), kPositionOnly, 12, nullptr,
                                verticesEach * uint32_t(lists.size()), maxIndices, topology);
    for (const std::vector<uint16_t>& list : lists)
    {
        device.DynamicBatchMesh(IdentityMatrix(), mesh.GetMutableVertexData(), 0, verticesEach, list.data(),
                                uint32_t(list.size()), 0);
    }
    device.EndDynamicBatching(kTransformTypeNoScale);
    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks().back();
    return std::vector<uint16_t>(chunk.indices.begin(), chunk.indices.begin() + chunk.indexCount);
}
} // namespace

TEST(DynamicBatchingTests, StripsAreJoinedAndQuadsBecomeTriangles)
{
    const struct
    {
        GfxPrimitiveType topology;
        std::vector<std::vector<uint16_t>> lists;
        std::vector<uint16_t> expected;
    } cases[] = {
        // The joint repeats the last index and the next strip's first (shifted by 4).
        {kPrimitiveTriangleStrip, {{0, 1, 2, 3}, {0, 1, 2, 3}}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}},
        // An odd strip repeats its last index to keep the next one's winding.
        {kPrimitiveTriangleStrip, {{0, 1, 2}, {0, 1, 2, 3}}, {0, 1, 2, 2, 2, 4, 4, 5, 6, 7}},
        {kPrimitiveQuads, {{0, 1, 2, 3}, {0, 1, 2, 3}}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {kPrimitiveTriangles, {{0, 1, 2}, {2, 1, 0}}, {0, 1, 2, 6, 5, 4}},
    };
    for (const auto& testCase : cases)
    {
        RecordingGfxDevice device;
        EXPECT_EQ(BatchIndexLists(device, testCase.topology, testCase.lists, 4), testCase.expected)
            << "topology " << testCase.topology;
    }
}

// Quads go to the dynamic VBO as triangles with room for 6 indices per quad,
// and the batch's statistics count the triangles drawn.
TEST(DynamicBatchingTests, AQuadBatchAsksForTrianglesAndCountsThem)
{
    RecordingGfxDevice device;
    BatchIndexLists(device, kPrimitiveQuads, {{0, 1, 2, 3}, {0, 1, 2, 3}}, 4);

    EXPECT_EQ(device.CallsNamed("DynamicVBO.GetChunk"), std::vector<std::string>{"DynamicVBO.GetChunk(12, 8, 18, 0)"});
    EXPECT_EQ(device.CallsNamed("DynamicVBO.ReleaseChunk"),
              std::vector<std::string>{"DynamicVBO.ReleaseChunk(0, 8, 12)"});
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 1u);
    const GfxDeviceCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.dynamicBatches, 1);
    EXPECT_EQ(counters.dynamicBatchedMeshes, 2);
    EXPECT_EQ(counters.dynamicBatchedTriangles, 4);
    EXPECT_EQ(counters.dynamicBatchedVertices, 8);
}

// Positions move by the whole matrix, normals turn with its rotation part,
// other channels are copied; a mesh's range starting past vertex 0 lands at
// the batch's next vertex with its indices shifted to match.
TEST(DynamicBatchingTests, VerticesAreTransformedIntoWorldSpace)
{
    RecordingGfxDevice device;
    constexpr uint32_t kChannels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    FakeDrawableMesh mesh(device, kChannels, 4);
    Matrix4x4f matrix;
    matrix.SetAxesAndPosition(Vector3f(5, 6, 7), Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    const uint16_t indices[3] = {2, 3, 2};

    device.BeginDynamicBatching(BindingsForChannels(kChannels), kChannels, 32, nullptr, 2, 3, kPrimitiveTriangles);
    device.DynamicBatchMesh(matrix, mesh.GetMutableVertexData(), 2, 2, indices, 3, kTransformNormals);
    device.EndDynamicBatching(kTransformTypeNoScale);

    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
    EXPECT_EQ(std::vector<uint16_t>(chunk.indices.begin(), chunk.indices.begin() + 3),
              (std::vector<uint16_t>{0, 1, 0}));
    float vertex[8];
    std::memcpy(vertex, chunk.vertices.data() + 32, sizeof(vertex)); // mesh vertex 3
    // Position (300, 301, 302) and normal (310, 311, 312): x' = -y, y' = x.
    const float expected[8] = {5 - 301.0f, 6 + 300.0f, 7 + 302.0f, -311.0f, 310.0f, 312.0f, 330.0f, 331.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(vertex[i], expected[i]) << i;
    EXPECT_EQ(device.CallsNamed("SetWorldMatrixAndType").size(), 1u); // identity for the draw
}

// A channel of the mesh that the batch leaves out is skipped between the
// position (and the turned normal) and the channel copied after it.
TEST(DynamicBatchingTests, ChannelsLeftOutOfTheBatchAreSkipped)
{
    constexpr uint32_t kVertex = 1u << kShaderChannelVertex;
    constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
    constexpr uint32_t kColor = 1u << kShaderChannelColor;
    constexpr uint32_t kUV = 1u << kShaderChannelTexCoord0;
    const struct
    {
        uint32_t meshChannels;
        uint32_t batchChannels;
        int32_t flags;
        std::vector<float> expected; // mesh vertex 3 as written
    } cases[] = {
        // Position (300, 301, 302) through x' = -y, y' = x; uv (330, 331).
        {kVertex | kNormal | kUV, kVertex | kUV, 0, {5 - 301.0f, 6 + 300.0f, 7 + 302.0f, 330.0f, 331.0f}},
        // The normal (310, 311, 312) turned; the colour bytes skipped.
        {kVertex | kNormal | kColor | kUV,
         kVertex | kNormal | kUV,
         kTransformNormals,
         {5 - 301.0f, 6 + 300.0f, 7 + 302.0f, -311.0f, 310.0f, 312.0f, 330.0f, 331.0f}},
    };
    Matrix4x4f matrix;
    matrix.SetAxesAndPosition(Vector3f(5, 6, 7), Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    const uint16_t indices[3] = {0, 1, 1};
    for (const auto& testCase : cases)
    {
        RecordingGfxDevice device;
        FakeDrawableMesh mesh(device, testCase.meshChannels, 4);
        const uint32_t stride = uint32_t(testCase.expected.size() * sizeof(float));
        device.BeginDynamicBatching(BindingsForChannels(testCase.batchChannels), testCase.batchChannels, stride,
                                    nullptr, 2, 3, kPrimitiveTriangles);
        device.DynamicBatchMesh(matrix, mesh.GetMutableVertexData(), 2, 2, indices, 3, testCase.flags);
        device.EndDynamicBatching(kTransformTypeNoScale);

        const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
        std::vector<float> vertex(testCase.expected.size());
        std::memcpy(vertex.data(), chunk.vertices.data() + stride, stride);
        EXPECT_EQ(vertex, testCase.expected) << "batch channels " << testCase.batchChannels;
    }
}

TEST(DynamicBatchingTests, AppendsAndTheEndDoNothingAfterAFailedBegin)
{
    RecordingGfxDevice device;
    device.knobs.failDynamicVBOChunks = true;
    FakeDrawableMesh mesh(device, kPositionOnly, 4);
    const uint16_t indices[3] = {0, 1, 2};

    device.BeginDynamicBatching(BindingsForChannels(kPositionOnly), kPositionOnly, 12, nullptr, 4, 3,
                                kPrimitiveTriangles);
    device.DynamicBatchMesh(IdentityMatrix(), mesh.GetMutableVertexData(), 0, 4, indices, 3, 0);
    device.EndDynamicBatching(kTransformTypeNoScale);

    EXPECT_EQ(device.CountCalls("DynamicVBO.ReleaseChunk"), 0u);
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 0u);
    EXPECT_EQ(device.CountCalls("SetWorldMatrixAndType"), 0u);
    EXPECT_EQ(device.GetFrameStats().counters.dynamicBatches, 0);
}

// A mesh whose range is past its vertex data, or more than the batch
// reserved, is refused with a log and leaves the batch as it was.
TEST(DynamicBatchingTests, AMeshThatDoesNotFitIsRefused)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kPositionOnly, 4);
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    LogCapture log;

    device.BeginDynamicBatching(BindingsForChannels(kPositionOnly), kPositionOnly, 12, nullptr, 6, 6,
                                kPrimitiveTriangles);
    device.DynamicBatchMesh(IdentityMatrix(), mesh.GetMutableVertexData(), 2, 4, indices, 3, 0); // vertices 2..5 of 4
    device.DynamicBatchMesh(IdentityMatrix(), mesh.GetMutableVertexData(), 0, 4, indices, 6, 0);
    device.DynamicBatchMesh(IdentityMatrix(), mesh.GetMutableVertexData(), 0, 4, indices, 3, 0); // 8 of 6 vertices
    device.EndDynamicBatching(kTransformTypeNoScale);

    size_t refusals = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        refusals += entry.text.find("Dynamic batching:") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 2u);
    EXPECT_EQ(device.CallsNamed("DynamicVBO.ReleaseChunk"),
              std::vector<std::string>{"DynamicVBO.ReleaseChunk(0, 4, 6)"});
    EXPECT_EQ(device.GetFrameStats().counters.dynamicBatchedMeshes, 1);
}

// Sprites: 24-byte vertices (position, color, uv), 36 with a normal, 52 with
// a normal and a tangent; indices offset.
TEST(DynamicBatchingTests, SpriteGeometryIsWrittenInTheAskedVertexSize)
{
    const SpriteVertex sprite[2] = {{{1, 2, 3}, {0.25f, 0.5f}}, {{4, 5, 6}, {0.75f, 1.0f}}};
    const uint16_t indices[3] = {0, 1, 0};
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 0, 0));
    const struct
    {
        uint32_t flags;
        size_t vertexSize;
    } cases[] = {
        {0, 24}, {1u << kShaderChannelNormal, 36}, {(1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), 52}};
    for (const auto& testCase : cases)
    {
        uint8_t vertices[2 * 52] = {};
        uint16_t written[3] = {};
        uint8_t* vertexWrite = vertices;
        uint16_t* indexWrite = written;
        AppendBatchedSpriteGeometry(vertexWrite, indexWrite, testCase.flags, sprite, matrix, 2, indices, 3, 0xFF00FF00u,
                                    7);
        EXPECT_EQ(size_t(vertexWrite - vertices), 2 * testCase.vertexSize) << testCase.flags;
        EXPECT_EQ(indexWrite - written, 3);
        EXPECT_EQ(written[1], 8);
        float position[3];
        std::memcpy(position, vertices + testCase.vertexSize, 12);
        EXPECT_FLOAT_EQ(position[0], 14.0f);
        float uv[2];
        const size_t uvOffset = testCase.vertexSize == 24 ? 16 : 28;
        std::memcpy(uv, vertices + testCase.vertexSize + uvOffset, 8);
        EXPECT_FLOAT_EQ(uv[0], 0.75f) << testCase.flags;
    }
}
