#pragma once

#include <cstdint>

#include "Runtime/Core/Geometry/SpriteVertex.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class VertexDeclaration;
struct Matrix4x4f;

// The device's dynamic batch: small meshes transformed to world space on the
// processor and appended to one dynamic-VBO chunk, drawn with one call. Idle
// until a begin obtains its chunk; appends and the end do nothing while idle.
struct DynamicBatchingState
{
    bool active;
    // Host clock ticks at the begin.
    uint64_t startTicks;
    VertexChannelBindings bindings;
    uint32_t channelMask;
    uint32_t vertexStride;
    VertexDeclaration* declaration;
    uint32_t maxVertices;
    uint32_t maxIndices;
    GfxPrimitiveType topology;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite;
    uint16_t* indexWrite;
    uint32_t meshCount;
    uint32_t verticesWritten;
    uint32_t indicesWritten;
};

// Appends one sprite to a batch being written: its vertices transformed by
// the matrix with the color, 24 bytes each (position, color, texture
// coordinate), 36 with a normal (channel bit 1 of vertexFlags) and 52 with a
// normal and a tangent (bits 1 and 7); its indices plus indexOffset. Both
// write pointers advance past what was written.
void AppendBatchedSpriteGeometry(uint8_t*& vertexWrite, uint16_t*& indexWrite, uint32_t vertexFlags,
                                 const SpriteVertex* vertices, const Matrix4x4f& matrix, uint32_t vertexCount,
                                 const uint16_t* indices, uint32_t indexCount, uint32_t color, uint16_t indexOffset);
