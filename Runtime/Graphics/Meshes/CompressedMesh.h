#pragma once

#include <cstdint>

#include "Runtime/Graphics/Meshes/PackedBitVector.h"

class Mesh;

// Bit sizes of one compression level; -1 for the uncompressed level 0.
// Tangents use the normal bit size.
struct MeshCompressionSettings
{
    int32_t vertexBits;
    int32_t normalBits;
    int32_t uvBits;
    int32_t colorBits;
};

// Levels 0 (off) to 3; other levels answer the level-0 row.
MeshCompressionSettings GetMeshCompressionSettings(int level);

// The stored form of a mesh whose compression level is not 0: quantised
// channels, normals and tangents as x, y plus signs, bone weights as codes
// 0..31 and bit-packed 16-bit indices. Lives only during one read or write.
class CompressedMesh
{
public:
    // Bits 4k..4k+3 describe texture-coordinate channel k: bit 2 present,
    // bits 0-1 the dimension - 1.
    static constexpr uint32_t kUVChannelPresent = 4;

    // Fills the record from the mesh's vertex data, index buffer and skin.
    void Encode(const Mesh& mesh, const MeshCompressionSettings& settings);
    // Rebuilds the mesh's vertex data, index buffer and skin. Data whose
    // counts, bit sizes or bytes disagree logs "Corrupt compressed mesh",
    // leaves the mesh as it was and answers false.
    bool Decode(Mesh& mesh) const;
    // The counts of the channel vectors agree with one vertex count.
    bool CheckCounts() const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

private:
    // The texture-coordinate channels the data describes: dimensions (0 when
    // absent); false when m_UV cannot hold them for n vertices.
    bool GetUVDimensions(uint32_t vertexCount, int dimensions[4]) const;
    // Every vector's items bounded by its data bytes, the vertex count by
    // the 16-bit index range.
    bool CheckData(uint32_t vertexCount) const;
};
