#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/ChannelLayout.h"

struct Matrix4x4f;
struct VertexBufferData;

// Transform flags of a dynamically batched mesh: which of its channels are
// turned by the world matrix, and the mirroring bit of its transform type.
enum VertexTransformFlags : int32_t
{
    kTransformNormals = 1,
    kTransformTangents = 2,
    kTransformOddNegativeScale = 4,
};

// The one-stream layout of the channels of channelMask that source has,
// packed in channel order with source's formats; returns its stride.
uint32_t BuildPackedChannelLayout(const ChannelLayout& source, uint32_t channelMask, ChannelLayout& out);

// True when vertices first .. first + count - 1 of every channel of the mask
// lie inside the data block.
bool IsVertexRangeInside(const VertexBufferData& data, uint32_t channelMask, uint32_t firstVertex,
                         uint32_t vertexCount);

// Writes vertices first .. first + count - 1 packed in the layout of
// BuildPackedChannelLayout: float positions transformed by the matrix,
// float normals and tangents (xyz; w copied) by its upper 3x3 when the flags
// ask for them, every other channel copied. The range must be inside the
// data (IsVertexRangeInside).
void TransformVertices(const VertexBufferData& data, uint32_t channelMask, const Matrix4x4f& matrix,
                       uint8_t* destination, uint32_t firstVertex, uint32_t vertexCount, int32_t flags);
