#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/MeshBatching.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Device/FakeDrawableMesh.h"

namespace
{
constexpr uint32_t kBatchPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kBatchNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kBatchUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kBatchUV1 = 1u << kShaderChannelTexCoord1;
constexpr uint32_t kBatchUV2 = 1u << kShaderChannelTexCoord2;
constexpr uint32_t kBatchTangent = 1u << kShaderChannelTangent;

// A mesh of one sub-mesh over all its vertices: a triangle list (each
// vertex once, padded to whole triangles), a strip or a line strip.
std::unique_ptr<FakeDrawableMesh> MakeBatchMesh(RecordingGfxDevice& device, const uint32_t channels,
                                                const uint32_t vertexCount,
                                                const GfxPrimitiveType topology = kPrimitiveTriangles)
{
    std::unique_ptr<FakeDrawableMesh> mesh(new FakeDrawableMesh(device, channels, vertexCount));
    std::vector<uint16_t> indices = SequentialIndices(vertexCount);
    if (topology == kPrimitiveTriangles)
        indices.resize((indices.size() + 2) / 3 * 3, 0);
    mesh->AddSubMesh(topology, indices, 0, vertexCount);
    return mesh;
}

MeshBatchItem ItemOf(FakeDrawableMesh& mesh, const int subMeshIndex = 0, const int staticBatchKey = 0)
{
    MeshBatchItem item{};
    item.mesh = &mesh;
    item.worldMatrix.SetIdentity();
    item.subMeshIndex = subMeshIndex;
    item.staticBatchKey = staticBatchKey;
    return item;
}

// Draws the items with dynamic batching allowed and a shader reading the
// channels of readMask.
void DrawBatch(RecordingGfxDevice& device, const std::vector<MeshBatchItem>& items, const uint32_t readMask)
{
    VertexChannelBindings bindings;
    bindings.channelMask = readMask;
    const MeshBatchPass pass{&bindings, nullptr, false, true};
    DrawMeshBatch(device, items.data(), int(items.size()), pass);
}
} // namespace

// 20,000 + 20,000 fits the 49,152 indices of one static draw; a third does not.
TEST(MeshBatchingTests, StaticBatchSubMeshesShareADrawUpToTheIndexLimit)
{
    RecordingGfxDevice device;
    FakeDrawableMesh combined(device, kBatchPosition, 30);
    const std::vector<uint16_t> indices(20000, 0);
    for (int i = 0; i < 3; ++i)
        combined.AddSubMesh(kPrimitiveTriangles, indices, uint32_t(i) * 10, 10);

    DrawBatch(device, {ItemOf(combined, 0, 42), ItemOf(combined, 1, 42), ItemOf(combined, 2, 42)}, kBatchPosition);

    ASSERT_EQ(device.Draws().size(), 2u);
    EXPECT_EQ(device.Draws()[0].ranges.size(), 2u);
    EXPECT_EQ(device.Draws()[0].ranges[1].firstIndexByte, 40000u);
    EXPECT_EQ(device.Draws()[1].ranges.size(), 1u);
    EXPECT_EQ(device.Draws()[1].ranges[0].firstVertex, 20u);
    EXPECT_EQ(device.CallsNamed("AddBatchingStats"),
              (std::vector<std::string>{"AddBatchingStats(13332, 20, 2)", "AddBatchingStats(6666, 10, 1)"}));
    EXPECT_EQ(device.CountCalls("BeginDynamicBatching"), 0u);
}

// A run breaks where the key changes; keys never join a dynamic batch.
TEST(MeshBatchingTests, StaticBatchRunsEndAtADifferentKey)
{
    RecordingGfxDevice device;
    FakeDrawableMesh combined(device, kBatchPosition, 6);
    combined.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    combined.AddSubMesh(kPrimitiveTriangles, {3, 4, 5}, 3, 3);

    DrawBatch(device, {ItemOf(combined, 0, 1), ItemOf(combined, 1, 1), ItemOf(combined, 0, 2)}, kBatchPosition);

    ASSERT_EQ(device.Draws().size(), 2u);
    EXPECT_EQ(device.Draws()[0].ranges.size(), 2u);
    EXPECT_EQ(device.Draws()[1].ranges.size(), 1u);
}

// Whether two equal meshes go through dynamic batching follows the vertex
// count and the channels the shader reads of them.
TEST(MeshBatchingTests, DynamicBatchingTakesSmallMeshesOnly)
{
    const struct
    {
        uint32_t vertices;
        uint32_t channels;
        bool batched;
    } cases[] = {
        {301, kBatchPosition, false},
        {300, kBatchPosition | kBatchNormal | kBatchUV0, true},                  // 900
        {300, kBatchPosition | kBatchNormal | kBatchUV0 | kBatchTangent, false}, // 1,200
        {4, kBatchPosition | kBatchNormal | kBatchUV0 | kBatchTangent, true},
    };
    for (const auto& testCase : cases)
    {
        RecordingGfxDevice device;
        auto first = MakeBatchMesh(device, testCase.channels, testCase.vertices);
        auto second = MakeBatchMesh(device, testCase.channels, testCase.vertices);
        DrawBatch(device, {ItemOf(*first), ItemOf(*second)}, testCase.channels);

        SCOPED_TRACE(testing::Message() << testCase.vertices << " vertices, channels " << testCase.channels);
        EXPECT_EQ(device.CountCalls("BeginDynamicBatching"), testCase.batched ? 1u : 0u);
        // A batch is one draw from the dynamic VBO's chunk.
        EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), testCase.batched ? 1u : 0u);
        EXPECT_EQ(device.Draws().size(), testCase.batched ? 1u : 2u);
    }
}

TEST(MeshBatchingTests, ABatchedRunIsWrittenIntoOneChunkAndKeepsItsMeshData)
{
    RecordingGfxDevice device;
    auto first = MakeBatchMesh(device, kBatchPosition | kBatchNormal, 3);
    auto second = MakeBatchMesh(device, kBatchPosition | kBatchNormal, 3);
    std::vector<MeshBatchItem> items = {ItemOf(*first), ItemOf(*second)};
    items[1].worldMatrix.SetTranslate(Vector3f(0, 1000, 0));

    DrawBatch(device, items, kBatchPosition | kBatchNormal);

    EXPECT_EQ(device.CallsNamed("BeginDynamicBatching"),
              std::vector<std::string>{"BeginDynamicBatching(3, 24, ptr, 6, 6, 0)"});
    EXPECT_EQ(device.CountCalls("EndDynamicBatching"), 1u);
    EXPECT_EQ(device.CountCalls("ReleaseSharedMeshData"), 2u);
    // The device dropped the extra references.
    EXPECT_EQ(first->GetSharedData().GetRefCount(), 1);

    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
    EXPECT_EQ(std::vector<uint16_t>(chunk.indices.begin(), chunk.indices.begin() + chunk.indexCount),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    float y = 0.0f;
    std::memcpy(&y, chunk.vertices.data() + 3 * 24 + 4, 4); // second mesh's vertex 0
    EXPECT_FLOAT_EQ(y, 1001.0f);
    EXPECT_EQ(device.GetFrameStats().counters.dynamicBatchedMeshes, 2);
}

// Runs of one, and what may not batch, are drawn one by one.
TEST(MeshBatchingTests, WhatCannotBatchIsDrawnSingly)
{
    const struct
    {
        const char* name;
        uint32_t secondVertices;
        GfxPrimitiveType topology;
        bool batched;
    } cases[] = {
        {"a qualifying mesh then a large one", 301, kPrimitiveTriangles, false},
        {"line strips", 4, kPrimitiveLineStrip, false},
        {"triangle strips", 4, kPrimitiveTriangleStrip, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        RecordingGfxDevice device;
        auto first = MakeBatchMesh(device, kBatchPosition, 4, testCase.topology);
        auto second = MakeBatchMesh(device, kBatchPosition, testCase.secondVertices, testCase.topology);
        DrawBatch(device, {ItemOf(*first), ItemOf(*second)}, kBatchPosition);

        EXPECT_EQ(device.CountCalls("BeginDynamicBatching"), testCase.batched ? 1u : 0u);
        // A batch is one draw from the dynamic VBO's chunk.
        EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), testCase.batched ? 1u : 0u);
        EXPECT_EQ(device.Draws().size(), testCase.batched ? 1u : 2u);
        EXPECT_EQ(device.CountCalls("SetWorldMatrixAndType"), testCase.batched ? 1u : 2u);
    }
}

// Texture-coordinate formats must agree where the shader reads them, the
// widened mask included (reading uv0 and uv2 also reads uv1).
TEST(MeshBatchingTests, ADifferentTexCoordFormatSplitsTheBatch)
{
    const struct
    {
        const char* name;
        int changedChannel;
        uint32_t readMask;
        bool batched;
    } cases[] = {
        {"uv1 read", kShaderChannelTexCoord1, kBatchPosition | kBatchUV1, false},
        {"uv1 between the read uv0 and uv2", kShaderChannelTexCoord1, kBatchPosition | kBatchUV0 | kBatchUV2, false},
        {"uv1 not read", kShaderChannelTexCoord1, kBatchPosition | kBatchUV0, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        RecordingGfxDevice device;
        const uint32_t channels = kBatchPosition | kBatchUV0 | kBatchUV1 | kBatchUV2;
        auto first = MakeBatchMesh(device, channels, 3);
        auto second = MakeBatchMesh(device, channels, 3);
        ChannelLayout formats = second->GetMutableVertexData().channels;
        formats.channels[testCase.changedChannel].format = kChannelFormatFloat16;
        second->SetLayout(formats, 3);

        DrawBatch(device, {ItemOf(*first), ItemOf(*second)}, testCase.readMask);
        EXPECT_EQ(device.CountCalls("BeginDynamicBatching"), testCase.batched ? 1u : 0u);
    }
}

TEST(MeshBatchingTests, TheWidenedMaskFillsTexCoordsBetweenTheLowestAndHighest)
{
    EXPECT_EQ(WidenBatchChannelMask(kBatchPosition), kBatchPosition);
    EXPECT_EQ(WidenBatchChannelMask(kBatchPosition | (1u << kShaderChannelTexCoord2)),
              kBatchPosition | (1u << kShaderChannelTexCoord2));
    EXPECT_EQ(WidenBatchChannelMask((1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord2)), 0x3Cu);
    EXPECT_EQ(WidenBatchChannelMask(kBatchUV0 | (1u << kShaderChannelTexCoord3) | kBatchTangent), 0xF8u);
}

// A render node's own draw: its buffers, its matrix, its clamped sub-mesh.
TEST(MeshBatchingTests, ANodeIsDrawnAloneWithItsMatrix)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kBatchPosition, 6);
    mesh.AddSubMesh(kPrimitiveTriangles, {0, 1, 2}, 0, 3);
    mesh.AddSubMesh(kPrimitiveTriangleStrip, {3, 4, 5}, 3, 3);
    mesh.AddSubMesh(kPrimitiveTriangles, {}, 0, 0);
    VertexChannelBindings bindings;
    bindings.channelMask = kBatchPosition;

    MeshBatchItem item = ItemOf(mesh, 1);
    item.worldMatrix.SetTranslate(Vector3f(0, 0, 5));
    DrawMeshBatchItem(device, item, bindings, nullptr);
    ASSERT_EQ(device.Draws().size(), 1u);
    EXPECT_EQ(device.Draws()[0].ranges.at(0).topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(device.Draws()[0].ranges.at(0).firstVertex, 3u);
    EXPECT_FLOAT_EQ(device.GetWorldMatrix()[14], 5.0f);

    DrawMeshBatchItem(device, ItemOf(mesh, 9), bindings, nullptr); // the empty last sub-mesh
    EXPECT_EQ(device.Draws().size(), 1u);
}

TEST(MeshBatchingTests, ANodeCleanUpReleasesTheReferencesItHolds)
{
    RecordingGfxDevice device;
    FakeDrawableMesh mesh(device, kBatchPosition, 3);
    ThreadSharedObject* const first = mesh.AcquireSharedMeshData();
    ThreadSharedObject* const third = mesh.AcquireSharedMeshData();
    ThreadSharedObject* const fourth = mesh.AcquireSharedMeshData();
    ThreadSharedObject* const held[kMeshNodeSharedDataCount] = {first, nullptr, third, fourth};
    ReleaseMeshNodeSharedData(held);
    EXPECT_EQ(mesh.GetSharedData().GetRefCount(), 1);
}
