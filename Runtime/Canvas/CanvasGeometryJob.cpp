#include "Runtime/Canvas/CanvasGeometryJob.h"

#include <cmath>
#include <cstring>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasBatchJobs.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

namespace UI
{

namespace
{
// The canvas vertex as the geometry job writes it.
struct CanvasVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(CanvasVertex) == kCanvasVertexStride, "canvas vertices are 60 bytes");

// A channel of the draw's mesh in the format the canvas reads, or none: a
// channel stored in another format counts as missing.
StrideIterator ChannelOf(const VertexData& vertexData, const int channel, const uint8_t format, const int dimension,
                         const uint32_t firstVertex)
{
    const ChannelInfo& info = vertexData.GetChannel(channel);
    if (info.format != format || info.dimension < dimension)
        return StrideIterator{nullptr, 0};
    return vertexData.MakeStrideIterator(channel, firstVertex);
}

// The upper 3x3 of the matrix over the length of its first column, so that
// a uniform scale keeps normals and tangents at unit length.
struct NormalMatrix
{
    float m[3][3];

    explicit NormalMatrix(const Matrix4x4f& matrix)
    {
        const float length = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                                       matrix.Get(2, 0) * matrix.Get(2, 0));
        const float scale = length > 1e-6f ? 1.0f / length : 1.0f;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m[row][column] = matrix.Get(row, column) * scale;
    }

    Vector3f Multiply(const float x, const float y, const float z) const
    {
        return Vector3f(m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                        m[2][0] * x + m[2][1] * y + m[2][2] * z);
    }
};

float ColorChannel(const uint8_t value, const bool linear)
{
    const float channel = value / 255.0f;
    return linear ? GammaToLinearSpace(channel) : channel;
}

void WriteDraw(const GeometryDraw& draw, CanvasVertex* const vertices, uint16_t* const indices,
               const int32_t vertexPosition, const bool linear)
{
    const SharedMeshData& mesh = *draw.meshData;
    const VertexData& vertexData = mesh.vertexData;
    const uint32_t first = uint32_t(draw.firstVertex);
    StrideIterator position = ChannelOf(vertexData, kShaderChannelVertex, kChannelFormatFloat, 3, first);
    StrideIterator normal = ChannelOf(vertexData, kShaderChannelNormal, kChannelFormatFloat, 3, first);
    StrideIterator color = ChannelOf(vertexData, kShaderChannelColor, kChannelFormatColor, 4, first);
    StrideIterator uv0 = ChannelOf(vertexData, kShaderChannelTexCoord0, kChannelFormatFloat, 2, first);
    StrideIterator uv1 = ChannelOf(vertexData, kShaderChannelTexCoord1, kChannelFormatFloat, 2, first);
    StrideIterator tangent = ChannelOf(vertexData, kShaderChannelTangent, kChannelFormatFloat, 4, first);
    const NormalMatrix normalMatrix(draw.matrix);
    uint8_t lastBytes[4] = {};
    ColorRGBA32 lastColor(0, 0, 0, 0);

    for (int32_t k = 0; k < draw.vertexCount; ++k)
    {
        CanvasVertex& out = vertices[vertexPosition + k];
        float source[4];

        std::memset(source, 0, sizeof(source));
        if (position.pointer != nullptr)
            std::memcpy(source, position.pointer + size_t(k) * position.stride, 12);
        out.position = draw.matrix.MultiplyPoint3(Vector3f(source[0], source[1], source[2]));

        source[0] = 0.0f;
        source[1] = 0.0f;
        source[2] = -1.0f;
        if (normal.pointer != nullptr)
            std::memcpy(source, normal.pointer + size_t(k) * normal.stride, 12);
        out.normal = normalMatrix.Multiply(source[0], source[1], source[2]);

        uint8_t bytes[4] = {255, 255, 255, 255};
        if (color.pointer != nullptr)
            std::memcpy(bytes, color.pointer + size_t(k) * color.stride, 4);
        // Vertices of one colour (most quads) convert it once.
        if (k == 0 || std::memcmp(bytes, lastBytes, 4) != 0)
        {
            std::memcpy(lastBytes, bytes, 4);
            lastColor = ColorRGBA32(
                ColorRGBAf(ColorChannel(bytes[0], linear) * draw.color.r, ColorChannel(bytes[1], linear) * draw.color.g,
                           ColorChannel(bytes[2], linear) * draw.color.b, bytes[3] / 255.0f * draw.color.a));
        }
        out.color = lastColor;

        out.uv0[0] = out.uv0[1] = 0.0f;
        if (uv0.pointer != nullptr)
            std::memcpy(out.uv0, uv0.pointer + size_t(k) * uv0.stride, 8);
        out.uv1[0] = out.uv1[1] = 0.0f;
        if (uv1.pointer != nullptr)
            std::memcpy(out.uv1, uv1.pointer + size_t(k) * uv1.stride, 8);

        source[0] = 1.0f;
        source[1] = 0.0f;
        source[2] = 0.0f;
        source[3] = -1.0f;
        if (tangent.pointer != nullptr)
            std::memcpy(source, tangent.pointer + size_t(k) * tangent.stride, 16);
        const Vector3f tangentDirection = normalMatrix.Multiply(source[0], source[1], source[2]);
        out.tangent[0] = tangentDirection.x;
        out.tangent[1] = tangentDirection.y;
        out.tangent[2] = tangentDirection.z;
        out.tangent[3] = source[3];
    }

    const uint16_t* const sourceIndices =
        reinterpret_cast<const uint16_t*>(mesh.indexBuffer.data() + size_t(draw.firstByte));
    const int32_t shift = vertexPosition - draw.firstVertex - draw.baseVertex;
    for (int32_t k = 0; k < draw.indexCount; ++k)
    {
        uint16_t index;
        std::memcpy(&index, sourceIndices + k, 2);
        indices[k] = uint16_t(shift + int32_t(index));
    }
}

// Whether the draw's ranges lie inside its mesh's data.
bool DrawFitsMesh(const GeometryDraw& draw)
{
    const SharedMeshData& mesh = *draw.meshData;
    return draw.firstVertex >= 0 && draw.vertexCount >= 0 && draw.firstByte >= 0 && draw.indexCount >= 0 &&
           uint64_t(draw.firstVertex) + uint64_t(draw.vertexCount) <= mesh.vertexData.GetVertexCount() &&
           uint64_t(draw.firstByte) + 2 * uint64_t(draw.indexCount) <= mesh.indexBuffer.size();
}
} // namespace

void FillCanvasGeometry(void* const userData)
{
    CanvasGeometryFillData* const fill = static_cast<CanvasGeometryFillData*>(userData);
    // The job was scheduled after the merge job; its fence is kept only as
    // a record of that dependency.
    BatchJobData* const jobData = fill->jobData;
    const int32_t drawCount = jobData != nullptr && jobData->draws != nullptr ? jobData->recordCount : 0;

    CanvasVertex* const vertices = static_cast<CanvasVertex*>(fill->head.vertexData);
    uint16_t* const indices = static_cast<uint16_t*>(fill->head.indexData);
    if (vertices != nullptr && indices != nullptr)
    {
        // The mapped ranges bound what is written, whatever the counts say.
        const uint64_t vertexCapacity = fill->head.vertexBytes / kCanvasVertexStride;
        const uint64_t indexCapacity = fill->head.indexBytes / 2;
        int32_t vertexPosition = 0;
        int32_t indexPosition = 0;
        for (int32_t i = 0; i < drawCount; ++i)
        {
            const GeometryDraw& draw = jobData->draws[i];
            if (!draw.valid)
                continue;
            if (uint64_t(vertexPosition) + uint64_t(draw.vertexCount) > vertexCapacity ||
                uint64_t(indexPosition) + uint64_t(draw.indexCount) > indexCapacity || !DrawFitsMesh(draw))
                break;
            WriteDraw(draw, vertices, indices + indexPosition, vertexPosition, fill->linearColorSpace);
            vertexPosition += draw.vertexCount;
            indexPosition += draw.indexCount;
        }
    }

    for (int32_t i = 0; i < drawCount; ++i)
    {
        const GeometryDraw& draw = jobData->draws[i];
        if (draw.valid && draw.meshData != nullptr)
            draw.meshData->Release(MemoryLabel::VertexData);
    }

    if (jobData != nullptr)
    {
        if (jobData->draws != nullptr)
            FreeWithLabel(jobData->draws, MemoryLabel::TempJobAlloc);
        FreeWithLabel(jobData, MemoryLabel::TempJobAlloc);
        fill->jobData = nullptr;
    }
    FreeWithLabel(fill, MemoryLabel::TempJobAlloc);
}

} // namespace UI
