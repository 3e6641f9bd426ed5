/*
 * Builds pooled renderers for canvas batches, stores their draw ranges and submits them to the
 * graphics device. Create takes a block from the shared pool, fills the renderer and hands it to a
 * camera's or the scene's intermediate list; AddDrawCall then appends ranges, and Render issues
 * one device draw for each. Property sheets are copied on entry and released with the draw calls,
 * while the vertex and index buffers are only pointed to.
 */
#include "Runtime/Graphics/Cameras/CanvasBatchIntermediateRenderer.h"

#include <new>

#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kPoolBubbleSize = 65536;

// Null until the first Create and again after DestroyPool, so a later Create builds a new pool.
MemoryPool* s_RendererPool = nullptr;

MemoryPool& GetRendererPool()
{
    if (s_RendererPool == nullptr)
    {
        s_RendererPool = NewWithLabel<MemoryPool>(MemoryLabel::PoolAlloc, true, "CanvasBatchIntermediateRenderer",
                                                  int(sizeof(CanvasBatchIntermediateRenderer)), kPoolBubbleSize,
                                                  MemoryLabel::PoolAlloc, 16);
    }
    return *s_RendererPool;
}
} // namespace

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer()
    : m_BatchOrder(0), m_VertexBuffer(nullptr), m_IndexBuffer(nullptr), m_VertexStride(0), m_VertexDeclaration(nullptr),
      m_DrawCalls(MemoryLabel::DynamicArray)
{
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    IntermediateUserList* const owner, GfxBuffer* const vertexBuffer, VertexDeclaration* const declaration,
    const int32_t vertexStride, GfxBuffer* const indexBuffer, const Matrix4x4f& worldMatrix, const uint16_t batchOrder,
    const AABB& localBounds, const int32_t material, const int32_t layer, const uint8_t castShadows,
    const bool receiveShadows, Camera* const camera)
{
    // Without a block nothing has been registered yet, so callers get null and no list holds a
    // half-made renderer.
    void* const block = GetRendererPool().Allocate();
    if (block == nullptr)
        return nullptr;
    CanvasBatchIntermediateRenderer* const renderer = ::new (block) CanvasBatchIntermediateRenderer();

    if (owner != nullptr)
        owner->Add(*renderer);
    renderer->m_BatchOrder = batchOrder;
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_VertexStride = vertexStride;
    renderer->m_VertexDeclaration = declaration;
    renderer->Initialize(worldMatrix, localBounds, material, layer, castShadows, receiveShadows);

    // The renderer joins exactly one list, and only after its fields and base data are set.
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(renderer);
    else
        GetRendererScene().GetIntermediateRenderers().Add(renderer);
    return renderer;
}

void CanvasBatchIntermediateRenderer::operator delete(void* const pointer)
{
    // Once DestroyPool has run there is no pool to take the block back, so nothing is done with
    // the pointer.
    if (s_RendererPool != nullptr)
        s_RendererPool->Deallocate(pointer);
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseDrawCalls();
    // The owner link unlinks itself with its node.
}

void CanvasBatchIntermediateRenderer::ReleaseDrawCalls()
{
    // Both OnOwnerDeleted and the destructor come here. The array is empty after the first call,
    // so a second one releases nothing twice.
    for (DrawCall& drawCall : m_DrawCalls)
    {
        if (drawCall.properties != nullptr)
            drawCall.properties->Release(MemoryLabel::Shader);
        drawCall.properties = nullptr;
    }
    m_DrawCalls.clear_dealloc();
}

void CanvasBatchIntermediateRenderer::AddDrawCall(const DrawBuffersRange& range,
                                                  const ShaderPropertySheet* const properties)
{
    DrawCall& drawCall = m_DrawCalls.push_back();
    drawCall.range = range;
    // Set before the optional copy, so an entry without a sheet reads as null in Render and
    // ReleaseDrawCalls.
    drawCall.properties = nullptr;
    if (properties != nullptr)
        drawCall.properties =
            NewWithLabel<ShaderPropertySheet>(MemoryLabel::Shader, *properties, MemoryLabel::Renderer);
}

void CanvasBatchIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream = {m_VertexBuffer, uint32_t(m_VertexStride)};
    for (const DrawCall& drawCall : m_DrawCalls)
    {
        if (drawCall.properties != nullptr)
            device.ApplyPropertySheet(*drawCall.properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &drawCall.range, 1, m_VertexDeclaration, channels);
    }
}

void CanvasBatchIntermediateRenderer::OnOwnerDeleted()
{
    // With its draw calls gone the renderer can stay in its list: Render then loops over nothing
    // and no longer uses the buffer pointers.
    ReleaseDrawCalls();
}

void CanvasBatchIntermediateRenderer::DestroyPool()
{
    DeleteWithLabel(s_RendererPool, MemoryLabel::PoolAlloc);
    s_RendererPool = nullptr;
}
