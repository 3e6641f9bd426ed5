#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;
class VertexDeclaration;

// A caller's draw of part of a chunk, offsets in bytes from the start of the
// chunk's vertex and index space. Only the stride of the first range counts.
struct ChunkDrawRange
{
    uint32_t stride;
    uint32_t vertexOffset;
    uint32_t vertexCount;
    uint32_t indexOffset;
    uint32_t indexCount;
};

// A chunk of the per-frame dynamic vertex buffer as its user holds it.
struct DynamicVBOChunkHandle
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    uint32_t chunkID = 0xFFFFFFFFu; // none
    uint32_t frameStamp = 0;
};

// The device's ring of vertex and index memory for geometry built on the
// processor each frame. The device creates it on first use
// (GfxDevice::CreateDynamicVBO); the mesh layer provides the implementation.
class DynamicVBO
{
public:
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;
    virtual ~DynamicVBO() = default;

    // Reserves room for up to the given vertices and indices; false (the
    // handle left empty) when there is none.
    virtual bool GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType renderMode,
                          DynamicVBOChunkHandle& handle) = 0;
    // Ends the writes into a chunk with the counts actually written.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;
    // Draws a released chunk; without ranges the whole chunk in one draw.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings,
                           uint32_t channelMask, VertexDeclaration* declaration, const ChunkDrawRange* ranges,
                           int rangeCount) = 0;
    // A new frame began; chunks of older frames may be reused.
    virtual void BeginFrame(uint16_t frameIndex) = 0;
    virtual bool IsHandleValid(const DynamicVBOChunkHandle& handle) const = 0;

protected:
    DynamicVBO() = default;
};

// The mesh layer's pool over device buffers, made for a device by the
// factory the mesh layer registers at start-up: buffer mode 1 gives every
// chunk a buffer of its own, 2 packs chunks into shared buffers. Null
// without a factory.
using GenericDynamicVBOFactory = DynamicVBO* (*)(GfxDevice& device, int32_t bufferMode, uint32_t minVertexBufferSize,
                                                 uint32_t minIndexBufferSize);
void SetGenericDynamicVBOFactory(GenericDynamicVBOFactory factory);
DynamicVBO* CreateGenericDynamicVBO(GfxDevice& device, int32_t bufferMode, uint32_t minVertexBufferSize,
                                    uint32_t minIndexBufferSize);
