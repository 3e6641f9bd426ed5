/*
 * Transforms vertex streams by matrices: skinning with 1, 2 or 4 bones per vertex, plus plain
 * transforms for strided meshes and sprites. Skinning blends one matrix per vertex from its
 * influence record and applies it to the position, normal and tangent. Packed layouts go through a
 * table of template kernels, in vector or scalar form, while other layouts use a scalar loop with
 * explicit strides and offsets. The functions share no mutable state and write to buffers the
 * caller must have sized. Bone indices are used unchecked, so they must lie within the matrix
 * array.
 */
#include "Runtime/Graphics/Meshes/SkinningKernels.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

#if defined(__SSE2__)
#include <emmintrin.h>
// Where this is not defined, the later #if tests read it as 0 and the vector table becomes an
// alias of the scalar one.
#define DEROZ_SKINNING_SSE 1
#endif

namespace
{
// The blended matrix of one vertex: the four columns as 16 floats. Every
// kernel sums bone terms in index order and transforms as c0 x + c1 y + c2 z
// (+ c3), so the scalar and vector forms round alike.
template <int kBones>
struct SkinInfluenceOf;
// A single bone carries no weight, so its record is a bare index. The primary template has no
// body, which makes any bone count without a specialization fail to compile.
template <>
struct SkinInfluenceOf<1>
{
    using Type = int32_t;
};
template <>
struct SkinInfluenceOf<2>
{
    using Type = BoneInfluence2;
};
template <>
struct SkinInfluenceOf<4>
{
    using Type = BoneInfluence;
};

// Weights are used as given and not normalized. Entries 4 and 8 with weights 0.75 and 0.25 blend
// to 3 + 2 = 5.
template <int kBones>
void BlendSkinMatrixScalar(const Matrix4x4f* bones, const typename SkinInfluenceOf<kBones>::Type& influence,
                           float out[16])
{
    if constexpr (kBones == 1)
    {
        std::memcpy(out, bones[influence].m_Data, sizeof(float) * 16);
    }
    else
    {
        // The first bone is assigned rather than added to zeros, so out needs no clearing and the
        // steps match the vector version.
        const float* const first = bones[influence.boneIndex[0]].m_Data;
        for (int i = 0; i < 16; ++i)
            out[i] = first[i] * influence.weight[0];
        for (int k = 1; k < kBones; ++k)
        {
            const float* const bone = bones[influence.boneIndex[k]].m_Data;
            for (int i = 0; i < 16; ++i)
                out[i] = out[i] + bone[i] * influence.weight[k];
        }
    }
}

// Matrices are column-major, with the translation in m[12] to m[14]; the bottom row is ignored. in
// and out must not overlap, because out[0] is written before in[0] is read for the next row.
void TransformPointScalar(const float* m, const float* in, float* out)
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row];
}

// Leaves the translation out and does not rescale the result, so a scaling matrix changes the
// vector's length.
void TransformDirectionScalar(const float* m, const float* in, float* out)
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2];
}

// Handles each vertex through local copies, so neither buffer needs float alignment and nothing
// beyond the vertex is written.
template <int kBones, bool kNormals, bool kTangents>
void SkinKernelScalar(const Matrix4x4f* bones, const uint8_t* source, const uint32_t count, const void* influences,
                      uint8_t* output)
{
    // Gives 12, 24 or 40 bytes; the largest fills the ten-float locals below exactly.
    constexpr uint32_t kStride = 12 + (kNormals ? 12 : 0) + (kTangents ? 16 : 0);
    using Influence = typename SkinInfluenceOf<kBones>::Type;
    const Influence* const records = static_cast<const Influence*>(influences);
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        float m[16];
        BlendSkinMatrixScalar<kBones>(bones, records[vertex], m);
        float in[10];
        float out[10];
        std::memcpy(in, source + size_t(vertex) * kStride, kStride);
        TransformPointScalar(m, in, out);
        if constexpr (kNormals)
            TransformDirectionScalar(m, in + 3, out + 3);
        if constexpr (kTangents)
        {
            TransformDirectionScalar(m, in + 6, out + 6);
            // The tangent's fourth component is not a direction, so it is carried over
            // untransformed.
            out[9] = in[9];
        }
        std::memcpy(output + size_t(vertex) * kStride, out, kStride);
    }
}

#if DEROZ_SKINNING_SSE
// c0 to c2 hold the axes and c3 the translation, each with the matrix's bottom row in its fourth
// lane.
struct SkinColumns
{
    __m128 c0, c1, c2, c3;
};

// Uses unaligned loads, so the matrices need no 16-byte alignment. The order of multiplies and
// adds must stay in step with BlendSkinMatrixScalar for the results to agree.
template <int kBones>
inline SkinColumns BlendSkinMatrixSSE(const Matrix4x4f* bones, const typename SkinInfluenceOf<kBones>::Type& influence)
{
    SkinColumns m;
    if constexpr (kBones == 1)
    {
        const float* const bone = bones[influence].m_Data;
        m.c0 = _mm_loadu_ps(bone);
        m.c1 = _mm_loadu_ps(bone + 4);
        m.c2 = _mm_loadu_ps(bone + 8);
        m.c3 = _mm_loadu_ps(bone + 12);
    }
    else
    {
        const float* bone = bones[influence.boneIndex[0]].m_Data;
        __m128 w = _mm_set1_ps(influence.weight[0]);
        m.c0 = _mm_mul_ps(_mm_loadu_ps(bone), w);
        m.c1 = _mm_mul_ps(_mm_loadu_ps(bone + 4), w);
        m.c2 = _mm_mul_ps(_mm_loadu_ps(bone + 8), w);
        m.c3 = _mm_mul_ps(_mm_loadu_ps(bone + 12), w);
        for (int k = 1; k < kBones; ++k)
        {
            bone = bones[influence.boneIndex[k]].m_Data;
            w = _mm_set1_ps(influence.weight[k]);
            m.c0 = _mm_add_ps(m.c0, _mm_mul_ps(_mm_loadu_ps(bone), w));
            m.c1 = _mm_add_ps(m.c1, _mm_mul_ps(_mm_loadu_ps(bone + 4), w));
            m.c2 = _mm_add_ps(m.c2, _mm_mul_ps(_mm_loadu_ps(bone + 8), w));
            m.c3 = _mm_add_ps(m.c3, _mm_mul_ps(_mm_loadu_ps(bone + 12), w));
        }
    }
    return m;
}

// Reads just three floats from v. The fourth lane holds a bottom-row product that callers must
// mask or overwrite.
inline __m128 TransformDirectionSSE(const SkinColumns& m, const float* v)
{
    const __m128 x = _mm_mul_ps(m.c0, _mm_set1_ps(v[0]));
    const __m128 y = _mm_mul_ps(m.c1, _mm_set1_ps(v[1]));
    const __m128 z = _mm_mul_ps(m.c2, _mm_set1_ps(v[2]));
    return _mm_add_ps(_mm_add_ps(x, y), z);
}

// One vertex: 16-byte stores at 0, 12 and 24. Each store's fourth float lands
// on the next slot (or the next vertex), which a later store rewrites; the
// caller runs the last vertex through a padded local buffer.
template <int kBones, bool kNormals, bool kTangents>
inline void SkinOneVertexSSE(const Matrix4x4f* bones, const typename SkinInfluenceOf<kBones>::Type& influence,
                             const float* in, float* out)
{
    const SkinColumns m = BlendSkinMatrixSSE<kBones>(bones, influence);
    // The translation is added last, as in TransformPointScalar, to keep the rounding the same.
    const __m128 position = _mm_add_ps(TransformDirectionSSE(m, in), m.c3);
    __m128 normal = _mm_setzero_ps();
    __m128 tangent = _mm_setzero_ps();
    if constexpr (kNormals)
        normal = TransformDirectionSSE(m, in + 3);
    if constexpr (kTangents)
    {
        // _mm_set_epi32 takes the highest lane first, so the zero lands in the fourth lane and the
        // mask covers x, y and z.
        const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        // andnot keeps the bits outside the mask, leaving in[9] in the fourth lane alone, ready to
        // be merged with the transformed xyz.
        const __m128 w = _mm_andnot_ps(xyzMask, _mm_set1_ps(in[9]));
        tangent = _mm_or_ps(_mm_and_ps(TransformDirectionSSE(m, in + 6), xyzMask), w);
    }
    // The stores must run in ascending order. The position store also fills out[3], which the
    // normal store then replaces, and the normal store fills out[6], which the tangent store
    // replaces.
    _mm_storeu_ps(out, position);
    if constexpr (kNormals)
        _mm_storeu_ps(out + 3, normal);
    if constexpr (kTangents)
        _mm_storeu_ps(out + 6, tangent);
}

// source and output must be separate buffers: without tangents, each vertex's last store spills
// one float into the next output vertex, which would spoil that input if the two were shared.
template <int kBones, bool kNormals, bool kTangents>
void SkinKernelSSE(const Matrix4x4f* bones, const uint8_t* source, const uint32_t count, const void* influences,
                   uint8_t* output)
{
    // Needed because the code after the loop handles one last vertex unconditionally, and count -
    // 1 would wrap at zero.
    if (count == 0)
        return;
    // Floats per vertex: 3, 6 or 10.
    constexpr uint32_t kFloats = 3 + (kNormals ? 3 : 0) + (kTangents ? 4 : 0);
    using Influence = typename SkinInfluenceOf<kBones>::Type;
    const Influence* const records = static_cast<const Influence*>(influences);
    const float* in = reinterpret_cast<const float*>(source);
    float* out = reinterpret_cast<float*>(output);
    // Stops one vertex early. With count 3 it handles vertices 0 and 1; with count 1 it does not
    // run. Writing count - 1 on the other side would also work, but only thanks to the zero check.
    for (uint32_t vertex = 0; vertex + 1 < count; ++vertex)
    {
        SkinOneVertexSSE<kBones, kNormals, kTangents>(bones, records[vertex], in, out);
        in += kFloats;
        out += kFloats;
    }
    // The last vertex through padded copies: nothing past either end is touched.
    float localIn[kFloats + 4] = {};
    // The four spare floats absorb the last store's overhang: with 3 floats per vertex the store
    // covers indices 0 to 3, and only 0 to 2 are copied out.
    float localOut[kFloats + 4];
    std::memcpy(localIn, in, kFloats * sizeof(float));
    SkinOneVertexSSE<kBones, kNormals, kTangents>(bones, records[count - 1], localIn, localOut);
    std::memcpy(out, localOut, kFloats * sizeof(float));
}
#endif

using SkinKernelFunction = void (*)(const Matrix4x4f*, const uint8_t*, uint32_t, const void*, uint8_t*);

// [bones 1, 2, 4][positions, + normals, + normals + tangents]
#define DEROZ_SKIN_KERNEL_ROW(kernel, bones)                                                                           \
    {                                                                                                                  \
        &kernel<bones, false, false>, &kernel<bones, true, false>, &kernel<bones, true, true>                          \
    }

// Row and column order must match the indices computed in PickSkinKernel.
const SkinKernelFunction kScalarSkinKernels[3][3] = {
    DEROZ_SKIN_KERNEL_ROW(SkinKernelScalar, 1),
    DEROZ_SKIN_KERNEL_ROW(SkinKernelScalar, 2),
    DEROZ_SKIN_KERNEL_ROW(SkinKernelScalar, 4),
};
#if DEROZ_SKINNING_SSE
const SkinKernelFunction kVectorSkinKernels[3][3] = {
    DEROZ_SKIN_KERNEL_ROW(SkinKernelSSE, 1),
    DEROZ_SKIN_KERNEL_ROW(SkinKernelSSE, 2),
    DEROZ_SKIN_KERNEL_ROW(SkinKernelSSE, 4),
};
#else
// Bound by reference so that SkinVertices compiles unchanged and simply runs the scalar kernels.
const SkinKernelFunction (&kVectorSkinKernels)[3][3] = kScalarSkinKernels;
#endif
#undef DEROZ_SKIN_KERNEL_ROW

// Returns null for a bone count other than 1, 2 or 4, and for tangents without normals. Four bones
// with normals only gives table[2][1].
SkinKernelFunction PickSkinKernel(const SkinKernelFunction (&table)[3][3], const int bonesPerVertex, const bool normals,
                                  const bool tangents)
{
    const int row = bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
    if (row < 0 || (tangents && !normals))
        return nullptr;
    return table[row][tangents ? 2 : normals ? 1 : 0];
}

// Reads and writes each attribute at the same offset in both layouts; only the strides may differ.
// Output bytes outside the written slots are left as they were.
template <int kBones>
void SkinStridedLoop(const Matrix4x4f* bones, const uint8_t* source, const uint32_t inputStride, uint8_t* output,
                     const uint32_t outputStride, const uint32_t count, const void* influences, const int normalOffset,
                     const int tangentOffset)
{
    using Influence = typename SkinInfluenceOf<kBones>::Type;
    const Influence* const records = static_cast<const Influence*>(influences);
    // A slot is 16 bytes: three transformed floats and the source's fourth,
    // clipped to the output vertex.
    const auto writeSlot = [outputStride](uint8_t* vertexOut, const int offset, const float* values,
                                          const uint8_t* sourceSlot, const uint32_t sourceRoom)
    {
        std::memcpy(vertexOut + offset, values, 12);
        // Both vertices must have room for the fourth float. At offset 24 with a 40-byte stride,
        // 24 + 16 fits and the tangent's fourth component is copied; at offset 0 with a 12-byte
        // stride it is skipped.
        if (uint32_t(offset) + 16 <= outputStride && sourceRoom >= 16)
            std::memcpy(vertexOut + offset + 12, sourceSlot + 12, 4);
    };
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        const uint8_t* const in = source + size_t(vertex) * inputStride;
        uint8_t* const out = output + size_t(vertex) * outputStride;
        float m[16];
        BlendSkinMatrixScalar<kBones>(bones, records[vertex], m);
        float values[3];
        float read[3];
        std::memcpy(read, in, 12);
        TransformPointScalar(m, read, values);
        // Position goes first because its slot may also copy the source float at byte 12. When the
        // normal starts there, the next slot overwrites it with the transformed value.
        writeSlot(out, 0, values, in, inputStride);
        if (normalOffset >= 0)
        {
            std::memcpy(read, in + normalOffset, 12);
            TransformDirectionScalar(m, read, values);
            // The room left in the source vertex counts from the attribute: 40 - 12 = 28 bytes for
            // a normal at 12.
            writeSlot(out, normalOffset, values, in + normalOffset, inputStride - uint32_t(normalOffset));
            // Tangents are handled only when a normal is present, the same rule the kernel table
            // follows.
            if (tangentOffset >= 0)
            {
                std::memcpy(read, in + tangentOffset, 12);
                TransformDirectionScalar(m, read, values);
                writeSlot(out, tangentOffset, values, in + tangentOffset, inputStride - uint32_t(tangentOffset));
            }
        }
    }
}
} // namespace

// Expects the packed layout, since no stride is passed. An unsupported combination has no kernel,
// so output is left unwritten.
void SkinVertices(const int bonesPerVertex, const bool normals, const bool tangents, const Matrix4x4f* bones,
                  const uint8_t* source, const uint32_t vertexCount, const void* influences, uint8_t* output)
{
    if (const SkinKernelFunction kernel = PickSkinKernel(kVectorSkinKernels, bonesPerVertex, normals, tangents))
        kernel(bones, source, vertexCount, influences, output);
}

// Runs the scalar kernels even where vector ones exist; it takes the same arguments and layout as
// SkinVertices.
void SkinVerticesScalar(const int bonesPerVertex, const bool normals, const bool tangents, const Matrix4x4f* bones,
                        const uint8_t* source, const uint32_t vertexCount, const void* influences, uint8_t* output)
{
    if (const SkinKernelFunction kernel = PickSkinKernel(kScalarSkinKernels, bonesPerVertex, normals, tangents))
        kernel(bones, source, vertexCount, influences, output);
}

void SkinVerticesStrided(const int bonesPerVertex, const Matrix4x4f* bones, const uint8_t* source,
                         const uint32_t inputStride, uint8_t* output, const uint32_t outputStride,
                         const uint32_t vertexCount, const void* influences, const int normalOffset,
                         const int tangentOffset)
{
    // Turns the runtime bone count into a template argument, so the loop itself has no branch on
    // it.
    switch (bonesPerVertex)
    {
    case 1:
        SkinStridedLoop<1>(bones, source, inputStride, output, outputStride, vertexCount, influences, normalOffset,
                           tangentOffset);
        break;
    case 2:
        SkinStridedLoop<2>(bones, source, inputStride, output, outputStride, vertexCount, influences, normalOffset,
                           tangentOffset);
        break;
    case 4:
        SkinStridedLoop<4>(bones, source, inputStride, output, outputStride, vertexCount, influences, normalOffset,
                           tangentOffset);
        break;
    default:
        break;
    }
}

// Writes a packed vertex in fixed order: position, normal, color, texture coordinate, extra data,
// tangent. Parts that are neither supplied nor requested take no space, so the flags and offsets
// decide the output stride. A negative offset means the source lacks that attribute, and a source
// attribute wins over its generate flag.
uint32_t TransformVerticesStrided(uint8_t* destination, const Matrix4x4f& matrix, const uint32_t vertexCount,
                                  const uint8_t* source, const int normalOffset, const int tangentOffset,
                                  const uint32_t sourceStride, const uint8_t* extraSource, const uint32_t extraStride,
                                  const uint32_t extraBytes, const uint32_t flags)
{
    const float* const m = matrix.m_Data;
    float normalMatrix[16] = {};
    Matrix3x3f upper(matrix);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of 2 along x
    // multiplies the normal's x by 0.5. The result is not normalized.
    if ((flags & kTransformNormalsInverseTranspose) != 0)
        upper.InvertTranspose();
    // Repacks the 3x3 matrix into column-major 4x4 positions, the layout TransformDirectionScalar
    // reads.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            normalMatrix[column * 4 + row] = upper.Get(row, column);
    // Extra data is copied in whole 4-byte words, so 10 bytes become 2 words and the last 2 bytes
    // are dropped.
    const uint32_t extraWords = extraBytes / 4;
    const uint32_t white = 0xFFFFFFFFu;
    uint8_t* out = destination;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        const uint8_t* const in = source + size_t(vertex) * sourceStride;
        float values[4];
        float read[4];
        std::memcpy(read, in, 12);
        TransformPointScalar(m, read, values);
        std::memcpy(out, values, 12);
        out += 12;
        if (normalOffset >= 0)
        {
            std::memcpy(read, in + normalOffset, 12);
            TransformDirectionScalar(normalMatrix, read, values);
            std::memcpy(out, values, 12);
            out += 12;
        }
        else if ((flags & kTransformGenerateNormal) != 0)
        {
            // The third column is where the matrix sends the direction (0, 0, 1), so the generated
            // normal is that axis after the transform.
            const float axis[3] = {normalMatrix[8], normalMatrix[9], normalMatrix[10]};
            std::memcpy(out, axis, 12);
            out += 12;
        }
        if ((flags & kTransformGenerateColor) != 0)
        {
            std::memcpy(out, &white, 4);
            out += 4;
        }
        if ((flags & kTransformGenerateTexCoord) != 0)
        {
            std::memset(out, 0, 8);
            out += 8;
        }
        // With a null extraSource or fewer than 4 extra bytes nothing is written, and the
        // following tangent moves up.
        if (extraWords != 0 && extraSource != nullptr)
        {
            std::memcpy(out, extraSource + size_t(vertex) * extraStride, extraWords * 4);
            out += extraWords * 4;
        }
        if (tangentOffset >= 0)
        {
            std::memcpy(read, in + tangentOffset, 16);
            // Tangents lie along the surface, so they use the plain matrix even when normals use
            // the inverse transpose.
            TransformDirectionScalar(m, read, values);
            values[3] = read[3];
            std::memcpy(out, values, 16);
            out += 16;
        }
        else if ((flags & kTransformGenerateTangent) != 0)
        {
            // The generated tangent is the matrix's first column, with 1 as its fourth component.
            const float axis[4] = {m[0], m[1], m[2], 1.0f};
            std::memcpy(out, axis, 16);
            out += 16;
        }
    }
    // Returns the bytes written. Four vertices with position, normal and color take 4 * (12 + 12 +
    // 4) = 112.
    return static_cast<uint32_t>(out - destination);
}

// Source vertices are 20 bytes: three position floats and two texture floats. Output vertices take
// 24 bytes, 36 with a normal, or 52 with a tangent as well.
uint32_t TransformSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const uint32_t sourceBytes,
                                 const uint8_t* source, const uint32_t color, const bool withNormal,
                                 const bool withTangent)
{
    const float* const m = matrix.m_Data;
    // A trailing partial vertex is ignored: 90 bytes give 4 vertices.
    const uint32_t count = sourceBytes / 20;
    // Without a normal the tangent request has no effect, which is why the size is a flat 24 bytes
    // per vertex.
    if (!withNormal)
    {
        TransformSpriteVerticesUnlit(destination, m, count, source, color);
        return count * 24;
    }
    // Computed once because the sprite is flat: the normal is the negated third column, and the
    // tangent is the first column with -1 as its fourth component. Neither is normalized, so
    // matrix scale shows in both.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    uint8_t* out = destination;
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        float in[5];
        float position[3];
        std::memcpy(in, source + size_t(vertex) * 20, 20);
        TransformPointScalar(m, in, position);
        std::memcpy(out, position, 12);
        out += 12;
        if (withNormal)
        {
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        // The texture coordinate follows the 4-byte color and comes from in[3] and in[4], behind
        // the position.
        std::memcpy(out + 4, in + 3, 8);
        out += 12;
        if (withNormal && withTangent)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    return static_cast<uint32_t>(out - destination);
}

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Built in a local and assigned at the end, so source and destination may be the same matrix;
    // writing in place would overwrite entries still to be read.
    Matrix4x4f result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.Get(row, column) = source.Get(column, row);
    destination = result;
}

// Each result combines m, b[i] and c[i] in that order, which matters because matrix products do
// not commute. The three arrays must hold at least count matrices.
void MultiplyMatrixArrays3(const Matrix4x4f& m, const Matrix4x4f* b, const Matrix4x4f* c, Matrix4x4f* out,
                           const uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // The intermediate product has its own local, so b is not used as scratch space.
        Matrix4x4f mb;
        MultiplyMatrices4x4(m, b[i], mb);
        MultiplyMatrices4x4(mb, c[i], out[i]);
    }
}
