#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/ImmediateMode.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// Vertex i of a test primitive sits at x = i.
void EmitVerticesAlongX(GfxDevice& device, const int count)
{
    for (int i = 0; i < count; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
}

ImmediateModeVertex ChunkVertex(const RecordingGfxDevice::DynamicChunk& chunk, const uint32_t index)
{
    ImmediateModeVertex vertex;
    std::memcpy(&vertex, chunk.vertices.data() + size_t(index) * sizeof(vertex), sizeof(vertex));
    return vertex;
}

// Primitives drawn from released chunks, counted as the immediate mode counts them.
uint32_t DrawnPrimitives(RecordingGfxDevice& device, const GfxPrimitiveType type)
{
    uint32_t primitives = 0;
    for (const auto& chunk : device.DynamicChunks())
    {
        if (chunk->drawCount > 0)
            primitives += GetImmediatePrimitiveCount(type, chunk->vertexCount);
    }
    return primitives;
}

class ImmediateModeTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetGraphicsCapsForTests(); }
};
} // namespace

TEST_F(ImmediateModeTest, ALongTriangleStripContinuesInTheNextBatchWithItsLastTwoVertices)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
    EmitVerticesAlongX(device, 1000);
    device.ImmediateEnd();

    const auto& chunks = device.DynamicChunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0]->vertexCount, 768u);
    EXPECT_EQ(chunks[0]->drawCount, 1);
    EXPECT_EQ(chunks[1]->vertexCount, 2u + 232u);
    // The second batch starts with the 767th and 768th vertex of the first.
    EXPECT_EQ(ChunkVertex(*chunks[1], 0).position[0], 766.0f);
    EXPECT_EQ(ChunkVertex(*chunks[1], 1).position[0], 767.0f);
    EXPECT_EQ(ChunkVertex(*chunks[1], 2).position[0], 768.0f);
    EXPECT_EQ(ChunkVertex(*chunks[1], 233).position[0], 999.0f);
    // Every triangle of the strip is drawn once: 998.
    EXPECT_EQ(DrawnPrimitives(device, kPrimitiveTriangleStrip), 998u);
}

// A line strip continues with its last vertex only, so that no segment is
// lost or drawn twice at the batch boundary.
TEST_F(ImmediateModeTest, ALongLineStripDrawsEverySegmentOnce)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveLineStrip, nullptr);
    EmitVerticesAlongX(device, 1000);
    device.ImmediateEnd();

    const auto& chunks = device.DynamicChunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1]->vertexCount, 1u + 232u);
    EXPECT_EQ(ChunkVertex(*chunks[1], 0).position[0], 767.0f);
    EXPECT_EQ(DrawnPrimitives(device, kPrimitiveLineStrip), 999u);
}

TEST_F(ImmediateModeTest, ListPrimitivesEndOnTheBatchBoundary)
{
    const struct
    {
        GfxPrimitiveType type;
        uint32_t primitives;
    } cases[] = {{kPrimitiveTriangles, 333}, {kPrimitiveQuads, 250}, {kPrimitiveLines, 500}, {kPrimitivePoints, 1000}};
    for (const auto& c : cases)
    {
        RecordingGfxDevice device;
        device.ImmediateBegin(c.type, nullptr);
        EmitVerticesAlongX(device, 1000);
        device.ImmediateEnd();

        const auto& chunks = device.DynamicChunks();
        ASSERT_EQ(chunks.size(), 2u) << c.type;
        EXPECT_EQ(chunks[0]->vertexCount, 768u) << c.type;
        EXPECT_EQ(ChunkVertex(*chunks[1], 0).position[0], 768.0f) << c.type;
        EXPECT_EQ(DrawnPrimitives(device, c.type), c.primitives) << c.type;
    }
}

// The attributes a caller set hold for every vertex it emits, also those
// that land in the next batch.
TEST_F(ImmediateModeTest, CurrentAttributesSurviveABatchFlush)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    device.ImmediateColor(0.25f, 0.5f, 0.75f, 1.0f);
    device.ImmediateNormal(0.0f, 1.0f, 0.0f);
    EmitVerticesAlongX(device, 800);
    device.ImmediateEnd();

    const auto& chunks = device.DynamicChunks();
    ASSERT_EQ(chunks.size(), 2u);
    const ImmediateModeVertex later = ChunkVertex(*chunks[1], 10);
    EXPECT_EQ(later.color[2], 0.75f);
    EXPECT_EQ(later.normal[1], 1.0f);
}

TEST_F(ImmediateModeTest, AttributesAreWrittenWithEachVertexAndResetByBeginAndInvalidateState)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitivePoints, nullptr);
    device.ImmediateColor(1.0f, 0.0f, 0.0f, 0.5f);
    device.ImmediateTexCoordAll(1.0f, 2.0f, 3.0f);
    device.ImmediateTexCoord(2, 7.0f, 8.0f, 9.0f);
    const ImmediateModeVertex before = device.GetImmediateModeState().GetCurrentVertex();
    device.ImmediateTexCoord(4, 5.0f, 5.0f, 5.0f); // no such unit: nothing changes
    EXPECT_EQ(std::memcmp(&before, &device.GetImmediateModeState().GetCurrentVertex(), sizeof(before)), 0);
    device.ImmediateVertex(1.0f, 2.0f, 3.0f);
    device.ImmediateEnd();

    const ImmediateModeVertex written = ChunkVertex(*device.DynamicChunks()[0], 0);
    const ImmediateModeVertex expected{
        {1, 2, 3}, {0, 0, 0}, {1, 0, 0, 0.5f}, {{1, 2, 3}, {1, 2, 3}, {7, 8, 9}, {1, 2, 3}}};
    EXPECT_EQ(std::memcmp(&written, &expected, sizeof(expected)), 0);

    device.ImmediateColor(0.0f, 0.0f, 0.0f, 0.0f);
    device.InvalidateState();
    const ImmediateModeVertex reset = device.GetImmediateModeState().GetCurrentVertex();
    EXPECT_EQ(reset.color[0], 1.0f);
    EXPECT_EQ(reset.color[3], 1.0f);
    device.ImmediateBegin(kPrimitivePoints, nullptr);
    EXPECT_EQ(device.GetImmediateModeState().GetCurrentVertex().texCoords[2][0], 0.0f);
    device.ImmediateEnd();
}

TEST_F(ImmediateModeTest, EmptyOrIncompletePrimitivesDrawNothingAndClose)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    device.ImmediateEnd();
    EXPECT_FALSE(device.GetImmediateModeState().IsOpen());

    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    EmitVerticesAlongX(device, 3);
    device.ImmediateEnd();
    EXPECT_FALSE(device.GetImmediateModeState().IsOpen());

    // Vertices and ends without an open primitive are ignored.
    device.ImmediateVertex(1.0f, 1.0f, 1.0f);
    device.ImmediateEnd();

    EXPECT_EQ(device.CountCalls("DynamicVBO.ReleaseChunk"), 2u);
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 0u);
    EXPECT_EQ(device.DynamicChunks()[1]->vertexCount, 3u);
}

TEST_F(ImmediateModeTest, ABeginWhileOpenOrWithoutAChunkIsIgnored)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveLines, nullptr);
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    EXPECT_EQ(device.CountCalls("DynamicVBO.GetChunk"), 1u);
    EmitVerticesAlongX(device, 2);
    device.ImmediateEnd();
    EXPECT_EQ(device.DynamicChunks()[0]->topology, kPrimitiveLines);

    device.knobs.failDynamicVBOChunks = true;
    device.ImmediateBegin(kPrimitiveLines, nullptr);
    EXPECT_FALSE(device.GetImmediateModeState().IsOpen());
    EmitVerticesAlongX(device, 2);
    device.ImmediateEnd();
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 1u);
}

TEST_F(ImmediateModeTest, TheChunkIsDrawnWithTheBindingsAndTheirChannelsDeclaration)
{
    GetGraphicsCaps().hasSeparateVertexInputSlots = true;
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    EmitVerticesAlongX(device, 3);
    device.ImmediateEnd();
    EXPECT_EQ(device.CallsNamed("DynamicVBO.GetChunk"), std::vector<std::string>{"DynamicVBO.GetChunk(88, 768, 0, 0)"});
    EXPECT_EQ(device.CallsNamed("DynamicVBO.DrawChunk"),
              std::vector<std::string>{"DynamicVBO.DrawChunk(0, 127, ptr, 0)"});

    const VertexChannelBindings separate = ImmediateModeState::GetDefaultBindings(true);
    const VertexChannelBindings shared = ImmediateModeState::GetDefaultBindings(false);
    const int8_t expectedShared[] = {0, 2, 1, -1, 3, 4, 5, 6};
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(shared.slotChannels[slot], expectedShared[slot]) << slot;
    for (int channel = 0; channel < 7; ++channel)
        EXPECT_EQ(separate.slotChannels[12 + channel], channel);
    EXPECT_EQ(separate.channelMask, 0x7Fu);

    // A bindings record given with the begin picks the declared channels.
    VertexChannelBindings positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 0);
    device.ImmediateBegin(kPrimitivePoints, &positionOnly);
    EmitVerticesAlongX(device, 1);
    device.ImmediateEnd();
    EXPECT_EQ(device.CallsNamed("DynamicVBO.DrawChunk").back(), "DynamicVBO.DrawChunk(1, 1, ptr, 0)");
}

// Without the dynamic VBO the vertices go into the device's own vertex
// buffer; quads are drawn through a quad index buffer where the device
// cannot draw quads.
TEST_F(ImmediateModeTest, WithoutTheDynamicVBOTheVertexBufferIsDrawn)
{
    GetGraphicsCaps().useDynamicVBOForImmediateMode = false;
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    EmitVerticesAlongX(device, 8);
    device.ImmediateEnd();
    device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
    EmitVerticesAlongX(device, 1000);
    device.ImmediateEnd();

    EXPECT_EQ(device.CallsNamed("UpdateBuffer").front(), "UpdateBuffer(vb1, 1, 1, 67584, null, 0)");
    const std::vector<std::string> draws = device.CallsNamed("DrawBuffers");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "DrawBuffers(ib2, [vb1:88], [0:12:8], ptr, 127)");
    EXPECT_EQ(draws[1], "DrawBuffers(null, [vb1:88], [1:0:768], ptr, 127)");
    EXPECT_EQ(draws[2], "DrawBuffers(null, [vb1:88], [1:0:234], ptr, 127)");
    EXPECT_EQ(device.CallsNamed("EndBufferWrite")[0], "EndBufferWrite(vb1, 704)");

    // The quad index buffer: quad k of vertices e = 4k .. 4k + 3 as
    // e+1, e+2, e, e+2, e+3, e.
    GfxBuffer* const quadIndices = device.Draws()[0].indexBuffer;
    const std::vector<uint8_t>& bytes = device.BufferBytes(quadIndices);
    ASSERT_EQ(bytes.size(), 2304u);
    uint16_t second[6];
    std::memcpy(second, bytes.data() + 12, sizeof(second));
    const uint16_t expected[6] = {5, 6, 4, 6, 7, 4};
    EXPECT_EQ(std::memcmp(second, expected, sizeof(expected)), 0);

    // The strip's second batch starts with the last two vertices of the first.
    ImmediateModeVertex first;
    std::memcpy(&first, device.BufferBytes(device.Draws()[2].streams[0].buffer).data(), sizeof(first));
    EXPECT_EQ(first.position[0], 766.0f);

    ReleaseDeviceBaseResources(device);
    EXPECT_EQ(device.CallsNamed("DeleteBuffer"), (std::vector<std::string>{"DeleteBuffer(vb1)", "DeleteBuffer(ib2)"}));
}

TEST_F(ImmediateModeTest, NativeQuadsAreDrawnWithoutIndices)
{
    GetGraphicsCaps().useDynamicVBOForImmediateMode = false;
    GetGraphicsCaps().hasNativeQuad = true;
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    EmitVerticesAlongX(device, 8);
    device.ImmediateEnd();
    EXPECT_EQ(device.CallsNamed("DrawBuffers"),
              std::vector<std::string>{"DrawBuffers(null, [vb1:88], [2:0:8], ptr, 127)"});
    EXPECT_EQ(device.CountCalls("CreateIndexBuffer"), 0u);
}

TEST_F(ImmediateModeTest, ShapesAreDrawnAroundTheirCenter)
{
    RecordingGfxDevice device;
    device.ImmediateShape(kImmediateShapeCube, nullptr, 1.0f, 2.0f, 3.0f, 0.5f);
    device.ImmediateShape(kImmediateShapeDodecahedron, nullptr, 1.0f, 2.0f, 3.0f, 2.0f);

    const auto& chunks = device.DynamicChunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0]->topology, kPrimitiveQuads);
    EXPECT_EQ(chunks[0]->vertexCount, 24u);
    EXPECT_EQ(chunks[1]->topology, kPrimitiveTriangles);
    EXPECT_EQ(chunks[1]->vertexCount, 108u);
    for (uint32_t i = 0; i < 24; ++i)
    {
        const ImmediateModeVertex vertex = ChunkVertex(*chunks[0], i);
        EXPECT_EQ(std::fabs(vertex.position[0] - 1.0f), 0.5f);
        EXPECT_EQ(std::fabs(vertex.position[1] - 2.0f), 0.5f);
        EXPECT_EQ(std::fabs(vertex.position[2] - 3.0f), 0.5f);
    }
    for (uint32_t i = 0; i < 108; ++i)
    {
        const ImmediateModeVertex vertex = ChunkVertex(*chunks[1], i);
        const float dx = vertex.position[0] - 1.0f;
        const float dy = vertex.position[1] - 2.0f;
        const float dz = vertex.position[2] - 3.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.258408f * 2.0f, 1e-5f) << i;
    }
}

TEST_F(ImmediateModeTest, AnUnknownShapeIsLoggedAndDrawsNothing)
{
    RecordingGfxDevice device;
    LogCapture log;
    device.ImmediateShape(ImmediateShapeType(2), nullptr, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NE(log.Text().find("Unknown ImmediateShape"), std::string::npos);
    EXPECT_EQ(device.CountCalls("DynamicVBO.GetChunk"), 0u);
}
