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

// What a vertex reads for a missing position, colour or uv: the origin,
// white and a zero uv, read with stride 0. Normals and tangents are left
// missing: their defaults are turned by the matrix once a draw.
alignas(16) constexpr float kDefaultVertexPosition[3] = {0.0f, 0.0f, 0.0f};
alignas(16) constexpr uint8_t kDefaultVertexColor[4] = {0xFF, 0xFF, 0xFF, 0xFF};
alignas(16) constexpr float kDefaultVertexUV[2] = {0.0f, 0.0f};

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

// Calls body(k) for k from 0 to count - 1; unrolled into kCount calls when
// kCount, the count known at compile time, is not 0.
template <int32_t kCount, typename Body>
[[gnu::always_inline]] inline void ForEachOf(const int32_t count, const Body& body)
{
    if constexpr (kCount != 0)
    {
        [&]<int32_t... k>(std::integer_sequence<int32_t, k...>) __attribute__((always_inline))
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

// The shader channel each of the writer's six channels reads.
constexpr int kWrittenChannels[6] = {kShaderChannelVertex,    kShaderChannelNormal,    kShaderChannelColor,
                                     kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelTangent};

// Where a mesh's channels lie in its data block: its channel and stream
// records, kept whole. Meshes of one layout (a canvas's graphics fill theirs
// alike) find each channel at the same byte offset and stride.
struct VertexLayout
{
    static_assert(sizeof(ChannelInfo) * kShaderChannelCount == 32 && sizeof(VertexStreamInfo) * kMaxVertexStreams == 48,
                  "a layout's records are two and three 16-byte blocks");
    alignas(16) ChannelInfo channels[kShaderChannelCount] = {};
    alignas(16) VertexStreamInfo streams[kMaxVertexStreams] = {};
    bool valid = false;

    bool Matches(const VertexData& vertexData) const
    {
        if (!valid)
            return false;
        const uint8_t* const otherChannels = reinterpret_cast<const uint8_t*>(vertexData.GetChannels());
        const uint8_t* const otherStreams = reinterpret_cast<const uint8_t*>(vertexData.GetStreams());
#if defined(__SSE2__)
        const auto same = [](const void* const mine, const uint8_t* const other)
        {
            return _mm_cmpeq_epi8(_mm_load_si128(static_cast<const __m128i*>(mine)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(other)));
        };
        const uint8_t* const streamBytes = reinterpret_cast<const uint8_t*>(streams);
        const __m128i all = _mm_and_si128(
            _mm_and_si128(_mm_and_si128(same(channels, otherChannels), same(channels + 4, otherChannels + 16)),
                          _mm_and_si128(same(streamBytes, otherStreams), same(streamBytes + 16, otherStreams + 16))),
            same(streamBytes + 32, otherStreams + 32));
        return _mm_movemask_epi8(all) == 0xFFFF;
#else
        return std::memcmp(channels, otherChannels, sizeof(channels)) == 0 &&
               std::memcmp(streams, otherStreams, sizeof(streams)) == 0;
#endif
    }

    void Store(const VertexData& vertexData)
    {
        std::memcpy(channels, vertexData.GetChannels(), sizeof(channels));
        std::memcpy(streams, vertexData.GetStreams(), sizeof(streams));
        valid = true;
    }
};

// What consecutive draws of one job share: the channels of the last mesh
// (at its vertex 0) and the normal matrix of the last upper 3x3, each
// worked out again only when it changes; a mesh laid out as the last one
// only moves the channels it holds to its own data block.
struct DrawSetup
{
    const SharedMeshData* mesh = nullptr;
    StrideIterator channels[6] = {};
    VertexLayout layout;
    // Per channel, what its vertex-0 pointer is made of: the address of its
    // default (or 0 when it is missing or read from the mesh), plus the mesh's
    // data block masked by dataMask (all ones when read from the mesh), plus
    // its byte offset into that block.
    uintptr_t fixedAddress[6] = {};
    uintptr_t dataMask[6] = {};
    uintptr_t meshOffsets[6] = {};
    // The channels from the last draw's first vertex on.
    uint32_t firstVertex = 0;
    StrideIterator fromFirst[6] = {};
    bool haveRotation = false;
    // The first three columns whole; their first three rows are the upper 3x3.
    float rotation[3][4] = {};

    NormalMatrix normalMatrix;
    Vector3f defaultNormal;
    Vector3f defaultTangent;
    // The normal matrix's columns, their fourth lanes 0, and the tangent of
    // meshes without one.
    float normalColumns[3][4] = {};
    float fixedTangent[4] = {};
    // The last colour conversion: the vertex colour word and draw colour it
    // took and the bytes of the colour it gave (draws of one colour convert
    // it once).
    bool haveColor = false;
    uint32_t colorWord = 0;
    float drawColor[4] = {};
    uint32_t colorBits = 0;
#if defined(__SSE2__)
    // The bytes at 12 of a vertex without a normal channel: the default
    // normal and the last colour.
    __m128 normalAndColor = _mm_setzero_ps();
#endif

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
            SetChannels(mesh->vertexData);
        }
        if (meshChanged || uint32_t(draw.firstVertex) != firstVertex)
        {
            firstVertex = uint32_t(draw.firstVertex);
            ForEachOf<6>(
                6, [&](const int32_t c) __attribute__((always_inline)) { fromFirst[c] = Channel(c, firstVertex); });
        }
        // Compared column by column straight from the matrix: a copy of the
        // 3x3 first would make the comparison wait on its stores.
        const float* const columns = draw.matrix.m_Data;
        if (!haveRotation || !SameUpper3x3(columns))
            SetRotation(draw.matrix);
    }

    // The normal matrix and the defaults it turns, for the matrix's upper 3x3.
    void SetRotation(const Matrix4x4f& matrix)
    {
        std::memcpy(rotation, matrix.m_Data, sizeof(rotation));
        haveRotation = true;
        normalMatrix = NormalMatrix(matrix);
        defaultNormal = normalMatrix.Multiply(0.0f, 0.0f, -1.0f);
        defaultTangent = normalMatrix.Multiply(1.0f, 0.0f, 0.0f);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                normalColumns[column][row] = normalMatrix.m[row][column];
        const float tangent[4] = {defaultTangent.x, defaultTangent.y, defaultTangent.z, -1.0f};
        std::memcpy(fixedTangent, tangent, sizeof(fixedTangent));
        SetNormalAndColor();
    }

    // The mesh's channels: moved to its data block when it is laid out as the
    // last mesh, else looked up one by one.
    void SetChannels(const VertexData& vertexData)
    {
        const uint8_t* const data = vertexData.GetData();
        if (data == nullptr || !layout.Matches(vertexData))
        {
            SetChannelsOneByOne(vertexData);
            return;
        }
        const uintptr_t address = reinterpret_cast<uintptr_t>(data);
        ForEachOf<6>(
            6, [&](const int32_t c) __attribute__((always_inline)) {
                channels[c].pointer =
                    reinterpret_cast<uint8_t*>(fixedAddress[c] + (address & dataMask[c]) + meshOffsets[c]);
            });
    }

    [[gnu::noinline]] void SetChannelsOneByOne(const VertexData& vertexData)
    {
        const StrideIterator found[6] = {ChannelOf(vertexData, kShaderChannelVertex, kChannelFormatFloat, 3, 0),
                                         ChannelOf(vertexData, kShaderChannelNormal, kChannelFormatFloat, 3, 0),
                                         ChannelOf(vertexData, kShaderChannelColor, kChannelFormatColor, 4, 0),
                                         ChannelOf(vertexData, kShaderChannelTexCoord0, kChannelFormatFloat, 2, 0),
                                         ChannelOf(vertexData, kShaderChannelTexCoord1, kChannelFormatFloat, 2, 0),
                                         ChannelOf(vertexData, kShaderChannelTangent, kChannelFormatFloat, 4, 0)};
        const void* const defaults[6] = {kDefaultVertexPosition, nullptr,          kDefaultVertexColor,
                                         kDefaultVertexUV,       kDefaultVertexUV, nullptr};
        for (int c = 0; c < 6; ++c)
        {
            const bool fromMesh = found[c].pointer != nullptr;
            // A missing channel has stride 0, so that it stays null from any vertex.
            channels[c] =
                fromMesh ? found[c] : StrideIterator{static_cast<uint8_t*>(const_cast<void*>(defaults[c])), 0};
            fixedAddress[c] = fromMesh ? 0 : reinterpret_cast<uintptr_t>(defaults[c]);
            dataMask[c] = fromMesh ? ~uintptr_t(0) : 0;
            meshOffsets[c] = 0;
            if (fromMesh)
            {
                const ChannelInfo& info = vertexData.GetChannel(kWrittenChannels[c]);
                meshOffsets[c] = vertexData.GetStream(info.stream).offset + info.offset;
            }
        }
        // Without a data block nothing is found and nothing can be moved.
        if (vertexData.GetData() != nullptr)
            layout.Store(vertexData);
        else
            layout.valid = false;
    }

    // Converts the vertex colour word with the draw colour; out of line, as
    // most vertices take the last colour.
    [[gnu::noinline]] void ConvertColor(const uint32_t word, const ColorRGBAf& tint, const bool linear)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        const ColorRGBA32 converted(ColorRGBAf(ColorChannel(bytes[0], linear) * tint.r,
                                               ColorChannel(bytes[1], linear) * tint.g,
                                               ColorChannel(bytes[2], linear) * tint.b, bytes[3] / 255.0f * tint.a));
        static_assert(sizeof(converted) == sizeof(colorBits));
        std::memcpy(&colorBits, &converted, sizeof(colorBits));
        colorWord = word;
        haveColor = true;
        SetNormalAndColor();
    }

    void SetNormalAndColor()
    {
#if defined(__SSE2__)
        float color;
        std::memcpy(&color, &colorBits, 4);
        normalAndColor = _mm_setr_ps(defaultNormal.x, defaultNormal.y, defaultNormal.z, color);
#endif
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

    // Channel c of the prepared mesh from the draw's first vertex on; a
    // missing channel (null, stride 0) stays null.
    StrideIterator Channel(const int c, const uint32_t first) const
    {
        const StrideIterator& base = channels[c];
        return StrideIterator{
            reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base.pointer) + size_t(first) * base.stride),
            base.stride};
    }
};

#if defined(__SSE2__)
// The draw's vertices, each in four 16-byte stores made in this order: at 0
// the position (its fourth lane is overwritten by the next store), at 12 the
// normal and colour, at 28 both uvs, at 44 the tangent: one channel pair at
// a time over the vertices, with all else in locals, so that the stores,
// which may alias anything, force no reloads. kNormals and kTangents say
// whether the mesh has those channels; the missing position, colour and uvs
// read their defaults with stride 0.
// The channels of a draw from its first vertex on: where each starts and its stride.
struct DrawChannels
{
    const uint8_t* pointer[6];
    size_t stride[6];
};

// The normal matrix's columns and the tangent of meshes without one, as the
// vertex writes read them.
struct DrawTurn
{
    __m128 row0;
    __m128 row1;
    __m128 row2;
    __m128 fixedTangent;

    explicit DrawTurn(const DrawSetup& setup)
        : row0(_mm_loadu_ps(setup.normalColumns[0])), row1(_mm_loadu_ps(setup.normalColumns[1])),
          row2(_mm_loadu_ps(setup.normalColumns[2])), fixedTangent(_mm_loadu_ps(setup.fixedTangent))
    {
    }
};

// The setup's last colour conversion, held by the caller.
struct DrawColorCache
{
    bool have;
    uint32_t word;
    uint32_t bits;
    __m128 normalAndColor;

    explicit DrawColorCache(const DrawSetup& setup)
        : have(setup.haveColor), word(setup.colorWord), bits(setup.colorBits), normalAndColor(setup.normalAndColor)
    {
    }
};

template <int32_t kVertexCount, bool kNormals, bool kTangents>
[[gnu::always_inline]] inline void WriteVerticesFrom(const GeometryDraw& draw, const DrawChannels& in,
                                                     const DrawTurn& turnBy, DrawColorCache& cache, DrawSetup& setup,
                                                     uint8_t* const out, const bool linear)
{
    const uint8_t* const position = in.pointer[0];
    const size_t positionStride = in.stride[0];
    const uint8_t* const normal = in.pointer[1];
    const size_t normalStride = in.stride[1];
    const uint8_t* const color = in.pointer[2];
    const size_t colorStride = in.stride[2];
    const uint8_t* const uv0 = in.pointer[3];
    const size_t uv0Stride = in.stride[3];
    const uint8_t* const uv1 = in.pointer[4];
    const size_t uv1Stride = in.stride[4];
    const uint8_t* const tangent = in.pointer[5];
    const size_t tangentStride = in.stride[5];
    const int32_t count = kVertexCount != 0 ? kVertexCount : draw.vertexCount;

    const __m128 column0 = _mm_loadu_ps(draw.matrix.m_Data);
    const __m128 column1 = _mm_loadu_ps(draw.matrix.m_Data + 4);
    const __m128 column2 = _mm_loadu_ps(draw.matrix.m_Data + 8);
    const __m128 column3 = _mm_loadu_ps(draw.matrix.m_Data + 12);
    const __m128 row0 = turnBy.row0;
    const __m128 row1 = turnBy.row1;
    const __m128 row2 = turnBy.row2;
    const __m128 fixedTangent = turnBy.fixedTangent;
    bool& haveColor = cache.have;
    uint32_t& colorWord = cache.word;
    uint32_t& colorBits = cache.bits;
    __m128& normalAndColor = cache.normalAndColor;
    // The normal matrix times the first three lanes: NormalMatrix::Multiply,
    // one row a lane.
    const auto turn = [&](const __m128 x, const __m128 y, const __m128 z)
    { return _mm_add_ps(_mm_add_ps(_mm_mul_ps(row0, x), _mm_mul_ps(row1, y)), _mm_mul_ps(row2, z)); };

    const auto at = [&](const int32_t k, const size_t offset)
    { return reinterpret_cast<float*>(out + size_t(k) * sizeof(CanvasVertex) + offset); };

    ForEachOf<kVertexCount>(
        count, [&](const int32_t k) __attribute__((always_inline)) {
            // Lane r is MultiplyPoint3's row r: the same products and sums in
            // the same order.
            const float* const in = reinterpret_cast<const float*>(position + size_t(k) * positionStride);
            const __m128 p = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_load1_ps(in)), _mm_mul_ps(column1, _mm_load1_ps(in + 1))),
                           _mm_mul_ps(column2, _mm_load1_ps(in + 2))),
                column3);
            _mm_storeu_ps(at(k, 0), p);
        });

    // Vertices of one colour (most quads) convert it once.
    ForEachOf<kVertexCount>(
        count, [&](const int32_t k) __attribute__((always_inline)) {
            uint32_t word;
            std::memcpy(&word, color + size_t(k) * colorStride, 4);
            if (!haveColor || word != colorWord)
            {
                setup.ConvertColor(word, draw.color, linear);
                haveColor = true;
                colorWord = word;
                colorBits = setup.colorBits;
                normalAndColor = setup.normalAndColor;
            }
            __m128 normalColor = normalAndColor;
            if constexpr (kNormals)
            {
                const float* const n = reinterpret_cast<const float*>(normal + size_t(k) * normalStride);
                const __m128 turned = turn(_mm_load1_ps(n), _mm_load1_ps(n + 1), _mm_load1_ps(n + 2));
                const __m128 c = _mm_castsi128_ps(_mm_cvtsi32_si128(int32_t(colorBits)));
                // {n.x, n.y, n.z, colour}
                const __m128 high = _mm_shuffle_ps(turned, c, _MM_SHUFFLE(0, 0, 2, 2));
                normalColor = _mm_shuffle_ps(turned, high, _MM_SHUFFLE(2, 0, 1, 0));
            }
            _mm_storeu_ps(at(k, 12), normalColor);
        });

    ForEachOf<kVertexCount>(
        count, [&](const int32_t k) __attribute__((always_inline)) {
            const __m128i uvs =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uv0 + size_t(k) * uv0Stride)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(uv1 + size_t(k) * uv1Stride)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at(k, 28)), uvs);
        });

    if constexpr (kTangents)
    {
        ForEachOf<kVertexCount>(
            count, [&](const int32_t k) __attribute__((always_inline)) {
                const __m128 source = _mm_loadu_ps(reinterpret_cast<const float*>(tangent + size_t(k) * tangentStride));
                const __m128 turned = turn(_mm_shuffle_ps(source, source, _MM_SHUFFLE(0, 0, 0, 0)),
                                           _mm_shuffle_ps(source, source, _MM_SHUFFLE(1, 1, 1, 1)),
                                           _mm_shuffle_ps(source, source, _MM_SHUFFLE(2, 2, 2, 2)));
                // {t.x, t.y, t.z, source.w}
                _mm_storeu_ps(at(k, 44),
                              _mm_shuffle_ps(turned, _mm_unpackhi_ps(turned, source), _MM_SHUFFLE(3, 0, 1, 0)));
            });
    }
    else
    {
        ForEachOf<kVertexCount>(
            count, [&](const int32_t k) __attribute__((always_inline)) { _mm_storeu_ps(at(k, 44), fixedTangent); });
    }
}

template <int32_t kVertexCount, bool kNormals, bool kTangents>
[[gnu::always_inline]] inline void WriteVerticesWith(const GeometryDraw& draw, DrawSetup& setup, uint8_t* const out,
                                                     const bool linear)
{
    DrawChannels in;
    for (int c = 0; c < 6; ++c)
    {
        in.pointer[c] = setup.fromFirst[c].pointer;
        in.stride[c] = setup.fromFirst[c].stride;
    }
    DrawColorCache cache(setup);
    WriteVerticesFrom<kVertexCount, kNormals, kTangents>(draw, in, DrawTurn(setup), cache, setup, out, linear);
}

template <int32_t kVertexCount>
[[gnu::always_inline]] inline void WriteVertices(const GeometryDraw& draw, DrawSetup& setup, uint8_t* const out,
                                                 const bool linear)
{
    const bool normals = setup.fromFirst[1].pointer != nullptr;
    const bool tangents = setup.fromFirst[5].pointer != nullptr;
    if (normals && tangents)
        WriteVerticesWith<kVertexCount, true, true>(draw, setup, out, linear);
    else if (normals)
        WriteVerticesWith<kVertexCount, true, false>(draw, setup, out, linear);
    else if (tangents)
        WriteVerticesWith<kVertexCount, false, true>(draw, setup, out, linear);
    else
        WriteVerticesWith<kVertexCount, false, false>(draw, setup, out, linear);
}
#else
// The draw's vertices one channel at a time (a few, in the cache); the
// missing position, colour and uvs read their defaults with stride 0.
template <int32_t kVertexCount>
[[gnu::always_inline]] inline void WriteVertices(const GeometryDraw& draw, DrawSetup& setup, uint8_t* const bytes,
                                                 const bool linear)
{
    CanvasVertex* const out = reinterpret_cast<CanvasVertex*>(bytes);
    const StrideIterator& position = setup.fromFirst[0];
    const StrideIterator& normal = setup.fromFirst[1];
    const StrideIterator& color = setup.fromFirst[2];
    const StrideIterator& uv0 = setup.fromFirst[3];
    const StrideIterator& uv1 = setup.fromFirst[4];
    const StrideIterator& tangent = setup.fromFirst[5];
    const int32_t count = kVertexCount != 0 ? kVertexCount : draw.vertexCount;
    const NormalMatrix& normalMatrix = setup.normalMatrix;
    ForEachOf<kVertexCount>(count,
                            [&](const int32_t k)
                            {
                                float source[3];
                                std::memcpy(source, position.pointer + size_t(k) * position.stride, 12);
                                out[k].position = draw.matrix.MultiplyPoint3(Vector3f(source[0], source[1], source[2]));
                            });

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
        ForEachOf<kVertexCount>(count, [&](const int32_t k) { out[k].normal = setup.defaultNormal; });
    }

    ForEachOf<kVertexCount>(count,
                            [&](const int32_t k)
                            {
                                uint32_t word;
                                std::memcpy(&word, color.pointer + size_t(k) * color.stride, 4);
                                if (!setup.haveColor || word != setup.colorWord)
                                    setup.ConvertColor(word, draw.color, linear);
                                std::memcpy(&out[k].color, &setup.colorBits, 4);
                            });

    ForEachOf<kVertexCount>(count,
                            [&](const int32_t k)
                            {
                                std::memcpy(out[k].uv0, uv0.pointer + size_t(k) * uv0.stride, 8);
                                std::memcpy(out[k].uv1, uv1.pointer + size_t(k) * uv1.stride, 8);
                            });

    if (tangent.pointer != nullptr)
    {
        ForEachOf<kVertexCount>(count,
                                [&](const int32_t k)
                                {
                                    float source[4];
                                    std::memcpy(source, tangent.pointer + size_t(k) * tangent.stride, 16);
                                    const Vector3f direction = normalMatrix.Multiply(source[0], source[1], source[2]);
                                    const float written[4] = {direction.x, direction.y, direction.z, source[3]};
                                    std::memcpy(out[k].tangent, written, sizeof(written));
                                });
    }
    else
    {
        ForEachOf<kVertexCount>(count, [&](const int32_t k)
                                { std::memcpy(out[k].tangent, setup.fixedTangent, sizeof(setup.fixedTangent)); });
    }
}
#endif

// kVertexCount and kIndexCount, when not 0, are the draw's counts known at
// compile time: the loops over its vertices and indices unroll.
template <int32_t kVertexCount, int32_t kIndexCount>
[[gnu::always_inline]] inline void WriteDrawOf(const GeometryDraw& draw, DrawSetup& setup, CanvasVertex* const vertices,
                                               uint16_t* const indices, const int32_t vertexPosition, const bool linear)
{
    setup.Prepare(draw);
    WriteVertices<kVertexCount>(draw, setup, reinterpret_cast<uint8_t*>(vertices + vertexPosition), linear);

    const SharedMeshData& mesh = *draw.meshData;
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
    int32_t k = 0;
#if defined(__SSE2__)
    // Runs of eight 16-bit adds, then the rest one by one.
    const __m128i add = _mm_set1_epi16(static_cast<int16_t>(shift));
    for (; k + 8 <= indexCount; k += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + k),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceIndices + k)), add));
#endif
    for (; k < indexCount; ++k)
    {
        uint16_t index;
        std::memcpy(&index, sourceIndices + k, 2);
        indices[k] = uint16_t(shift + int32_t(index));
    }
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
    uint64_t vertexCapacity;
    uint64_t indexCapacity;
    bool linear;
    bool borrowed;
};

// References to one mesh let go of by a run of draws, in one step when the
// run ends.
struct MeshReleaseRun
{
    SharedMeshData* meshData = nullptr;
    int32_t count = 0;
    // Draws that borrow the elements' references let go of nothing.
    bool borrowed = false;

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
        if (!borrowed && meshData != nullptr && count > 0)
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
void WriteAndReleaseDraws(const GeometryDraw* draws, int32_t count, CanvasVertex* vertices, uint16_t* indices,
                          uint64_t vertexCapacity, uint64_t indexCapacity, bool linear, bool borrowed,
                          uint64_t firstVertex, uint64_t firstIndex);

// Writes the block's draws from its place in the buffers on, letting go of
// their references, as a single block does.
void WriteDrawBlock(void* const userData, const uint32_t block)
{
    const DrawBlocks& blocks = *static_cast<const DrawBlocks*>(userData);
    const BlockRange& range = blocks.ranges[block];
    WriteAndReleaseDraws(blocks.draws + range.startIndex, int32_t(range.rangeSize), blocks.vertices, blocks.indices,
                         blocks.vertexCapacity, blocks.indexCapacity, blocks.linear, blocks.borrowed,
                         uint64_t(blocks.firstVertex[block]), uint64_t(blocks.firstIndex[block]));
}

// Writes the first count draws, which all fit, one after another, and lets
// go of their references; with job workers in blocks that run in parallel
// (each draw's bytes depend on the draw alone, so the bytes are the same).
void WriteDraws(const GeometryDraw* const draws, const int32_t count, CanvasVertex* const vertices,
                uint16_t* const indices, const uint64_t vertexCapacity, const uint64_t indexCapacity, const bool linear,
                const bool borrowed)
{
    DrawBlocks blocks;
    blocks.draws = draws;
    blocks.vertices = vertices;
    blocks.indices = indices;
    blocks.vertexCapacity = vertexCapacity;
    blocks.indexCapacity = indexCapacity;
    blocks.linear = linear;
    blocks.borrowed = borrowed;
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

#if defined(__SSE2__)
// Where the written draws have got to in the mapped buffers.
struct WritePositions
{
    uint64_t vertex;
    uint64_t index;
    uint64_t vertexCapacity;
    uint64_t indexCapacity;
};

// Writes the quads from draws[i] on whose meshes are laid out as the setup's
// last mesh (kNormals and kTangents say whether that layout has those
// channels), with the checks and the release of WriteAndReleaseDraws, the
// per-layout state in locals. Returns the first draw it did not write: one
// of another shape or layout, or one that does not fit, which the caller
// takes up.
template <bool kNormals, bool kTangents>
[[gnu::noinline]] int32_t WriteQuadRun(const GeometryDraw* const draws, const int32_t first, const int32_t count,
                                       DrawSetup& setup, WritePositions& positions, MeshReleaseRun& run,
                                       CanvasVertex* const vertices, uint16_t* const indices, const bool linear)
{
    // Per channel: what its pointer at vertex 0 adds to the data block masked
    // by mask, and its stride.
    uintptr_t addend[6];
    uintptr_t mask[6];
    size_t stride[6];
    for (int c = 0; c < 6; ++c)
    {
        addend[c] = setup.fixedAddress[c] + setup.meshOffsets[c];
        mask[c] = setup.dataMask[c];
        stride[c] = setup.channels[c].stride;
    }
    uintptr_t base[6] = {};
    // The last draw's mesh, the one the release run counts from then on.
    const SharedMeshData* mesh = nullptr;
    uint64_t meshVertices = 0;
    const uint8_t* meshIndices = nullptr;
    uint64_t meshIndexBytes = 0;
    SharedMeshData* releaseMesh = run.meshData;
    int32_t releaseCount = run.count;
    const bool borrowed = run.borrowed;
    // A quad fits while its first vertex and index are at most these.
    const int64_t lastVertex = int64_t(positions.vertexCapacity) - 4;
    const int64_t lastIndex = int64_t(positions.indexCapacity) - 6;
    int64_t vertexPosition = int64_t(positions.vertex);
    int64_t indexPosition = int64_t(positions.index);

    __m128i drawColor = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.drawColor));
    __m128i rotation0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[0]));
    __m128i rotation1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[1]));
    __m128i rotation2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[2]));
    bool haveRotation = setup.haveRotation;
    DrawTurn turn(setup);
    DrawColorCache cache(setup);

    const GeometryDraw* draw = draws + first;
    const GeometryDraw* const end = draws + count;
    for (; draw != end; ++draw)
    {
        SharedMeshData* const drawMesh = draw->meshData;
        if (!draw->valid || drawMesh == nullptr)
            continue;
        if (draw->vertexCount != 4 || draw->indexCount != 6 || vertexPosition > lastVertex || indexPosition > lastIndex)
            break;
        if (drawMesh != mesh)
        {
            const VertexData& vertexData = drawMesh->vertexData;
            const uint8_t* const data = vertexData.GetData();
            if (data == nullptr || !setup.layout.Matches(vertexData))
                break;
            mesh = drawMesh;
            meshVertices = vertexData.GetVertexCount();
            meshIndices = drawMesh->indexBuffer.data();
            meshIndexBytes = drawMesh->indexBuffer.size();
            for (int c = 0; c < 6; ++c)
                base[c] = (reinterpret_cast<uintptr_t>(data) & mask[c]) + addend[c];
            if (drawMesh != releaseMesh)
            {
                if (!borrowed && releaseMesh != nullptr && releaseCount > 0)
                    releaseMesh->Release(MemoryLabel::VertexData, releaseCount);
                releaseMesh = drawMesh;
                releaseCount = 0;
            }
        }
        const int32_t firstVertex = draw->firstVertex;
        const int32_t firstByte = draw->firstByte;
        if ((firstVertex | firstByte) < 0 || uint64_t(firstVertex) + 4 > meshVertices ||
            uint64_t(firstByte) + 12 > meshIndexBytes)
            break;

        const __m128i color = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&draw->color));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(color, drawColor)) != 0xFFFF)
        {
            drawColor = color;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(setup.drawColor), color);
            setup.haveColor = false;
            cache.have = false;
        }
        const float* const columns = draw->matrix.m_Data;
        const __m128i same = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns)), rotation0),
                          _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4)), rotation1)),
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 8)), rotation2));
        if (!haveRotation || (_mm_movemask_ps(_mm_castsi128_ps(same)) & 7) != 7)
        {
            setup.SetRotation(draw->matrix);
            haveRotation = true;
            rotation0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[0]));
            rotation1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[1]));
            rotation2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(setup.rotation[2]));
            turn = DrawTurn(setup);
            cache.normalAndColor = setup.normalAndColor;
        }

        DrawChannels in;
        ForEachOf<6>(
            6, [&](const int32_t c) __attribute__((always_inline)) {
                in.pointer[c] = reinterpret_cast<const uint8_t*>(base[c] + size_t(uint32_t(firstVertex)) * stride[c]);
                in.stride[c] = stride[c];
            });
        WriteVerticesFrom<4, kNormals, kTangents>(*draw, in, turn, cache, setup,
                                                  reinterpret_cast<uint8_t*>(vertices + vertexPosition), linear);

        const uint16_t* const sourceIndices = reinterpret_cast<const uint16_t*>(meshIndices + size_t(firstByte));
        const int32_t shift = int32_t(vertexPosition) - firstVertex - draw->baseVertex;
        uint16_t* const out = indices + indexPosition;
        const __m128i add = _mm_set1_epi16(static_cast<int16_t>(shift));
        uint32_t lastTwo;
        std::memcpy(&lastTwo, sourceIndices + 4, 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sourceIndices)), add));
        const uint32_t rebased = uint32_t(_mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(int32_t(lastTwo)), add)));
        std::memcpy(out + 4, &rebased, 4);
        vertexPosition += 4;
        indexPosition += 6;
        ++releaseCount;
    }
    positions.vertex = uint64_t(vertexPosition);
    positions.index = uint64_t(indexPosition);
    run.meshData = releaseMesh;
    run.count = releaseCount;
    // The next draw the caller writes sets up its mesh's channels again.
    setup.mesh = nullptr;
    return int32_t(draw - draws);
}

// WriteQuadRun for the setup's layout.
int32_t WriteQuadRunOf(const GeometryDraw* const draws, const int32_t i, const int32_t count, DrawSetup& setup,
                       WritePositions& positions, MeshReleaseRun& run, CanvasVertex* const vertices,
                       uint16_t* const indices, const bool linear)
{
    const bool normals = setup.dataMask[1] != 0;
    const bool tangents = setup.dataMask[5] != 0;
    if (normals && tangents)
        return WriteQuadRun<true, true>(draws, i, count, setup, positions, run, vertices, indices, linear);
    if (normals)
        return WriteQuadRun<true, false>(draws, i, count, setup, positions, run, vertices, indices, linear);
    if (tangents)
        return WriteQuadRun<false, true>(draws, i, count, setup, positions, run, vertices, indices, linear);
    return WriteQuadRun<false, false>(draws, i, count, setup, positions, run, vertices, indices, linear);
}
#endif

// What a block writes from firstVertex and firstIndex on, in one pass: each
// draw in turn is checked against the mapped ranges and its mesh, written
// while every draw so far fitted, and let go of (draws of one mesh in a row
// in one step).
void WriteAndReleaseDraws(const GeometryDraw* const draws, const int32_t count, CanvasVertex* const vertices,
                          uint16_t* const indices, const uint64_t vertexCapacity, const uint64_t indexCapacity,
                          const bool linear, const bool borrowed, const uint64_t firstVertex, const uint64_t firstIndex)
{
    DrawSetup setup;
    uint64_t vertexPosition = firstVertex;
    uint64_t indexPosition = firstIndex;
    MeshReleaseRun run;
    run.borrowed = borrowed;
    int32_t i = 0;
    for (; i < count; ++i)
    {
        const GeometryDraw& draw = draws[i];
        if (!draw.valid || draw.meshData == nullptr)
            continue;
        if (vertexPosition + uint64_t(draw.vertexCount) > vertexCapacity ||
            indexPosition + uint64_t(draw.indexCount) > indexCapacity || !DrawFitsMesh(draw))
            break;
#if defined(__SSE2__)
        // Quads of the last mesh's layout go on in a run.
        if (draw.vertexCount == 4 && draw.indexCount == 6 && setup.layout.valid)
        {
            WritePositions positions = {vertexPosition, indexPosition, vertexCapacity, indexCapacity};
            const int32_t next = WriteQuadRunOf(draws, i, count, setup, positions, run, vertices, indices, linear);
            if (next != i)
            {
                vertexPosition = positions.vertex;
                indexPosition = positions.index;
                i = next - 1;
                continue;
            }
        }
#endif
        WriteDraw(draw, setup, vertices, indices + indexPosition, int32_t(vertexPosition), linear);
        vertexPosition += uint64_t(draw.vertexCount);
        indexPosition += uint64_t(draw.indexCount);
        run.Add(draw.meshData);
    }
    // From the first draw that does not fit on, the draws are only let go of.
    for (; i < count; ++i)
    {
        if (draws[i].valid && draws[i].meshData != nullptr)
            run.Add(draws[i].meshData);
    }
    run.Flush();
}
} // namespace

void FillCanvasGeometry(void* const userData)
{
    CanvasGeometryFillData* const fill = static_cast<CanvasGeometryFillData*>(userData);
    // The job runs after the merge, as its dependent or as the chain's last step.
    BatchJobData* const jobData = fill->jobData;
    const int32_t drawCount = jobData != nullptr && jobData->draws != nullptr ? jobData->recordCount : 0;

    CanvasVertex* const vertices = static_cast<CanvasVertex*>(fill->head.vertexData);
    uint16_t* const indices = static_cast<uint16_t*>(fill->head.indexData);
    // The mapped ranges bound what is written, whatever the counts say: the
    // draws up to the first that does not fit are written.
    const uint64_t vertexCapacity = fill->head.vertexBytes / kCanvasVertexStride;
    const uint64_t indexCapacity = fill->head.indexBytes / 2;
    const bool parallel = JobQueueExists() && GetJobQueueWorkerThreadCount() > 0;
    const bool borrowed = jobData != nullptr && jobData->meshesBorrowed;
    int32_t written = 0;
    if (vertices != nullptr && indices != nullptr && (!parallel || drawCount <= kMinDrawsPerBlock))
    {
        WriteAndReleaseDraws(jobData->draws, drawCount, vertices, indices, vertexCapacity, indexCapacity,
                             fill->linearColorSpace, borrowed, 0, 0);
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
        WriteDraws(jobData->draws, written, vertices, indices, vertexCapacity, indexCapacity, fill->linearColorSpace,
                   borrowed);
    }

    // The written draws let go of their references as they are written.
    if (drawCount > 0 && !borrowed)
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
