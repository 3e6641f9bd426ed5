/*
 * Provides a recording device whose dynamic VBO hands out plain CPU memory and draws nothing, so
 * code that fills chunks can run without a GPU. Chunks are carved one after another from two
 * growing vectors until BeginFrame rewinds both.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Tests/Support/RecordingGfxDevice.h"

// A dynamic VBO as a backend maps it: one block reused every frame, grown
// only when a chunk needs more.
class RingDynamicVBO : public DynamicVBO
{
public:
    bool GetChunk(const uint32_t vertexStride, const uint32_t maxVertices, const uint32_t maxIndices, GfxPrimitiveType,
                  DynamicVBOChunkHandle& handle) override
    {
        // With a stride of 12 and 4 vertices a chunk takes 48 bytes, so the next one starts 48
        // bytes further on. Indices are counted in 16-bit entries, not bytes.
        const size_t vertexBytes = size_t(vertexStride) * maxVertices;
        // Growing may move the block, so pointers from earlier chunks hold only until a later call
        // has to grow it.
        if (m_Vertices.size() < m_VertexUsed + vertexBytes)
            m_Vertices.resize(m_VertexUsed + vertexBytes);
        if (m_Indices.size() < m_IndexUsed + maxIndices)
            m_Indices.resize(m_IndexUsed + maxIndices);
        handle.vertexData = m_Vertices.data() + m_VertexUsed;
        handle.indexData = m_Indices.data() + m_IndexUsed;
        handle.chunkID = 0;
        m_VertexUsed += vertexBytes;
        m_IndexUsed += maxIndices;
        return true;
    }
    // Gives nothing back: a chunk keeps its full requested maximum until the next BeginFrame.
    void ReleaseChunk(DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}
    void DrawChunk(const DynamicVBOChunkHandle&, const VertexChannelBindings&, uint32_t, VertexDeclaration*,
                   const ChunkDrawRange*, int) override
    {
    }
    void BeginFrame(uint16_t) override
    {
        // Only the offsets go back to zero; the vectors keep their size, so a frame that needs no
        // more than before allocates nothing.
        m_VertexUsed = 0;
        m_IndexUsed = 0;
    }
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const override { return handle.chunkID == 0; }

    const uint8_t* Vertices() const { return m_Vertices.data(); }

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    size_t m_VertexUsed = 0;
    size_t m_IndexUsed = 0;
};

// The recording device without its call log, drawing through the ring VBO.
class RingVBOGfxDevice : public RecordingGfxDevice
{
public:
    RingVBOGfxDevice() { knobs.recordsCalls = false; }
    DynamicVBO* CreateDynamicVBO() override { return NewWithLabel<RingDynamicVBO>(MemoryLabel::GfxDevice); }
};
