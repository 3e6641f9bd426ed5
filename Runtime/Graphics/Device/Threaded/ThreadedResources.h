#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/RenderSurface.h"
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

// The objects a device client hands its callers before the render thread
// has made the backend object they stand for. The client allocates each one
// on the main thread (NewWithLabel, MemoryLabel::GfxThread) and sends its
// address; the render thread stores the backend object into it when it runs
// the creating command and reads it back for every later command, which the
// stream's order makes safe. The render thread frees the ones its delete
// commands name. A null backend (creation failed) is passed on as null.

// A state object: the description first, so that the address the client
// hands out reads as the device state object it stands for.
template <class Description, class Backend>
struct ThreadedStateObject
{
    Description description;
    const Backend* backend = nullptr;
};
using ThreadedBlendState = ThreadedStateObject<GfxBlendState, DeviceBlendState>;
using ThreadedDepthState = ThreadedStateObject<GfxDepthState, DeviceDepthState>;
using ThreadedStencilState = ThreadedStateObject<GfxStencilState, DeviceStencilState>;
using ThreadedRasterState = ThreadedStateObject<GfxRasterState, DeviceRasterState>;

// What a buffer proxy adds to its GfxBuffer. Commands carry the GfxBuffer
// address of the proxy (ThreadedVertexBuffer or ThreadedIndexBuffer, whose
// GfxBuffer part comes first).
struct ThreadedBuffer
{
    GfxBuffer* backend = nullptr;
    // What UpdateBuffer last gave the proxy (main thread).
    GfxBufferMode mode = kGfxBufferModeImmutable;
    GfxBufferLabel label = kGfxBufferLabelDefault;
    size_t size = 0;
    // The size the render thread last gave the backend buffer; written and
    // read by the render thread only, so buffer writes are checked against
    // what the backend really holds.
    size_t backendSize = 0;
    // The block handed out by BeginBufferWrite (main thread).
    void* writeStaging = nullptr;
    size_t writeOffset = 0;
    size_t writeSize = 0;
};

class ThreadedVertexBuffer : public VertexBuffer, public ThreadedBuffer
{
};
class ThreadedIndexBuffer : public IndexBuffer, public ThreadedBuffer
{
};

// The proxy part of a buffer proxy; null for null.
inline ThreadedBuffer* GetThreadedBuffer(GfxBuffer* const buffer)
{
    if (buffer == nullptr)
        return nullptr;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        return static_cast<ThreadedIndexBuffer*>(static_cast<IndexBuffer*>(buffer));
    return static_cast<ThreadedVertexBuffer*>(static_cast<VertexBuffer*>(buffer));
}

// The backend buffer behind a buffer proxy; null for null.
inline GfxBuffer* GetBackendBuffer(GfxBuffer* const buffer)
{
    ThreadedBuffer* const proxy = GetThreadedBuffer(buffer);
    return proxy != nullptr ? proxy->backend : nullptr;
}

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const ChannelLayout& layout) : VertexDeclaration(layout) {}

    VertexDeclaration* backend = nullptr;
    // Set once the creating command was sent (or the backend made it).
    bool created = false;
};

inline VertexDeclaration* GetBackendDeclaration(const VertexDeclaration* const declaration)
{
    return declaration != nullptr ? static_cast<const ThreadedVertexDeclaration*>(declaration)->backend : nullptr;
}

// Callers hold it as a GPUSkinPoseBuffer pointer.
struct ThreadedGPUSkinPoseBuffer
{
    uint32_t boneCount = 0;
    GPUSkinPoseBuffer* backend = nullptr;
};

// A render-surface record of the client: the description callers read,
// then the backend's own record and the content mark of the client.
struct ThreadedRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* backend;
    int32_t contentMark;
};

inline RenderSurfaceBase* GetBackendSurface(const RenderSurfaceBase* const surface)
{
    return surface != nullptr ? static_cast<const ThreadedRenderSurface*>(surface)->backend : nullptr;
}

// Compute objects travel as the address of a box whose first member
// receives the backend handle.
struct ComputeProgramBox
{
    ComputeProgramHandle handle;
};
struct ConstantBufferBox
{
    ConstantBufferHandle handle;
    int32_t size = 0;
};
