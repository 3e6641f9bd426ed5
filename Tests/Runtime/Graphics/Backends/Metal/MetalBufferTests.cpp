/*
 * Checks how the Metal device hands out buffer memory: constant blocks cut one after another from
 * a shared buffer, the reuse of such buffers over several frames, vertex stream offsets, quad
 * indices and updates of ordinary buffers. The tests set shaders, draw, and read the recorded
 * encoder calls back as text. The test device's count of buffers made tells whether memory was
 * reused or replaced. The device moves to a new constant block after a draw, so an offset to
 * compare with has to be read before it.
 */
#include <cstring>

#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"

namespace
{
using MetalBufferTest = MetalDrawTest;

// Keeps just the vertex-stage binds of constant buffers, in call order, so that the last entry is
// the latest bind. The compared 16 characters are the length of "setVertexBuffer:"; binds of other
// buffers are dropped because they lack the label.
std::vector<std::string> ConstantBinds(const std::vector<std::string>& calls)
{
    std::vector<std::string> binds;
    for (const std::string& call : calls)
        if (call.find("[ConstBuffer_") != std::string::npos && call.compare(0, 16, "setVertexBuffer:") == 0)
            binds.push_back(call);
    return binds;
}

// Each stage is rounded up on its own, so two stages of 300 bytes take 2 x 512 = 1024 and not the
// 600 bytes they hold.
TEST_F(MetalBufferTest, BlocksAreAlignedAndMoveOnAfterEachDraw)
{
    // A 300-byte block reserves 512; the next draw's block starts 512 later.
    SetShaders(false);
    EXPECT_EQ(m_Device->GetConstantBlockSize(), 512u);
    const size_t start = m_Device->GetConstantBlockOffset();
    Draw(Triangles(3));
    Draw(Triangles(3));
    std::vector<std::string> binds = ConstantBinds(Calls());
    ASSERT_EQ(binds.size(), 2u);
    // In the recorded text the buffer's label is followed by the offset and then by the bind
    // index.
    EXPECT_NE(binds[0].find("] " + std::to_string(start) + " 0"), std::string::npos) << binds[0];
    EXPECT_NE(binds[1].find("] " + std::to_string(start + 512) + " 0"), std::string::npos) << binds[1];

    // Two stages of 300 bytes: the fragment one sits 512 into the block.
    SetShaders(true);
    EXPECT_EQ(m_Device->GetConstantBlockSize(), 1024u);
    const size_t both = m_Device->GetConstantBlockOffset();
    Draw(Triangles(3));
    EXPECT_NE(Calls("setFragmentBuffer:").back().find("] " + std::to_string(both + 512) + " 0"), std::string::npos);
}

TEST_F(MetalBufferTest, ABlockCrossingTheBufferEndContinuesInAFreshOne)
{
    SetShaders();
    uint8_t* const values = m_Device->GetStageConstants(kShaderVertex);
    // The marker stands for values set once and not written again. They must be carried over to
    // the fresh buffer, or later draws would lose them. The 7 bytes include the terminator.
    std::memcpy(values + 256, "marker", 7);
    MTLBuffer* const first = m_Device->GetConstantBuffer();
    // The extra reference keeps the old buffer alive, so its address cannot be given to the new
    // one and confuse the comparison in the loop.
    MTLObject::Retain(first);
    int draws = 0;
    // The limit of 1000 ends the loop even if the device never changes its buffer.
    while (m_Device->GetConstantBuffer() == first && draws < 1000)
    {
        Draw(Triangles(3));
        ++draws;
    }
    // Each draw uses up 1024 bytes, and the change comes right after the draw that took the last
    // block, so the new buffer starts at offset 0.
    EXPECT_EQ(draws, int(GfxDeviceMetal::kConstantBufferSize / 1024));
    EXPECT_EQ(m_Device->GetConstantBlockOffset(), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_Device->GetStageConstants(kShaderVertex)) + 256, "marker");
    Draw(Triangles(3));
    // A full bind is needed here. Setting only a new offset would leave the encoder on the old
    // buffer.
    EXPECT_EQ(ConstantBinds(Calls()).back().find("setVertexBuffer:offset:atIndex: [ConstBuffer_"), 0u);
    EXPECT_NE(ConstantBinds(Calls()).back().find("] 0 0"), std::string::npos);
    MTLObject::Release(first);
}

TEST_F(MetalBufferTest, TheRingReusesSlotsWhileTheGPUKeepsUpAndReplacesThemWhenItStalls)
{
    s_Device->setCompletionsHeld(true);
    // Three frames in flight: at each start the frame three back is done.
    for (int frame = 0; frame < 4; ++frame)
    {
        s_Device->releaseHeldCompletions(2);
        RunFrame();
    }
    // The first four frames fill the ring, so the count is taken after them; from then on eight
    // more frames must make no buffer at all.
    const int made = s_Device->buffersMade();
    for (int frame = 0; frame < 8; ++frame)
    {
        s_Device->releaseHeldCompletions(2);
        RunFrame();
    }
    EXPECT_EQ(s_Device->buffersMade(), made);
    // A stalled GPU: nothing completes; the slot its last frames used gets a
    // fresh buffer instead of a wait.
    RunFrame();
    EXPECT_EQ(s_Device->buffersMade(), made);
    RunFrame();
    EXPECT_EQ(s_Device->buffersMade(), made + 1);
    // Completions run freely again and a new frame is opened, so the test does not end with a
    // stalled device.
    s_Device->setCompletionsHeld(false);
    s_Device->releaseHeldCompletions();
    StartMetalFrame(m_BackColor, m_BackDepth);
    m_Device->BeginFrame();
}

// The base vertex becomes a byte offset on the stream: vertex 100 at 32 bytes each gives 3200. The
// stream sits at index 1 because the constant block has index 0. The search text with empty
// brackets finds the unlabelled stream buffer only.
TEST_F(MetalBufferTest, BaseVertexOffsetsTheStreams)
{
    SetShaders();
    Draw(Triangles(3, 100));
    const std::vector<std::string> streams = Calls("setVertexBuffer:offset:atIndex: []");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0], "setVertexBuffer:offset:atIndex: [] 3200 1");
    // Already set: not sent again.
    Draw(Triangles(3, 100));
    EXPECT_EQ(Calls("setVertexBuffer:offset:atIndex: []").size(), 1u);
}

TEST_F(MetalBufferTest, QuadsGoThroughTrianglesAndInstancesAreDrawn)
{
    IndexBuffer* const indices = m_Device->CreateIndexBuffer();
    const uint16_t quadIndices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    m_Device->UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quadIndices), quadIndices,
                           0);
    SetShaders();
    const int primitivesBefore = m_Device->GetFrameStats().counters.primitives;
    // Eight indices are two quads, which become four triangles with twelve indices.
    Draw(DrawBuffersRange{kPrimitiveQuads, 0, 8, 0, 0, 8, 1}, indices);
    EXPECT_EQ(m_Device->GetFrameStats().counters.primitives - primitivesBefore, 4);
    const std::vector<std::string> draws = Calls("drawIndexedPrimitives:");
    ASSERT_EQ(draws.size(), 1u);
    // After the label come the primitive type, where 3 is a triangle list, the index count, the
    // index type, where 0 is 16 bits, the offset and the instance count.
    EXPECT_EQ(draws[0].substr(draws[0].find(']')), "] 3 12 0 0 1");
    const MTLRenderCommandEncoder* const encoder = Encoder();
    // The draw is the last call recorded, and its first object is the index buffer it used, which
    // allows the converted indices to be read back.
    const MTLRecordedCall& call = encoder->call(encoder->callCount() - 1);
    const uint16_t* const triangles =
        static_cast<const uint16_t*>(static_cast<const MTLBuffer*>(call.objects[0])->contents());
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    EXPECT_EQ(std::vector<uint16_t>(triangles, triangles + 12), expected);

    Draw(DrawBuffersRange{kPrimitiveTriangles, 0, 3, 0, 0, 3, 5});
    EXPECT_EQ(Calls("drawPrimitives:").back(), "drawPrimitives:vertexStart:vertexCount:instanceCount: 3 0 3 5");
    m_Device->DeleteBuffer(indices);
}

// An immutable buffer gets new memory on each update, even for a smaller size. Changing to dynamic
// makes four buffers at once, from made + 1 to made + 5, and a further dynamic update of the same
// size makes none.
TEST_F(MetalBufferTest, UpdatesKeepOrReplaceTheirBuffers)
{
    VertexBuffer* const buffer = m_Device->CreateVertexBuffer();
    const uint8_t data[64] = {1};
    m_Device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, data, 0);
    const int made = s_Device->buffersMade();
    m_Device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 32, data, 0);
    EXPECT_EQ(s_Device->buffersMade(), made + 1);
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, data, 0);
    EXPECT_EQ(s_Device->buffersMade(), made + 5);
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, data, 0);
    EXPECT_EQ(s_Device->buffersMade(), made + 5);

    // One rotation per frame; a copy the GPU may read is replaced.
    void* const first = m_Device->BeginBufferWrite(buffer, 0, 32);
    m_Device->EndBufferWrite(buffer, 32);
    void* const again = m_Device->BeginBufferWrite(buffer, 0, 32);
    m_Device->EndBufferWrite(buffer, 32);
    EXPECT_EQ(first, again);
    // Offset 16 plus 32 bytes ends at 48, past the buffer's 32 bytes, so the write is refused.
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 16, 32), nullptr);
    m_Device->DeleteBuffer(buffer);
}
} // namespace
