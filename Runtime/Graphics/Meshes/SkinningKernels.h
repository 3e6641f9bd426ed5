#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Matrix4x4f;

// Vertex kernels of the mesh system. Skinning kernels read and write tightly
// packed vertices: position (3 floats), then the normal (3 floats) when
// present, then the tangent (4 floats) when present: 12, 24 or 40 bytes. They
// never write past the last output vertex and never read past the last source
// vertex. A vertex count of 0 writes nothing.

// One kernel per bone count (1, 2, 4) and channel set. influences: one record
// per vertex of the bone count's form (bone index; two weights and two
// indices; BoneInfluence). Bone indices must lie below the matrix count.
void SkinVertices(int bonesPerVertex, bool normals, bool tangents, const Matrix4x4f* bones, const uint8_t* source,
                  uint32_t vertexCount, const void* influences, uint8_t* output);
// The portable reference of the same kernels; the vectorised kernels agree
// with it within 1e-5.
void SkinVerticesScalar(int bonesPerVertex, bool normals, bool tangents, const Matrix4x4f* bones, const uint8_t* source,
                        uint32_t vertexCount, const void* influences, uint8_t* output);

// Any strides and channel offsets (-1: channel absent). The fourth float of
// the position, normal and tangent slots is copied from the source.
void SkinVerticesStrided(int bonesPerVertex, const Matrix4x4f* bones, const uint8_t* source, uint32_t inputStride,
                         uint8_t* output, uint32_t outputStride, uint32_t vertexCount, const void* influences,
                         int normalOffset, int tangentOffset);

// Flags of TransformVerticesStrided: generate a normal, colour, texture
// coordinates or tangent the source lacks; turn normals by the inverse
// transpose.
enum TransformVerticesFlags : uint32_t
{
    kTransformGenerateNormal = 1 << 0,
    kTransformGenerateColor = 1 << 1,
    kTransformGenerateTexCoord = 1 << 2,
    kTransformGenerateTangent = 1 << 3,
    kTransformNormalsInverseTranspose = 1 << 4,
};

// Writes packed vertices: transformed position, transformed normal (normal
// offset given, or generated), white colour and zero texture coordinates when
// asked, extraBytes / 4 words copied from the extra source, transformed tangent
// (tangent offset given, or generated). Returns the bytes written.
uint32_t TransformVerticesStrided(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                  const uint8_t* source, int normalOffset, int tangentOffset, uint32_t sourceStride,
                                  const uint8_t* extraSource, uint32_t extraStride, uint32_t extraBytes,
                                  uint32_t flags);

// Sprite vertices {position, texture coordinates} (20 bytes) to position,
// optional normal (minus the matrix's z axis), colour, texture coordinates and
// optional tangent (the matrix's x axis, w -1): 24, 36 or 52 bytes each.
// Returns the bytes written.
uint32_t TransformSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t sourceBytes,
                                 const uint8_t* source, uint32_t color, bool withNormal, bool withTangent);
// The same without normal and tangent (24 bytes a vertex) for count vertices
// through the matrix's 16 floats; inline, for callers writing many small sprites.
inline void TransformSpriteVerticesUnlit(uint8_t* destination, const float* m, const uint32_t count,
                                         const uint8_t* source, const uint32_t color)
{
#if defined(__SSE2__)
    // The position is stored as four floats and its fourth lane then
    // overwritten by the colour.
    const __m128 c0 = _mm_loadu_ps(m);
    const __m128 c1 = _mm_loadu_ps(m + 4);
    const __m128 c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = _mm_loadu_ps(m + 12);
    const uint8_t* in = source;
    uint8_t* out = destination;
    for (uint32_t vertex = 0; vertex < count; ++vertex, in += 20, out += 24)
    {
        // x, y, z and u of the 20-byte vertex in one load, each coordinate
        // spread over the lanes in registers.
        const __m128 xyzu = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        const __m128 x = _mm_shuffle_ps(xyzu, xyzu, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(xyzu, xyzu, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(xyzu, xyzu, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 p =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z)), c3);
        _mm_storeu_ps(reinterpret_cast<float*>(out), p);
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, in + 12, 8);
    }
#else
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        float in[5];
        float position[3];
        std::memcpy(in, source + size_t(vertex) * 20, 20);
        for (int row = 0; row < 3; ++row)
            position[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row];
        uint8_t* const out = destination + size_t(vertex) * 24;
        std::memcpy(out, position, 12);
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, in + 3, 8);
    }
#endif
}

// Row i of destination = column i of source.
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// out[i] = m x b[i] x c[i]; out may be b.
void MultiplyMatrixArrays3(const Matrix4x4f& m, const Matrix4x4f* b, const Matrix4x4f* c, Matrix4x4f* out,
                           uint32_t count);
