#pragma once

#include <cstdint>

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

// Row i of destination = column i of source.
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// out[i] = m x b[i] x c[i]; out may be b.
void MultiplyMatrixArrays3(const Matrix4x4f& m, const Matrix4x4f* b, const Matrix4x4f* c, Matrix4x4f* out,
                           uint32_t count);
