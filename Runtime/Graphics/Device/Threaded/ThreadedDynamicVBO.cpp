/*
 * Lends callers memory for short-lived geometry and turns release and draw into stream commands
 * while the client serialises; otherwise the work goes to the backend's dynamic VBO. The expected
 * order is GetChunk, write, ReleaseChunk, DrawChunk. One pair of staging arrays serves the whole
 * object, so only one staged chunk can be open at a time. The client must not change mode between
 * taking a chunk and releasing it, since a staged handle means nothing to the backend.
 */
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_VertexStaging(MemoryLabel::TempAlloc), m_IndexStaging(MemoryLabel::TempAlloc)
{
}

DynamicVBO* ThreadedDynamicVBO::GetBackendVBO() const
{
    GfxThreadableDevice* const backend = m_Client.GetBackend();
    return backend != nullptr ? backend->GetDynamicVBO() : nullptr;
}

bool ThreadedDynamicVBO::GetChunk(const uint32_t vertexStride, const uint32_t maxVertices, const uint32_t maxIndices,
                                  const GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* const backend = GetBackendVBO();
        return backend != nullptr && backend->GetChunk(vertexStride, maxVertices, maxIndices, renderMode, handle);
    }
    m_Stride = vertexStride;
    m_RenderMode = renderMode;
    handle = DynamicVBOChunkHandle();
    handle.chunkID = m_NextChunkID++;
    handle.frameStamp = m_FrameIndex;
    m_IndicesRequested = maxIndices != 0;
    bool ok = true;
    if (maxVertices != 0)
    {
        // Widened before multiplying so the product cannot wrap at 32 bits. A stride of 32 with
        // 100 vertices stages 3200 bytes, undefined until the caller writes them.
        m_VertexStaging.resize_uninitialized(size_t(vertexStride) * maxVertices);
        handle.vertexData = m_VertexStaging.data();
        ok = ok && handle.vertexData != nullptr;
    }
    if (maxIndices != 0)
    {
        m_IndexStaging.resize_uninitialized(maxIndices);
        handle.indexData = m_IndexStaging.data();
        ok = ok && handle.indexData != nullptr;
    }
    m_Locked = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, const uint32_t vertexCount,
                                      const uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* const backend = GetBackendVBO())
            backend->ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    m_ReleasedVertexCount = vertexCount;
    m_ReleasedIndexCount = indexCount;
    m_Locked = false;
    // Never more than was staged.
    const bool fits = size_t(m_Stride) * vertexCount <= m_VertexStaging.size() && indexCount <= m_IndexStaging.size();
    // A chunk that asked for indices is sent only if some were written; one that asked for none
    // goes out with a null index pointer.
    if (vertexCount != 0 && (indexCount != 0 || !m_IndicesRequested) && fits)
    {
        const GfxDynamicVBOChunkRecord record{m_Stride, vertexCount, indexCount, m_RenderMode, handle};
        GfxCommandWriter::DynamicVBOChunk(m_Client.GetCurrentStream(), record, m_VertexStaging.data(),
                                          indexCount != 0 ? m_IndexStaging.data() : nullptr);
    }
    else if (!fits)
    {
        // Zero makes a later draw without ranges return early. With 3200 bytes staged at stride
        // 32, releasing 101 vertices needs 3232 and ends here.
        m_ReleasedVertexCount = 0;
    }
    // Freed on every staged release, sent or not, so the pointers in the handle must not be used
    // afterwards.
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings,
                                   const uint32_t channelMask, VertexDeclaration* const declaration,
                                   const ChunkDrawRange* const ranges, const int rangeCount)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* const backend = GetBackendVBO())
            backend->DrawChunk(handle, bindings, channelMask, GetBackendDeclaration(declaration), ranges, rangeCount);
        return;
    }
    m_Client.BeforeDrawCall();
    const bool sendsRanges = ranges != nullptr && rangeCount > 0;
    // Without ranges the count is that of the last release, so such a draw must come before
    // another chunk is released.
    const uint32_t vertexCount = sendsRanges ? ranges[0].vertexCount : m_ReleasedVertexCount;
    if (vertexCount == 0)
        return;
    // The record carries the declaration proxy itself, because its backend object may not exist
    // until the render thread has run the creating command.
    const GfxDynamicVBODrawRecord record{bindings, channelMask, declaration, handle,
                                         sendsRanges ? static_cast<uint32_t>(rangeCount) : 0u};
    GfxCommandWriter::DynamicVBODrawChunk(m_Client.GetCurrentStream(), record, sendsRanges ? ranges : nullptr);
}

void ThreadedDynamicVBO::BeginFrame(const uint16_t frameIndex)
{
    // Kept in both modes, since GetChunk stamps staged handles with it.
    m_FrameIndex = frameIndex;
    if (!m_Client.IsSerializing())
        if (DynamicVBO* const backend = GetBackendVBO())
            backend->BeginFrame(frameIndex);
}

bool ThreadedDynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    // Zero is a usable ID, the first one GetChunk gives out, so the invalid mark is all ones.
    return handle.chunkID != 0xFFFFFFFFu;
}
