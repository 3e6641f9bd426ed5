/*
 * Collects vertices one at a time into a mapped buffer and draws them in batches, using either a
 * chunk of the device's dynamic VBO or a vertex buffer of its own. Begin opens a write pointer,
 * Vertex copies the current attributes to it, and End closes the write before drawing. The
 * non-null write pointer is what marks a primitive as open, so every path that closes one must
 * clear it. Shape runs the same sequence for two built-in solids, and the GfxDevice operations at
 * the end forward to the state object.
 */
#include "Runtime/Graphics/Device/ImmediateMode.h"

#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Unit cube corners, four per face, wound so that the right-hand normal of
// each face's first triangle points out of the cube.
constexpr int8_t kImmediateCubeCorners[24][3] = {
    {1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1},
    {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1},
    {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
};

// The dodecahedron on the unit sphere: the cube corners (+-a, +-a, +-a) and
// the rectangles (0, +-b, +-c), (+-b, +-c, 0), (+-c, 0, +-b), with
// a = 1/sqrt(3), b = a / phi and c = a * phi.
constexpr float kDodecahedronA = 0.577350269f;
constexpr float kDodecahedronB = 0.356822090f;
constexpr float kDodecahedronC = 0.934172359f;
// With these constants each vertex has length 1, for example 0.356822 squared + 0.934172 squared =
// 1, so scaling by a radius puts them on a sphere of that radius. The face table refers to
// vertices by position here, so the order must not change.
constexpr float kImmediateDodecahedronVertices[20][3] = {
    {-kDodecahedronA, -kDodecahedronA, -kDodecahedronA},
    {-kDodecahedronA, -kDodecahedronA, kDodecahedronA},
    {-kDodecahedronA, kDodecahedronA, -kDodecahedronA},
    {-kDodecahedronA, kDodecahedronA, kDodecahedronA},
    {kDodecahedronA, -kDodecahedronA, -kDodecahedronA},
    {kDodecahedronA, -kDodecahedronA, kDodecahedronA},
    {kDodecahedronA, kDodecahedronA, -kDodecahedronA},
    {kDodecahedronA, kDodecahedronA, kDodecahedronA},
    {0.0f, -kDodecahedronB, -kDodecahedronC},
    {0.0f, -kDodecahedronB, kDodecahedronC},
    {0.0f, kDodecahedronB, -kDodecahedronC},
    {0.0f, kDodecahedronB, kDodecahedronC},
    {-kDodecahedronB, -kDodecahedronC, 0.0f},
    {-kDodecahedronB, kDodecahedronC, 0.0f},
    {kDodecahedronB, -kDodecahedronC, 0.0f},
    {kDodecahedronB, kDodecahedronC, 0.0f},
    {-kDodecahedronC, 0.0f, -kDodecahedronB},
    {-kDodecahedronC, 0.0f, kDodecahedronB},
    {kDodecahedronC, 0.0f, -kDodecahedronB},
    {kDodecahedronC, 0.0f, kDodecahedronB},
};
// The twelve pentagons, wound like the cube's faces; each is drawn as a fan.
constexpr uint8_t kImmediateDodecahedronFaces[12][5] = {
    {14, 12, 0, 8, 4},  {10, 8, 0, 16, 2},  {17, 16, 0, 12, 1}, {5, 9, 1, 12, 14},
    {6, 18, 4, 8, 10},  {3, 13, 2, 16, 17}, {6, 10, 2, 13, 15}, {3, 17, 1, 9, 11},
    {5, 14, 4, 18, 19}, {15, 13, 3, 11, 7}, {11, 9, 5, 19, 7},  {19, 18, 6, 15, 7},
};
// Circumradius of the drawn dodecahedron per unit of size.
constexpr float kDodecahedronRadius = 1.258408f;

constexpr int kImmediateChannelCount = 7;
// Byte offsets into ImmediateModeVertex; they must follow its layout. The last channel starts at
// 76 and its three floats end at 88, the stride.
constexpr uint8_t kImmediateChannelOffsets[kImmediateChannelCount] = {0, 12, 24, 40, 52, 64, 76};
constexpr uint8_t kImmediateChannelDimensions[kImmediateChannelCount] = {3, 3, 4, 3, 3, 3, 3};
constexpr int8_t kImmediateInputSlots[kImmediateChannelCount] = {0, 2, 1, 4, 5, 6, 7};
constexpr int8_t kImmediateSeparateInputSlots[kImmediateChannelCount] = {12, 13, 14, 15, 16, 17, 18};
} // namespace

// Vertices that do not complete a primitive are not counted: 7 triangle vertices give 2. The strip
// cases test the count first because the unsigned subtraction would wrap around for too few
// vertices.
uint32_t GetImmediatePrimitiveCount(const GfxPrimitiveType type, const uint32_t vertexCount)
{
    switch (type)
    {
    case kPrimitiveTriangles:
        return vertexCount / 3;
    case kPrimitiveTriangleStrip:
        return vertexCount > 2 ? vertexCount - 2 : 0;
    case kPrimitiveQuads:
        return vertexCount / 4;
    case kPrimitiveLines:
        return vertexCount / 2;
    case kPrimitiveLineStrip:
        return vertexCount > 1 ? vertexCount - 1 : 0;
    case kPrimitivePoints:
        return vertexCount;
    }
    // A type not listed above counts as no primitives, so DrawAndClose closes the batch without
    // drawing.
    return 0;
}

// Creates no buffers; they are made when first needed. The choice between the dynamic VBO and the
// own buffer is taken here once and holds for the object's life, so opening, drawing and releasing
// agree on it.
ImmediateModeState::ImmediateModeState(GfxDevice& device)
    : m_Device(device), m_VertexBuffer(nullptr), m_QuadIndexBuffer(nullptr), m_WritePointer(nullptr), m_VertexCount(0),
      m_Current(), m_Saved(), m_Type(kPrimitiveTriangles),
      m_UseDynamicVBO(GetGraphicsCaps().useDynamicVBOForImmediateMode)
{
    ResetCurrentAttributes();
}

ChannelLayout ImmediateModeState::GetVertexFormat()
{
    ChannelLayout layout{};
    for (int channel = 0; channel < kImmediateChannelCount; ++channel)
    {
        layout.channels[channel] = ChannelInfo{0, kImmediateChannelOffsets[channel], kChannelFormatFloat,
                                               kImmediateChannelDimensions[channel]};
    }
    return layout;
}

VertexChannelBindings ImmediateModeState::GetDefaultBindings(const bool separateInputSlots)
{
    const int8_t* const slots = separateInputSlots ? kImmediateSeparateInputSlots : kImmediateInputSlots;
    VertexChannelBindings bindings;
    for (int channel = 0; channel < kImmediateChannelCount; ++channel)
        bindings.Bind(channel, slots[channel]);
    return bindings;
}

void ImmediateModeState::ResetCurrentAttributes()
{
    // Value initialization zeroes every attribute, after which the color alone is raised to opaque
    // white.
    m_Current = ImmediateModeVertex{};
    for (float& component : m_Current.color)
        component = 1.0f;
}

// Ignored while a primitive is open, which then goes on with its own type and bindings. The
// attributes are reset last, so colors, normals and texture coordinates have to be set after Begin
// to have an effect. If no memory can be opened, the state stays closed and the following Vertex
// and End calls do nothing.
void ImmediateModeState::Begin(const GfxPrimitiveType type, const VertexChannelBindings* const bindings)
{
    if (IsOpen())
        return;

    if (!m_UseDynamicVBO && m_VertexBuffer == nullptr)
    {
        // Made on first use with room for a full batch and no initial data, then kept for later
        // primitives until ReleaseBuffers. If creation fails, the next Begin tries again.
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer != nullptr)
            m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, kVertexBufferBytes,
                                  nullptr, 0);
    }

    // The bindings are copied, so the caller's object need not outlive this call.
    m_Bindings = bindings != nullptr ? *bindings : GetDefaultBindings(GetGraphicsCaps().hasSeparateVertexInputSlots);
    // The type has to be stored before the write pointer is opened, because the dynamic VBO's
    // chunk is requested for it.
    m_Type = type;
    OpenWritePointer();
    ResetCurrentAttributes();
}

// Expects the write pointer to be null on entry: where no chunk or buffer can be had it is left
// untouched, and that null is what reports the failure. Begin and DrawAndClose see to this.
bool ImmediateModeState::OpenWritePointer()
{
    m_VertexCount = 0;
    if (m_UseDynamicVBO)
    {
        m_Chunk = DynamicVBOChunkHandle();
        DynamicVBO* const dynamicVBO = m_Device.GetDynamicVBO();
        if (dynamicVBO != nullptr && dynamicVBO->GetChunk(kVertexStride, kMaxVertices, 0, m_Type, m_Chunk))
            m_WritePointer = static_cast<uint8_t*>(m_Chunk.vertexData);
        else
            m_Chunk = DynamicVBOChunkHandle();
    }
    else if (m_VertexBuffer != nullptr)
    {
        m_WritePointer = static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, kVertexBufferBytes));
    }
    return m_WritePointer != nullptr;
}

// Does no bounds check. Vertex keeps the count below kMaxVertices between calls by drawing a batch
// as soon as it is full.
void ImmediateModeState::WriteVertex(const ImmediateModeVertex& vertex)
{
    std::memcpy(m_WritePointer + size_t(m_VertexCount) * kVertexStride, &vertex, kVertexStride);
    ++m_VertexCount;
}

// Emits a vertex with whatever normal, color and texture coordinates are current. The batch size
// of 768 divides by 2, 3 and 4, so lines, triangles and quads (384, 256 or 192 to a batch) are
// never split across two batches; strips need the carry-over below.
void ImmediateModeState::Vertex(const float x, const float y, const float z)
{
    if (!IsOpen())
        return;

    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    WriteVertex(m_Current);

    // At 767 vertices this is the last but one of the batch. It has to be kept now, since the next
    // call overwrites m_Current and the written memory is closed before the new batch starts.
    if (m_VertexCount == kMaxVertices - 1 && m_Type == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_VertexCount < kMaxVertices)
        return;

    // A full batch: draw it and go on in a fresh one. Strips carry their last
    // vertices over so that they continue without a gap: a triangle strip its
    // last two (which keeps the winding, the batch being even), a line strip
    // its last one. The current attributes stay as the caller set them.
    const ImmediateModeVertex last = m_Current;
    const GfxPrimitiveType type = m_Type;
    DrawAndClose();
    // If no new memory can be opened the primitive ends here, and its remaining vertices are
    // ignored.
    if (!OpenWritePointer())
        return;
    if (type == kPrimitiveTriangleStrip)
    {
        // The first batch drew triangles 0 to 765 from vertices 0 to 767. Vertices 766 and 767 now
        // fill slots 0 and 1, so the next vertex completes triangle 766, even in the strip and
        // even in the new batch. If End follows at once, two vertices make no triangle and nothing
        // is drawn twice.
        WriteVertex(m_Saved);
        WriteVertex(last);
    }
    else if (type == kPrimitiveLineStrip)
    {
        WriteVertex(last);
    }
}

void ImmediateModeState::Normal(const float x, const float y, const float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(const float r, const float g, const float b, const float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoordAll(const float x, const float y, const float z)
{
    for (float(&coordinate)[3] : m_Current.texCoords)
    {
        coordinate[0] = x;
        coordinate[1] = y;
        coordinate[2] = z;
    }
}

void ImmediateModeState::TexCoord(const int unit, const float x, const float y, const float z)
{
    // Units outside 0 to 3 are ignored, as the vertex has four coordinate sets.
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeState::End()
{
    if (!IsOpen())
        return;
    DrawAndClose();
}

// Needs an open primitive. The write is finished before the draw in both branches, and it is
// finished even when there is nothing to draw, so that the chunk or buffer does not stay open.
void ImmediateModeState::DrawAndClose()
{
    const uint32_t primitiveCount = GetImmediatePrimitiveCount(m_Type, m_VertexCount);
    VertexDeclaration* declaration = nullptr;
    if (primitiveCount > 0)
    {
        ChannelLayout layout = GetVertexFormat();
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            // Channels the bindings do not use are cleared from the declaration, though their
            // bytes are still in the buffer. The remaining offsets and the 88-byte stride
            // therefore stay valid.
            if ((m_Bindings.channelMask & (1u << channel)) == 0)
                layout.channels[channel] = ChannelInfo{};
        }
        declaration = m_Device.GetVertexDeclaration(layout);
    }

    if (m_UseDynamicVBO)
    {
        DynamicVBO* const dynamicVBO = m_Device.GetDynamicVBO();
        if (dynamicVBO != nullptr)
        {
            // The chunk is handed back with the number of vertices really written, then drawn
            // through the same handle; the handle must not be reset until after that.
            dynamicVBO->ReleaseChunk(m_Chunk, m_VertexCount, 0);
            if (primitiveCount > 0)
                dynamicVBO->DrawChunk(m_Chunk, m_Bindings, m_Bindings.channelMask, declaration, nullptr, 0);
        }
        m_Chunk = DynamicVBOChunkHandle();
    }
    else
    {
        // Reports the bytes really written: 3 vertices are 264 bytes of the 67,584 that were
        // opened.
        m_Device.EndBufferWrite(m_VertexBuffer, size_t(m_VertexCount) * kVertexStride);
        if (primitiveCount > 0)
            DrawFromVertexBuffer(primitiveCount, declaration);
    }

    m_WritePointer = nullptr;
    m_VertexCount = 0;
}

// Draws the collected vertices directly in their own topology, except for quads on a device
// without native quads. Those are drawn as indexed triangles, 6 indices a quad, so 8 vertices
// become 2 quads and 12 indices. Without the index buffer the batch is dropped.
void ImmediateModeState::DrawFromVertexBuffer(const uint32_t primitiveCount, VertexDeclaration* const declaration)
{
    const VertexStreamSource stream{m_VertexBuffer, kVertexStride};
    DrawBuffersRange range{m_Type, 0, 0, 0, 0, m_VertexCount, 0};
    GfxBuffer* indexBuffer = nullptr;
    if (m_Type == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad)
    {
        indexBuffer = GetQuadIndexBuffer();
        if (indexBuffer == nullptr)
            return;
        range.topology = kPrimitiveTriangles;
        range.indexCount = primitiveCount * 6;
    }
    m_Device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, m_Bindings);
}

// Builds the index buffer once and reuses it for any number of quads up to a full batch, as the
// pattern does not depend on the vertices. The highest index is 767, which fits 16 bits.
IndexBuffer* ImmediateModeState::GetQuadIndexBuffer()
{
    if (m_QuadIndexBuffer != nullptr)
        return m_QuadIndexBuffer;
    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
    if (m_QuadIndexBuffer == nullptr)
        return nullptr;

    uint16_t indices[kQuadIndexCount];
    for (uint32_t quad = 0; quad < kMaxQuads; ++quad)
    {
        const uint16_t first = uint16_t(quad * 4);
        uint16_t* const out = indices + quad * 6;
        // Splits the quad into triangles (1, 2, 0) and (2, 3, 0), which keep the winding of its
        // corners. The quad starting at vertex 4 gives 5, 6, 4 and 6, 7, 4.
        out[0] = uint16_t(first + 1);
        out[1] = uint16_t(first + 2);
        out[2] = first;
        out[3] = uint16_t(first + 2);
        out[4] = uint16_t(first + 3);
        out[5] = first;
    }
    m_Device.UpdateBuffer(m_QuadIndexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, sizeof(indices), indices,
                          0);
    return m_QuadIndexBuffer;
}

// Draws a whole solid around (x, y, z) and must be called with no primitive open, since Begin
// would otherwise be ignored and the corners would join that primitive. Begin resets the
// attributes, so shapes are white with zero texture coordinates. The 24 cube and 108 dodecahedron
// vertices each fit one batch.
void ImmediateModeState::Shape(const ImmediateShapeType shape, const VertexChannelBindings* const bindings,
                               const float x, const float y, const float z, const float size)
{
    if (shape == kImmediateShapeCube)
    {
        Begin(kPrimitiveQuads, bindings);
        Normal(0.0f, 0.0f, 0.0f);
        // Corners are at plus and minus size on each axis, so size is half the cube's edge.
        for (const int8_t(&corner)[3] : kImmediateCubeCorners)
            Vertex(x + size * corner[0], y + size * corner[1], z + size * corner[2]);
        End();
    }
    else if (shape == kImmediateShapeDodecahedron)
    {
        // With this radius the pentagons' planes lie at distance size from the center, like the
        // cube's faces.
        const float radius = kDodecahedronRadius * size;
        Begin(kPrimitiveTriangles, bindings);
        Normal(0.0f, 0.0f, 0.0f);
        for (const uint8_t(&face)[5] : kImmediateDodecahedronFaces)
        {
            // Three triangles share the pentagon's first corner: the face 14, 12, 0, 8, 4 becomes
            // (14, 12, 0), (14, 0, 8) and (14, 8, 4).
            for (int fan = 1; fan <= 3; ++fan)
            {
                for (const uint8_t corner : {face[0], face[fan], face[fan + 1]})
                {
                    const float(&unit)[3] = kImmediateDodecahedronVertices[corner];
                    Vertex(x + radius * unit[0], y + radius * unit[1], z + radius * unit[2]);
                }
            }
        }
        End();
    }
    else
    {
        ErrorString("Unknown ImmediateShape");
    }
}

// An open write is closed with a count of 0 before the buffers are deleted, so none is deleted
// while mapped. The pointers are cleared afterwards, which makes a second call harmless and lets a
// later Begin create the buffer again.
void ImmediateModeState::ReleaseBuffers()
{
    if (IsOpen())
    {
        if (m_UseDynamicVBO)
        {
            DynamicVBO* const dynamicVBO = m_Device.GetDynamicVBO();
            if (dynamicVBO != nullptr)
                dynamicVBO->ReleaseChunk(m_Chunk, 0, 0);
            m_Chunk = DynamicVBOChunkHandle();
        }
        else
        {
            m_Device.EndBufferWrite(m_VertexBuffer, 0);
        }
        m_WritePointer = nullptr;
        m_VertexCount = 0;
    }
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr)
        m_Device.DeleteBuffer(m_QuadIndexBuffer);
    m_VertexBuffer = nullptr;
    m_QuadIndexBuffer = nullptr;
}

// --- The device's immediate-mode operations

void GfxDevice::ImmediateShape(const ImmediateShapeType shape, const VertexChannelBindings* const bindings,
                               const float x, const float y, const float z, const float size)
{
    // The state object is used without a check here and in the operations below, so it must exist
    // before the first immediate call.
    m_ImmediateMode->Shape(shape, bindings, x, y, z, size);
}

void GfxDevice::ImmediateVertex(const float x, const float y, const float z)
{
    m_ImmediateMode->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(const float x, const float y, const float z)
{
    m_ImmediateMode->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(const float r, const float g, const float b, const float a)
{
    m_ImmediateMode->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(const float x, const float y, const float z)
{
    m_ImmediateMode->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(const int unit, const float x, const float y, const float z)
{
    m_ImmediateMode->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(const GfxPrimitiveType type, const VertexChannelBindings* const bindings)
{
    m_ImmediateMode->Begin(type, bindings);
}

void GfxDevice::ImmediateEnd()
{
    m_ImmediateMode->End();
}
