#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

// One immediate-mode vertex exactly as it is written into the vertex buffer:
// seven float channels in one stream.
struct ImmediateModeVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(std::is_trivially_copyable_v<ImmediateModeVertex> && std::is_standard_layout_v<ImmediateModeVertex>,
              "immediate vertices are copied as plain bytes");
static_assert(sizeof(ImmediateModeVertex) == 88 && offsetof(ImmediateModeVertex, normal) == 12 &&
                  offsetof(ImmediateModeVertex, color) == 24 && offsetof(ImmediateModeVertex, texCoords) == 40,
              "the immediate vertex format is 88 bytes: position, normal, color, four texture coordinates");

// Primitives that n immediate-mode vertices of a type draw (quads: n / 4).
uint32_t GetImmediatePrimitiveCount(GfxPrimitiveType type, uint32_t vertexCount);

// The device's immediate mode: a primitive is begun, vertices are emitted
// with the current attributes and collected in batches of 768, and the end
// draws them. The device's Immediate operations forward here. One per
// device; its buffers are deleted by ReleaseBuffers while the device's
// buffer operations still work.
class ImmediateModeState
{
public:
    static constexpr uint32_t kMaxVertices = 768;
    static constexpr uint32_t kVertexStride = sizeof(ImmediateModeVertex);
    static constexpr uint32_t kVertexBufferBytes = kMaxVertices * kVertexStride; // 67,584
    static constexpr uint32_t kMaxQuads = kMaxVertices / 4;
    static constexpr uint32_t kQuadIndexCount = kMaxQuads * 6; // 1,152

    explicit ImmediateModeState(GfxDevice& device);
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;

    void Begin(GfxPrimitiveType type, const VertexChannelBindings* bindings);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();
    void Shape(ImmediateShapeType shape, const VertexChannelBindings* bindings, float x, float y, float z, float size);

    // Position and normal 0, color white, texture coordinates 0.
    void ResetCurrentAttributes();
    // Ends an open primitive without drawing and deletes the buffers.
    void ReleaseBuffers();

    bool IsOpen() const { return m_WritePointer != nullptr; }
    const ImmediateModeVertex& GetCurrentVertex() const { return m_Current; }
    // The immediate vertex format (seven float channels, stream 0).
    static ChannelLayout GetVertexFormat();
    // Position, normal, color and texture coordinates 0 to 3 bound to the
    // inputs 0, 2, 1, 4, 5, 6, 7, or to 12 to 18 where vertex attributes use
    // separate input slots.
    static VertexChannelBindings GetDefaultBindings(bool separateInputSlots);

private:
    bool OpenWritePointer();
    void WriteVertex(const ImmediateModeVertex& vertex);
    // Draws what was collected and closes the primitive.
    void DrawAndClose();
    void DrawFromVertexBuffer(uint32_t primitiveCount, VertexDeclaration* declaration);
    IndexBuffer* GetQuadIndexBuffer();

    GfxDevice& m_Device;
    VertexChannelBindings m_Bindings;
    VertexBuffer* m_VertexBuffer;
    IndexBuffer* m_QuadIndexBuffer;
    uint8_t* m_WritePointer;
    DynamicVBOChunkHandle m_Chunk;
    uint32_t m_VertexCount;
    ImmediateModeVertex m_Current;
    ImmediateModeVertex m_Saved;
    GfxPrimitiveType m_Type;
    bool m_UseDynamicVBO;
};
