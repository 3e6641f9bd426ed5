#include "Runtime/Canvas/CanvasGeometryJob.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasBatchJobs.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

namespace UI
{

namespace
{
// Fewest draws a parallel block of the geometry writes (some 60 us of quads):
// below it the workers' wake-up and the wait cost more than the share.
constexpr int kMinDrawsPerBlock = 2048;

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
    float m[3][3] = {};

    NormalMatrix() = default;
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

// What consecutive draws of one job share: the channels of the last mesh
// (at its vertex 0) and the normal matrix of the last upper 3x3, each
// worked out again only when it changes.
struct DrawSetup
{
    const SharedMeshData* mesh = nullptr;
    StrideIterator channels[6] = {};
    // The channels from the last draw's first vertex on.
    uint32_t firstVertex = 0;
    StrideIterator fromFirst[6] = {};
    bool haveRotation = false;
    // The first three columns whole; their first three rows are the upper 3x3.
    float rotation[3][4] = {};

    NormalMatrix normalMatrix;
    Vector3f defaultNormal;
    Vector3f defaultTangent;
    // The last colour conversion: the vertex colour bytes and draw colour it
    // took and the colour it gave (draws of one colour convert it once).
    bool haveColor = false;
    uint8_t colorBytes[4] = {};
    float drawColor[4] = {};
    ColorRGBA32 color{0, 0, 0, 0};

    [[gnu::always_inline]] void Prepare(const GeometryDraw& draw)
    {
        if (std::memcmp(drawColor, &draw.color, sizeof(drawColor)) != 0)
        {
            std::memcpy(drawColor, &draw.color, sizeof(drawColor));
            haveColor = false;
        }
        const bool meshChanged = draw.meshData != mesh;
        if (meshChanged)
        {
            mesh = draw.meshData;
            const VertexData& vertexData = mesh->vertexData;
            channels[0] = ChannelOf(vertexData, kShaderChannelVertex, kChannelFormatFloat, 3, 0);
            channels[1] = ChannelOf(vertexData, kShaderChannelNormal, kChannelFormatFloat, 3, 0);
            channels[2] = ChannelOf(vertexData, kShaderChannelColor, kChannelFormatColor, 4, 0);
            channels[3] = ChannelOf(vertexData, kShaderChannelTexCoord0, kChannelFormatFloat, 2, 0);
            channels[4] = ChannelOf(vertexData, kShaderChannelTexCoord1, kChannelFormatFloat, 2, 0);
            channels[5] = ChannelOf(vertexData, kShaderChannelTangent, kChannelFormatFloat, 4, 0);
        }
        if (meshChanged || uint32_t(draw.firstVertex) != firstVertex)
        {
            firstVertex = uint32_t(draw.firstVertex);
            for (int c = 0; c < 6; ++c)
                fromFirst[c] = Channel(c, firstVertex);
        }
        // Compared column by column straight from the matrix: a copy of the
        // 3x3 first would make the comparison wait on its stores.
        const float* const columns = draw.matrix.m_Data;
        if (!haveRotation || !SameUpper3x3(columns))
        {
            std::memcpy(rotation, columns, sizeof(rotation));
            haveRotation = true;
            normalMatrix = NormalMatrix(draw.matrix);
            defaultNormal = normalMatrix.Multiply(0.0f, 0.0f, -1.0f);
            defaultTangent = normalMatrix.Multiply(1.0f, 0.0f, 0.0f);
        }
    }

    // Whether the first three rows of the matrix's first three columns hold
    // the bits of the last upper 3x3.
    bool SameUpper3x3(const float* const columns) const
    {
#if defined(__SSE2__)
        const auto same = [&](const int column)
        {
            return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * column)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(rotation[column])));
        };
        const __m128i all = _mm_and_si128(_mm_and_si128(same(0), same(1)), same(2));
        return (_mm_movemask_ps(_mm_castsi128_ps(all)) & 7) == 7;
#else
        for (int column = 0; column < 3; ++column)
            if (std::memcmp(columns + 4 * column, rotation[column], 3 * sizeof(float)) != 0)
                return false;
        return true;
#endif
    }

    // Channel c of the prepared mesh from the draw's first vertex on.
    StrideIterator Channel(const int c, const uint32_t first) const
    {
        const StrideIterator& base = channels[c];
        if (base.pointer == nullptr)
            return StrideIterator{nullptr, 0};
        return StrideIterator{base.pointer + size_t(first) * base.stride, base.stride};
    }
};

// Calls body(k) for k from 0 to count - 1; unrolled into kCount calls when
// kCount, the count known at compile time, is not 0.
template <int32_t kCount, typename Body>
[[gnu::always_inline]] inline void ForEachOf(const int32_t count, const Body& body)
{
    if constexpr (kCount != 0)
    {
        [&]<int32_t... k>(std::integer_sequence<int32_t, k...>)
        {
            (body(k), ...);
        }
        (std::make_integer_sequence<int32_t, kCount>());
    }
    else
    {
        for (int32_t k = 0; k < count; ++k)
            body(k);
    }
}

// One uv channel of the draw's vertices, zeros where the mesh has none.
template <int32_t kVertexCount>
[[gnu::always_inline]] inline void CopyUVs(CanvasVertex* const out, const int32_t count, const StrideIterator& uv,
                                           const size_t offset)
{
    uint8_t* const target = reinterpret_cast<uint8_t*>(out) + offset;
    if (uv.pointer == nullptr)
    {
        const float zero[2] = {0.0f, 0.0f};
        ForEachOf<kVertexCount>(count, [&](const int32_t k)
                                { std::memcpy(target + size_t(k) * sizeof(CanvasVertex), zero, sizeof(zero)); });
        return;
    }
    ForEachOf<kVertexCount>(
        count, [&](const int32_t k)
        { std::memcpy(target + size_t(k) * sizeof(CanvasVertex), uv.pointer + size_t(k) * uv.stride, 8); });
}

// kVertexCount and kIndexCount, when not 0, are the draw's counts known at
// compile time: the loops over its vertices and indices unroll.
template <int32_t kVertexCount, int32_t kIndexCount>
[[gnu::always_inline]] inline void WriteDrawOf(const GeometryDraw& draw, DrawSetup& setup, CanvasVertex* const vertices,
                                               uint16_t* const indices, const int32_t vertexPosition, const bool linear)
{
    setup.Prepare(draw);
    const SharedMeshData& mesh = *draw.meshData;
    const StrideIterator& position = setup.fromFirst[0];
    const StrideIterator& normal = setup.fromFirst[1];
    const StrideIterator& color = setup.fromFirst[2];
    const StrideIterator& uv0 = setup.fromFirst[3];
    const StrideIterator& uv1 = setup.fromFirst[4];
    const StrideIterator& tangent = setup.fromFirst[5];
    const NormalMatrix& normalMatrix = setup.normalMatrix;
    // A missing channel gives every vertex the same value: computed once.
    const Vector3f defaultPosition =
        position.pointer == nullptr ? draw.matrix.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)) : Vector3f();
    const Vector3f& defaultNormal = setup.defaultNormal;
    const Vector3f& defaultTangent = setup.defaultTangent;
#if defined(__SSE__)
    const __m128 column0 = _mm_loadu_ps(draw.matrix.m_Data);
    const __m128 column1 = _mm_loadu_ps(draw.matrix.m_Data + 4);
    const __m128 column2 = _mm_loadu_ps(draw.matrix.m_Data + 8);
    const __m128 column3 = _mm_loadu_ps(draw.matrix.m_Data + 12);
#endif

    // One channel at a time over the draw's vertices (a few, in the cache):
    // each loop is short and has no channel tests in it.
    CanvasVertex* const out = vertices + vertexPosition;
    const int32_t count = kVertexCount != 0 ? kVertexCount : draw.vertexCount;
    if (position.pointer != nullptr)
    {
        ForEachOf<kVertexCount>(count,
                                [&](const int32_t k)
                                {
                                    const uint8_t* const in = position.pointer + size_t(k) * position.stride;
                                    float x;
                                    float y;
                                    float z;
                                    std::memcpy(&x, in, 4);
                                    std::memcpy(&y, in + 4, 4);
                                    std::memcpy(&z, in + 8, 4);
#if defined(__SSE__)
                                    // Lane r is MultiplyPoint3's row r: the same products and sums in
                                    // the same order. The fourth lane lands on the normal's x, written next.
                                    const __m128 p =
                                        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(x)),
                                                                         _mm_mul_ps(column1, _mm_set1_ps(y))),
                                                              _mm_mul_ps(column2, _mm_set1_ps(z))),
                                                   column3);
                                    _mm_storeu_ps(reinterpret_cast<float*>(out + k), p);
#else
                                    out[k].position = draw.matrix.MultiplyPoint3(Vector3f(x, y, z));
#endif
                                });
    }
    else
    {
        ForEachOf<kVertexCount>(count, [&](const int32_t k) { out[k].position = defaultPosition; });
    }

    if (normal.pointer != nullptr)
    {
        ForEachOf<kVertexCount>(count,
                                [&](const int32_t k)
                                {
                                    float source[3];
                                    std::memcpy(source, normal.pointer + size_t(k) * normal.stride, 12);
                                    out[k].normal = normalMatrix.Multiply(source[0], source[1], source[2]);
                                });
    }
    else
    {
        ForEachOf<kVertexCount>(count, [&](const int32_t k) { out[k].normal = defaultNormal; });
    }

    // Vertices of one colour (most quads) convert it once: the colour bytes
    // are compared as one word with the last converted ones.
    const auto convert = [&](const uint32_t word)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        std::memcpy(setup.colorBytes, bytes, 4);
        setup.color = ColorRGBA32(
            ColorRGBAf(ColorChannel(bytes[0], linear) * draw.color.r, ColorChannel(bytes[1], linear) * draw.color.g,
                       ColorChannel(bytes[2], linear) * draw.color.b, bytes[3] / 255.0f * draw.color.a));
        setup.haveColor = true;
    };
    const auto storeColor = [&](const int32_t k, const uint32_t word)
    {
        uint32_t last;
        std::memcpy(&last, setup.colorBytes, 4);
        if (!setup.haveColor || word != last)
            convert(word);
        out[k].color = setup.color;
    };
    if (color.pointer != nullptr)
    {
        ForEachOf<kVertexCount>(count,
                                [&](const int32_t k)
                                {
                                    uint32_t word;
                                    std::memcpy(&word, color.pointer + size_t(k) * color.stride, 4);
                                    storeColor(k, word);
                                });
    }
    else
    {
        ForEachOf<kVertexCount>(count, [&](const int32_t k) { storeColor(k, 0xFFFFFFFFu); });
    }

    CopyUVs<kVertexCount>(out, count, uv0, offsetof(CanvasVertex, uv0));
    CopyUVs<kVertexCount>(out, count, uv1, offsetof(CanvasVertex, uv1));

    if (tangent.pointer != nullptr)
    {
        ForEachOf<kVertexCount>(count,
                                [&](const int32_t k)
                                {
                                    float source[4];
                                    std::memcpy(source, tangent.pointer + size_t(k) * tangent.stride, 16);
                                    const Vector3f tangentDirection =
                                        normalMatrix.Multiply(source[0], source[1], source[2]);
                                    out[k].tangent[0] = tangentDirection.x;
                                    out[k].tangent[1] = tangentDirection.y;
                                    out[k].tangent[2] = tangentDirection.z;
                                    out[k].tangent[3] = source[3];
                                });
    }
    else
    {
        const float fixedTangent[4] = {defaultTangent.x, defaultTangent.y, defaultTangent.z, -1.0f};
        ForEachOf<kVertexCount>(count, [&](const int32_t k)
                                { std::memcpy(out[k].tangent, fixedTangent, sizeof(fixedTangent)); });
    }

    const uint16_t* const sourceIndices =
        reinterpret_cast<const uint16_t*>(mesh.indexBuffer.data() + size_t(draw.firstByte));
    const int32_t shift = vertexPosition - draw.firstVertex - draw.baseVertex;
#if defined(__SSE2__)
    if constexpr (kIndexCount == 6)
    {
        // Six 16-bit adds at once; they wrap as uint16_t(shift + index) does.
        const __m128i add = _mm_set1_epi16(static_cast<int16_t>(shift));
        uint32_t lastTwo;
        std::memcpy(&lastTwo, sourceIndices + 4, 4);
        const __m128i firstFour = _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sourceIndices)), add);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(indices), firstFour);
        const uint32_t rebased = uint32_t(_mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(int32_t(lastTwo)), add)));
        std::memcpy(indices + 4, &rebased, 4);
        return;
    }
#endif
    const int32_t indexCount = kIndexCount != 0 ? kIndexCount : draw.indexCount;
    ForEachOf<kIndexCount>(indexCount,
                           [&](const int32_t k)
                           {
                               uint16_t index;
                               std::memcpy(&index, sourceIndices + k, 2);
                               indices[k] = uint16_t(shift + int32_t(index));
                           });
}

// Quads, most of a canvas's draws, take the unrolled form.
[[gnu::always_inline]] inline void WriteDraw(const GeometryDraw& draw, DrawSetup& setup, CanvasVertex* const vertices,
                                             uint16_t* const indices, const int32_t vertexPosition, const bool linear)
{
    if (draw.vertexCount == 4 && draw.indexCount == 6)
        WriteDrawOf<4, 6>(draw, setup, vertices, indices, vertexPosition, linear);
    else
        WriteDrawOf<0, 0>(draw, setup, vertices, indices, vertexPosition, linear);
}

// Whether the draw's ranges lie inside its mesh's data.
bool DrawFitsMesh(const GeometryDraw& draw)
{
    const SharedMeshData& mesh = *draw.meshData;
    return (draw.firstVertex | draw.vertexCount | draw.firstByte | draw.indexCount) >= 0 &&
           uint64_t(draw.firstVertex) + uint64_t(draw.vertexCount) <= mesh.vertexData.GetVertexCount() &&
           uint64_t(draw.firstByte) + 2 * uint64_t(draw.indexCount) <= mesh.indexBuffer.size();
}

// Draws of one block of the geometry and where in the buffers they start.
struct DrawBlocks
{
    BlockRange ranges[kMaxBlockRanges];
    int32_t firstVertex[kMaxBlockRanges];
    int32_t firstIndex[kMaxBlockRanges];
    const GeometryDraw* draws;
    CanvasVertex* vertices;
    uint16_t* indices;
    bool linear;
};

// References to one mesh let go of by a run of draws, in one step when the
// run ends.
struct MeshReleaseRun
{
    SharedMeshData* meshData = nullptr;
    int32_t count = 0;

    void Add(SharedMeshData* const mesh)
    {
        if (mesh != meshData)
        {
            Flush();
            meshData = mesh;
        }
        ++count;
    }

    void Flush()
    {
        if (meshData != nullptr && count > 0)
            meshData->Release(MemoryLabel::VertexData, count);
        meshData = nullptr;
        count = 0;
    }
};
} // namespace

void ReleaseDrawReferences(const GeometryDraw* const draws, const uint64_t begin, const uint64_t end)
{
    MeshReleaseRun run;
    for (uint64_t i = begin; i < end; ++i)
    {
        if (draws[i].valid && draws[i].meshData != nullptr)
            run.Add(draws[i].meshData);
    }
    run.Flush();
}

namespace
{

// Writes the block's draws, then lets go of their references.
void WriteDrawBlock(void* const userData, const uint32_t block)
{
    const DrawBlocks& blocks = *static_cast<const DrawBlocks*>(userData);
    const BlockRange& range = blocks.ranges[block];
    int32_t vertexPosition = blocks.firstVertex[block];
    int32_t indexPosition = blocks.firstIndex[block];
    DrawSetup setup;
    for (uint64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const GeometryDraw& draw = blocks.draws[i];
        if (!draw.valid)
            continue;
        WriteDraw(draw, setup, blocks.vertices, blocks.indices + indexPosition, vertexPosition, blocks.linear);
        vertexPosition += draw.vertexCount;
        indexPosition += draw.indexCount;
    }
    ReleaseDrawReferences(blocks.draws, range.startIndex, range.startIndex + range.rangeSize);
}

// Writes the first count draws, which all fit, one after another, and lets
// go of their references; with job workers in blocks that run in parallel
// (each draw's bytes depend on the draw alone, so the bytes are the same).
void WriteDraws(const GeometryDraw* const draws, const int32_t count, CanvasVertex* const vertices,
                uint16_t* const indices, const bool linear)
{
    DrawBlocks blocks;
    blocks.draws = draws;
    blocks.vertices = vertices;
    blocks.indices = indices;
    blocks.linear = linear;
    const bool parallel = JobQueueExists() && GetJobQueueWorkerThreadCount() > 0;
    const int blockCount = parallel ? ConfigureBlockRangesWithMinIndices(blocks.ranges, count, kMinDrawsPerBlock)
                                    : ConfigureBlockRanges(blocks.ranges, count, 1);
    if (blockCount <= 1)
    {
        if (blockCount == 1)
        {
            blocks.firstVertex[0] = 0;
            blocks.firstIndex[0] = 0;
            WriteDrawBlock(&blocks, 0);
        }
        return;
    }
    int32_t vertexPosition = 0;
    int32_t indexPosition = 0;
    for (int b = 0; b < blockCount; ++b)
    {
        blocks.firstVertex[b] = vertexPosition;
        blocks.firstIndex[b] = indexPosition;
        const BlockRange& range = blocks.ranges[b];
        for (uint64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            if (!draws[i].valid)
                continue;
            vertexPosition += draws[i].vertexCount;
            indexPosition += draws[i].indexCount;
        }
    }
    // The waiting job runs blocks itself while workers take the others.
    JobFence written;
    ScheduleJobForEach(written, WriteDrawBlock, &blocks, uint32_t(blockCount));
    SyncJobFence(written);
}

// What a single block writes, in one pass: each draw in turn is checked
// against the mapped ranges and its mesh, written while every draw so far
// fitted, and let go of (draws of one mesh in a row in one step).
void WriteAndReleaseDraws(const GeometryDraw* const draws, const int32_t count, CanvasVertex* const vertices,
                          uint16_t* const indices, const uint64_t vertexCapacity, const uint64_t indexCapacity,
                          const bool linear)
{
    DrawSetup setup;
    uint64_t vertexPosition = 0;
    uint64_t indexPosition = 0;
    bool fits = true;
    MeshReleaseRun run;
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryDraw& draw = draws[i];
        if (!draw.valid || draw.meshData == nullptr)
            continue;
        fits = fits && vertexPosition + uint64_t(draw.vertexCount) <= vertexCapacity &&
               indexPosition + uint64_t(draw.indexCount) <= indexCapacity && DrawFitsMesh(draw);
        if (fits)
        {
            WriteDraw(draw, setup, vertices, indices + indexPosition, int32_t(vertexPosition), linear);
            vertexPosition += uint64_t(draw.vertexCount);
            indexPosition += uint64_t(draw.indexCount);
        }
        run.Add(draw.meshData);
    }
    run.Flush();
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
    // The mapped ranges bound what is written, whatever the counts say: the
    // draws up to the first that does not fit are written.
    const uint64_t vertexCapacity = fill->head.vertexBytes / kCanvasVertexStride;
    const uint64_t indexCapacity = fill->head.indexBytes / 2;
    const bool parallel = JobQueueExists() && GetJobQueueWorkerThreadCount() > 0;
    int32_t written = 0;
    if (vertices != nullptr && indices != nullptr && (!parallel || drawCount <= kMinDrawsPerBlock))
    {
        WriteAndReleaseDraws(jobData->draws, drawCount, vertices, indices, vertexCapacity, indexCapacity,
                             fill->linearColorSpace);
        written = drawCount;
    }
    else if (vertices != nullptr && indices != nullptr)
    {
        uint64_t vertexPosition = 0;
        uint64_t indexPosition = 0;
        for (; written < drawCount; ++written)
        {
            const GeometryDraw& draw = jobData->draws[written];
            if (!draw.valid)
                continue;
            if (vertexPosition + uint64_t(draw.vertexCount) > vertexCapacity ||
                indexPosition + uint64_t(draw.indexCount) > indexCapacity || !DrawFitsMesh(draw))
                break;
            vertexPosition += uint64_t(draw.vertexCount);
            indexPosition += uint64_t(draw.indexCount);
        }
        WriteDraws(jobData->draws, written, vertices, indices, fill->linearColorSpace);
    }

    // The written draws let go of their references as they are written.
    if (drawCount > 0)
        ReleaseDrawReferences(jobData->draws, uint64_t(written), uint64_t(drawCount));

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
