#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Cameras/IntermediateRenderer.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class Camera;
class GfxBuffer;
class IntermediateUserList;
class VertexDeclaration;

// One batch of a canvas handed to the cameras for a frame: draws ranges of
// the canvas's shared vertex and index buffers, one per sub-batch, each with
// its own copy of the sub-batch's properties. Blocks come from a pool.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    struct DrawCall
    {
        DrawBuffersRange range;
        ShaderPropertySheet* properties; // owned copy, label Shader, or null
    };

    // A new renderer owned by the camera's list, or by the renderer scene's
    // list (drawn by every camera) without a camera. The owner's list tells
    // it when the owner goes away.
    static CanvasBatchIntermediateRenderer*
    Create(IntermediateUserList* owner, GfxBuffer* vertexBuffer, VertexDeclaration* declaration, int32_t vertexStride,
           GfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, uint16_t batchOrder, const AABB& localBounds,
           int32_t material, int32_t layer, uint8_t castShadows, bool receiveShadows, Camera* camera);
    // Destroys the renderer and returns its block to the pool.
    static void operator delete(void* pointer);

    ~CanvasBatchIntermediateRenderer() override;

    // Copies the range and, when given, the sheet.
    void AddDrawCall(const DrawBuffersRange& range, const ShaderPropertySheet* properties);
    // Every draw call, whatever the subset.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetSortIndex() const override { return m_BatchOrder; }
    void OnOwnerDeleted() override;

    int GetDrawCallCount() const { return static_cast<int>(m_DrawCalls.size()); }
    const DrawCall& GetDrawCall(const int index) const { return m_DrawCalls[size_t(index)]; }

    // The pool of renderer blocks: made on first use, freed at camera clean-up.
    static void DestroyPool();

private:
    CanvasBatchIntermediateRenderer();
    void ReleaseDrawCalls();

    uint16_t m_BatchOrder;
    GfxBuffer* m_VertexBuffer;
    GfxBuffer* m_IndexBuffer;
    int32_t m_VertexStride;
    VertexDeclaration* m_VertexDeclaration;
    dynamic_array<DrawCall> m_DrawCalls;
};
