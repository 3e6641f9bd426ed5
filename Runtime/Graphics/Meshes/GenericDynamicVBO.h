#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxBuffer;
class GfxDevice;

// What the pool keeps per chunk handle.
struct DynamicVBOChunkRecord
{
    bool indexed = false;
    uint32_t stride = 0;
    // The maxima after GetChunk, the written counts after ReleaseChunk.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

// The device's per-frame pool of vertex and index space over lists of device
// buffers. Handles of main-thread pools carry their frame number; their
// records live in one of two tables by frame parity, so a frame's records stay
// readable while the next frame begins. Handles of pools made on another
// thread carry 0x80000000 and use a third table. The tables are shared by
// every pool.
class GenericDynamicVBO : public DynamicVBO
{
public:
    static constexpr uint32_t kNoChunk = 0xFFFFFFFFu;
    static constexpr uint32_t kOffThreadTag = 0x80000000u;

    GenericDynamicVBO(GfxDevice& device, int32_t bufferMode, uint32_t minVertexBufferSize, uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings, uint32_t channelMask,
                   VertexDeclaration* declaration, const ChunkDrawRange* ranges, int rangeCount) override;
    // The frame that ended: its record table, the off-thread table and the
    // cursors start over.
    void BeginFrame(uint16_t finishedFrame) override;
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const override;

    // The record of a handle (created when asked and missing).
    DynamicVBOChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);

    // End of a frame: resets the main-thread id counter and returns the
    // number of the frame that ended.
    static uint32_t AdvanceFrame();
    static uint32_t GetFrameNumber();
    DynamicVBOChunkHandle NewChunkHandle();

    int GetVertexBufferCount() const { return static_cast<int>(m_Vertex.buffers.size()); }
    int GetIndexBufferCount() const { return static_cast<int>(m_Index.buffers.size()); }
    GfxBuffer* GetVertexBuffer(int index) const { return m_Vertex.buffers[size_t(index)].buffer; }
    uint64_t GetVertexBufferSize(int index) const { return m_Vertex.buffers[size_t(index)].size; }
    GfxBuffer* GetIndexBuffer(int index) const { return m_Index.buffers[size_t(index)].buffer; }
    uint64_t GetIndexBufferSize(int index) const { return m_Index.buffers[size_t(index)].size; }

    // Registers the factory devices create their pools with.
    static void RegisterFactory();
    // The end of a player frame (the player loop's dynamic VBO frame hook): the frame number advances (handles of the
    // frame are invalid from now on) and the device's dynamic buffer starts
    // the next frame over the records of the one that ended.
    static void EndPlayerFrame(unsigned loopFrame);

private:
    struct SizedBuffer
    {
        GfxBuffer* buffer;
        uint64_t size;
    };
    // The device buffers of one kind; cursor is the byte position in the
    // current buffer (-1 before the first chunk).
    struct BufferList
    {
        explicit BufferList(const uint64_t minimum) : buffers(MemoryLabel::Default), minSize(minimum)
        {
            buffers.reserve(8);
        }
        dynamic_array<SizedBuffer> buffers;
        uint32_t cursor = 0;
        int64_t current = -1;
        uint64_t minSize;
    };

    void* AllocateSpace(BufferList& list, bool vertices, uint64_t bytes, const DynamicVBOChunkHandle& handle);
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    void ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle);

    GfxDevice& m_Device;
    int32_t m_BufferMode;
    BufferList m_Vertex;
    BufferList m_Index;
    // Quad indices written by the caller, between GetChunk and ReleaseChunk.
    dynamic_array<uint16_t> m_QuadScratch;
    bool m_OffThread;
};

// Six triangle indices per quad (a, b, c, a, c, d); without a source quad q
// is 4q .. 4q+3. The count is rounded down to whole quads. Returns the end.
uint16_t* WriteQuadIndices(uint16_t* destination, const uint16_t* source, uint32_t count);
