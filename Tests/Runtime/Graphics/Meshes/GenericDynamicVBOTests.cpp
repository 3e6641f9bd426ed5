#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
class GenericDynamicVBOTests : public ::testing::Test
{
protected:
    GenericDynamicVBOTests() { SetGfxDevice(&device); }
    ~GenericDynamicVBOTests() override { SetGfxDevice(nullptr); }

    // Ends the frame the way the player loop and the device do.
    static void EndFrame(GenericDynamicVBO& vbo)
    {
        const uint32_t finished = GenericDynamicVBO::AdvanceFrame();
        vbo.BeginFrame(uint16_t(finished));
    }

    RecordingGfxDevice device;
};

std::vector<uint16_t> IndicesOf(RecordingGfxDevice& device, GfxBuffer* buffer, uint32_t firstByte, uint32_t count)
{
    const std::vector<uint8_t>& bytes = device.BufferBytes(buffer);
    std::vector<uint16_t> indices(count);
    std::memcpy(indices.data(), bytes.data() + firstByte, count * 2);
    return indices;
}
} // namespace

TEST_F(GenericDynamicVBOTests, EmptyChunkSucceedsWithNullPointersAndDrawsNothing)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle handle;
    EXPECT_TRUE(vbo.GetChunk(24, 0, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.vertexData, nullptr);
    EXPECT_EQ(handle.indexData, nullptr);
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    vbo.ReleaseChunk(handle, 0, 0);
    vbo.DrawChunk(handle, VertexChannelBindings(), 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device.Draws().empty());

    // Reusing a valid handle keeps its id and overwrites its record.
    const uint32_t id = handle.chunkID;
    EXPECT_TRUE(vbo.GetChunk(24, 3, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.chunkID, id);
    EXPECT_EQ(vbo.GetChunkRecord(handle, false)->vertexCount, 3u);
    vbo.ReleaseChunk(handle, 3, 0);

    // A handle of an earlier frame is invalid and replaced.
    EndFrame(vbo);
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    EXPECT_FALSE(vbo.IsHandleValid(DynamicVBOChunkHandle()));
}

TEST_F(GenericDynamicVBOTests, QuadChunksBecomeTriangleLists)
{
    GenericDynamicVBO vbo(device, 2, 0, 0);
    // Eight vertices, no indices: two quads.
    DynamicVBOChunkHandle quads;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, quads));
    vbo.ReleaseChunk(quads, 8, 0);
    const DynamicVBOChunkRecord& record = *vbo.GetChunkRecord(quads, false);
    EXPECT_EQ(record.topology, kPrimitiveTriangles);
    EXPECT_TRUE(record.indexed);
    ASSERT_EQ(record.indexCount, 12u);
    EXPECT_EQ(IndicesOf(device, record.indexBuffer, record.indexByteOffset, 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    vbo.DrawChunk(quads, VertexChannelBindings(), 0, nullptr, nullptr, 0);
    ASSERT_EQ(device.Draws().size(), 1u);
    EXPECT_EQ(device.Draws()[0].ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(device.Draws()[0].ranges[0].indexCount, 12u);

    // Six written quad indices: one quad, the last two dropped.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 8, kPrimitiveQuads, indexed));
    const uint16_t written[6] = {4, 5, 6, 7, 0, 1};
    std::memcpy(indexed.indexData, written, sizeof(written));
    vbo.ReleaseChunk(indexed, 8, 6);
    const DynamicVBOChunkRecord& second = *vbo.GetChunkRecord(indexed, false);
    ASSERT_EQ(second.indexCount, 6u);
    EXPECT_EQ(IndicesOf(device, second.indexBuffer, second.indexByteOffset, 6),
              (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));

    // Three quad vertices: nothing to draw.
    DynamicVBOChunkHandle partial;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveQuads, partial));
    vbo.ReleaseChunk(partial, 3, 0);
    vbo.DrawChunk(partial, VertexChannelBindings(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(device.Draws().size(), 1u);
}

TEST_F(GenericDynamicVBOTests, PackedModeGrowsToPowersOfTwoAndMovesOnAtABuffersEnd)
{
    GenericDynamicVBO vbo(device, 2, 4194304, 65536);
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo.GetChunk(4, 1250000, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 1250000, 0);
    ASSERT_EQ(vbo.GetVertexBufferCount(), 1);
    EXPECT_EQ(vbo.GetVertexBufferSize(0), 8388608u);

    // 5,000,000 + 3,388,608 ends exactly at the end: the next buffer.
    DynamicVBOChunkHandle exact;
    ASSERT_TRUE(vbo.GetChunk(4, 3388608 / 4, 0, kPrimitiveTriangles, exact));
    vbo.ReleaseChunk(exact, 3388608 / 4, 0);
    ASSERT_EQ(vbo.GetVertexBufferCount(), 2);
    EXPECT_EQ(vbo.GetChunkRecord(exact, false)->vertexBuffer, vbo.GetVertexBuffer(1));
    EXPECT_EQ(vbo.GetChunkRecord(exact, false)->vertexByteOffset, 0u);
    EXPECT_EQ(vbo.GetVertexBufferSize(1), 4194304u);

    // The next frame writes the buffers again from the start.
    EndFrame(vbo);
    DynamicVBOChunkHandle again;
    ASSERT_TRUE(vbo.GetChunk(4, 100, 0, kPrimitiveTriangles, again));
    vbo.ReleaseChunk(again, 100, 0);
    EXPECT_EQ(vbo.GetChunkRecord(again, false)->vertexBuffer, vbo.GetVertexBuffer(0));
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2);
}

TEST_F(GenericDynamicVBOTests, OwnBufferModeSizesEachBufferExactly)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo.GetChunk(10, 200, 0, kPrimitiveTriangles, a));
    vbo.ReleaseChunk(a, 200, 0);
    ASSERT_TRUE(vbo.GetChunk(10, 200, 0, kPrimitiveTriangles, b));
    vbo.ReleaseChunk(b, 200, 0);
    ASSERT_EQ(vbo.GetVertexBufferCount(), 2);
    EXPECT_EQ(vbo.GetVertexBufferSize(1), 2000u);

    // After a frame the first chunk takes buffer 1 again and shrinks it.
    EndFrame(vbo);
    DynamicVBOChunkHandle c;
    ASSERT_TRUE(vbo.GetChunk(10, 100, 0, kPrimitiveTriangles, c));
    vbo.ReleaseChunk(c, 100, 0);
    EXPECT_EQ(vbo.GetChunkRecord(c, false)->vertexBuffer, vbo.GetVertexBuffer(1));
    EXPECT_EQ(vbo.GetVertexBufferSize(1), 1000u);
    EXPECT_EQ(device.BufferBytes(vbo.GetVertexBuffer(1)).size(), 1000u);
}

TEST_F(GenericDynamicVBOTests, DrawRangesAreRebasedIntoTheBuffer)
{
    GenericDynamicVBO vbo(device, 2, 4096, 4096);
    DynamicVBOChunkHandle before;
    ASSERT_TRUE(vbo.GetChunk(24, 4, 6, kPrimitiveTriangles, before));
    vbo.ReleaseChunk(before, 4, 6);

    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(24, 8, 12, kPrimitiveTriangles, chunk));
    vbo.ReleaseChunk(chunk, 8, 12);
    EXPECT_EQ(vbo.GetChunkRecord(chunk, false)->vertexByteOffset, 96u);

    const ChunkDrawRange ranges[2] = {{24, 0, 4, 0, 6}, {24, 48, 4, 12, 6}};
    vbo.DrawChunk(chunk, VertexChannelBindings(), 0, nullptr, ranges, 2);
    ASSERT_EQ(device.Draws().size(), 1u);
    const std::vector<DrawBuffersRange>& drawn = device.Draws()[0].ranges;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].baseVertex, 4u);
    // The index cursor is rounded to the vertex stride too: 12 -> 24.
    EXPECT_EQ(drawn[0].firstIndexByte, 24u);
    EXPECT_EQ(drawn[1].baseVertex, 6u);
    EXPECT_EQ(drawn[1].firstIndexByte, 36u);
    EXPECT_EQ(drawn[1].instanceCount, 0u);
    EXPECT_EQ(device.Draws()[0].streams[0].stride, 24u);
}

TEST_F(GenericDynamicVBOTests, ChunksTooLargeOrWithoutBuffersAreRefusedEmpty)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle huge;
    // stride x vertices beyond 32 bits is refused, not wrapped.
    EXPECT_FALSE(vbo.GetChunk(0x10000, 0x10001, 0, kPrimitiveTriangles, huge));
    EXPECT_EQ(huge.vertexData, nullptr);
    EXPECT_NE(huge.chunkID, GenericDynamicVBO::kNoChunk);
    vbo.DrawChunk(huge, VertexChannelBindings(), 0, nullptr, nullptr, 0);

    device.knobs.makesBuffers = false;
    DynamicVBOChunkHandle none;
    EXPECT_FALSE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, none));
    EXPECT_EQ(none.vertexData, nullptr);
    EXPECT_EQ(none.indexData, nullptr);
    EXPECT_TRUE(device.Draws().empty());
}

TEST_F(GenericDynamicVBOTests, QuadIndicesNeedWholeQuads)
{
    const uint16_t source[8] = {10, 11, 12, 13, 20, 21, 22, 23};
    uint16_t out[12] = {};
    EXPECT_EQ(WriteQuadIndices(out, source, 7), out + 6);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{10, 11, 12, 10, 12, 13}));
    EXPECT_EQ(WriteQuadIndices(out, nullptr, 3), out);
}

namespace
{
// A device whose dynamic vertex buffer is the generic one, as the GL device's is.
class GenericVBORecordingDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override
    {
        return NewWithLabel<GenericDynamicVBO>(MemoryLabel::GfxDevice, *this, 1, 0, 0);
    }
};
} // namespace

// The backend releases the dynamic vertex buffer while its buffer calls
// still work: the chunk's buffers are deleted there, not leaked by the base
// destructor after the backend has gone.
TEST(GenericDynamicVBODeviceTests, TheDeviceReleaseDeletesTheChunkBuffers)
{
    GenericVBORecordingDevice device;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(device.GetDynamicVBO()->GetChunk(24, 4, 6, kPrimitiveTriangles, handle));
    device.GetDynamicVBO()->ReleaseChunk(handle, 4, 6);
    ASSERT_FALSE(device.GetBufferList(kGfxBufferTargetVertex).empty());

    ReleaseDeviceBaseResources(device);
    EXPECT_EQ(device.CountCalls("DeleteBuffer"), 2u);
    EXPECT_TRUE(device.GetBufferList(kGfxBufferTargetVertex).empty());
    EXPECT_TRUE(device.GetBufferList(kGfxBufferTargetIndex).empty());
}

// The player loop's end of frame (its dynamic VBO frame hook): a chunk of
// the frame that ended is invalid and the next request makes a new chunk
// (geometry caches keyed on the handle are rebuilt every frame).
TEST_F(GenericDynamicVBOTests, ThePlayerFrameHookEndsTheFrameOfTheDeviceBuffer)
{
    GenericVBORecordingDevice vboDevice;
    SetGfxDevice(&vboDevice);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vboDevice.GetDynamicVBO()->GetChunk(24, 4, 6, kPrimitiveTriangles, handle));
    vboDevice.GetDynamicVBO()->ReleaseChunk(handle, 4, 6);
    EXPECT_TRUE(vboDevice.GetDynamicVBO()->IsHandleValid(handle));

    GenericDynamicVBO::EndPlayerFrame(1);
    EXPECT_FALSE(vboDevice.GetDynamicVBO()->IsHandleValid(handle));
    EXPECT_EQ(vboDevice.CountCalls("SetDynamicVBOFrameIndex"), 1u);
    SetGfxDevice(&device);
}
