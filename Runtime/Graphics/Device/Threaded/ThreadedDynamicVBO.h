#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"

class GfxDeviceClient;

// The dynamic VBO of a device client. While the client serialises a chunk
// is plain staging memory on the main thread; its release sends the written
// vertices and indices through the stream, and the render thread fills a
// real chunk of the backend's dynamic VBO with them. Otherwise every call
// goes to the backend's dynamic VBO. Main thread only.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType renderMode,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings, uint32_t channelMask,
                   VertexDeclaration* declaration, const ChunkDrawRange* ranges, int rangeCount) override;
    void BeginFrame(uint16_t frameIndex) override;
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const override;

    // Staging capacity in bytes (tests: released chunks free it).
    size_t GetStagingCapacity() const { return m_VertexStaging.capacity() + m_IndexStaging.capacity() * 2; }

private:
    DynamicVBO* GetBackendVBO() const;

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_VertexStaging;
    dynamic_array<uint16_t> m_IndexStaging;
    uint32_t m_ReleasedVertexCount = 0;
    uint32_t m_ReleasedIndexCount = 0;
    uint32_t m_Stride = 0;
    GfxPrimitiveType m_RenderMode{};
    bool m_Locked = false;
    bool m_IndicesRequested = false;
    uint32_t m_NextChunkID = 0;
    uint16_t m_FrameIndex = 0;
};
