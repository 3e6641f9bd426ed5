/*
 * Packs a mesh's channels, indices and skin into bit vectors and rebuilds the mesh from them.
 * Encode drops what can be derived again: normals and tangents keep x, y and a sign for z, and a
 * fourth bone weight is implied by the other three. Decode treats the stored counts as unreliable,
 * so it checks them all and walks the skin once without output before it changes the mesh. It then
 * sizes the vertex buffer and fills it channel by channel. Both directions must agree on item
 * order, above all for the joined texture coordinates and the bone lists.
 */
#include "Runtime/Graphics/Meshes/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Meshes/Mesh.h"

namespace
{
// Weights are stored as fractions of 31, and a vertex's codes end as soon as their sum reaches it.
// Encoder and decoder both depend on this value, so changing it makes existing data unreadable.
constexpr int kWeightCodeSum = 31;
constexpr float kWeightCodeScale = 31.0f;
// A zero-bit vector stores no bytes, so its item count is not bounded by the
// data: index buffers decode to at most this many indices.
constexpr uint32_t kMaxDecodedIndexCount = 64u * 1024u * 1024u;

// Indexed by compression level 0 .. 3; row 0 also serves any level outside that range.
const MeshCompressionSettings kCompressionSettings[] = {
    {-1, -1, -1, -1},
    {20, 8, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

void LogCorrupt()
{
    ErrorString("Corrupt compressed mesh");
}

// The running codes of one vertex's bone weights, as the encoder leaves them:
// up to three codes summing to 31, or three codes below 31 plus a fourth bone
// that takes the rest. Walks the codes; with out, fills the skin. False when
// the codes describe more than vertexCount vertices or use more bone indices
// than boneCount.
bool WalkBoneWeights(const uint32_t* codes, const uint32_t codeCount, const uint32_t* bones, const uint32_t boneCount,
                     const uint32_t vertexCount, BoneInfluence* out)
{
    uint32_t vertex = 0;
    uint32_t bone = 0;
    int slot = 0;
    uint32_t total = 0;
    for (uint32_t i = 0; i < codeCount; ++i)
    {
        // Tested before each read, so a surplus code or a short bone list ends the walk before
        // bones or out is indexed past its end.
        if (vertex >= vertexCount || bone >= boneCount)
            return false;
        const uint32_t code = codes[i];
        if (out != nullptr)
        {
            out[vertex].weight[slot] = static_cast<float>(code) / kWeightCodeScale;
            out[vertex].boneIndex[slot] = static_cast<int32_t>(bones[bone]);
        }
        ++bone;
        total += code;
        // Reaching 31 closes the vertex early. Codes 15, 9, 7 use three bones, while a single code
        // 31 uses one.
        if (total >= kWeightCodeSum)
        {
            // The rest of the slots stay 0.
            ++vertex;
            slot = 0;
            total = 0;
            continue;
        }
        if (slot < 2)
        {
            ++slot;
            continue;
        }
        // Three codes have left a remainder, so the next bone index belongs to the fourth
        // influence. It has no code of its own and needs its own bounds check.
        if (bone >= boneCount)
            return false;
        if (out != nullptr)
        {
            // total is below 31 here, so the unsigned subtraction cannot wrap. Codes 12, 9, 6 add
            // up to 27 and leave 4 / 31 for the fourth bone.
            out[vertex].weight[3] = static_cast<float>(kWeightCodeSum - total) / kWeightCodeScale;
            out[vertex].boneIndex[3] = static_cast<int32_t>(bones[bone]);
        }
        ++bone;
        ++vertex;
        slot = 0;
        total = 0;
    }
    // Fewer vertices than vertexCount are accepted; those not reached keep whatever out already
    // held.
    return true;
}

// Codes of one vertex's weights in stored slot order (weights are not sorted).
void AppendBoneWeightCodes(const BoneInfluence& influence, dynamic_array<uint32_t>& codes,
                           dynamic_array<uint32_t>& bones)
{
    // Finds the last slot with a non-zero weight. Zero slots before it are still written as code
    // 0, so that later influences keep their slot.
    int last = 0;
    for (int j = 1; j < 4; ++j)
    {
        if (influence.weight[j] != 0.0f)
            last = j;
    }
    int total = 0;
    for (int j = 0; j < 3 && j <= last && total <= kWeightCodeSum - 1; ++j)
    {
        // Truncation makes the codes fall short of 31 rather than exceed it when the weights add
        // up to 1. Weights 0.5, 0.3, 0.2 give 15, 9, 6, a total of 30.
        const int code = static_cast<int>(influence.weight[j] * kWeightCodeScale);
        codes.push_back(static_cast<uint32_t>(code));
        bones.push_back(static_cast<uint32_t>(influence.boneIndex[j]));
        total += code;
    }
    // The shortfall goes to the last code, so 15, 9, 6 becomes 15, 9, 7. Without it the decoder
    // would not see the end of the vertex and would read on into the next one. A vertex whose
    // weights are all 0 ends up with code 31 on its first bone.
    if (last <= 2 && total <= kWeightCodeSum - 1)
        codes.back() += static_cast<uint32_t>(kWeightCodeSum - total);
    else if (last == 3 && total <= kWeightCodeSum - 1)
        bones.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
}

// Checks the claimed item count and bit size against the bytes present; CheckData applies it to
// every vector before Decode unpacks one.
bool Holds(const PackedFloatVector& vector)
{
    return PackedBitVector::HoldsItems(vector.m_NumItems, vector.m_BitSize,
                                       static_cast<uint32_t>(vector.m_Data.size()));
}

bool Holds(const PackedIntVector& vector)
{
    return PackedBitVector::HoldsItems(vector.m_NumItems, vector.m_BitSize,
                                       static_cast<uint32_t>(vector.m_Data.size()));
}
} // namespace

MeshCompressionSettings GetMeshCompressionSettings(const int level)
{
    return level >= 0 && level <= 3 ? kCompressionSettings[level] : kCompressionSettings[0];
}

// A vector whose channel the mesh lacks is left untouched, and Decode takes a vector with no items
// as a missing channel, so the object should start out empty.
void CompressedMesh::Encode(const Mesh& mesh, const MeshCompressionSettings& settings)
{
    const VertexData& vertexData = mesh.GetVertexData();
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const uint32_t n = vertexData.GetVertexCount();
    const int count = static_cast<int>(n);
    dynamic_array<float> values(MemoryLabel::TempAlloc);

    if (vertexData.HasChannel(kShaderChannelVertex))
    {
        values.resize_uninitialized(size_t(n) * 3);
        mesh.ExtractChannelArray(kShaderChannelVertex, values.data(), 3);
        // Three floats are taken per vertex, with 12 bytes from one vertex to the next; the calls
        // for the other channels follow the same pattern.
        PackedBitVector::EncodeFloats(m_Vertices, values.data(), 3, 12, count, settings.vertexBits, false);
    }

    PackedBitVector::EncodeIntegers16(m_Triangles, shared.GetIndices(), static_cast<int>(shared.GetIndexCount()));

    m_UVInfo = 0;
    uint32_t uvFloats = 0;
    for (int k = 0; k < 4; ++k)
    {
        const ChannelInfo& channel = vertexData.GetChannel(kShaderChannelTexCoord0 + k);
        if (!vertexData.HasChannel(kShaderChannelTexCoord0 + k) || channel.dimension == 0)
            continue;
        // Each channel gets four bits: the dimension minus 1 in the low two and a presence flag
        // above them. The flag is needed because a one-dimensional channel would otherwise look
        // the same as a missing one.
        m_UVInfo |= ((channel.dimension - 1u) | kUVChannelPresent) << (4 * k);
        uvFloats += channel.dimension;
    }
    if (n * uvFloats != 0)
    {
        values.resize_uninitialized(size_t(n) * uvFloats);
        size_t offset = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int dimension = static_cast<int>((m_UVInfo >> (4 * k)) & 3) + 1;
            if (((m_UVInfo >> (4 * k)) & kUVChannelPresent) == 0)
                continue;
            // Channels are laid end to end, not interleaved. With 100 vertices and dimensions 2
            // and 4, channel 0 fills floats 0 .. 199 and channel 1 starts at 200.
            mesh.ExtractUVArray(k, values.data() + offset, dimension);
            offset += size_t(n) * dimension;
        }
        const int total = static_cast<int>(n * uvFloats);
        // The whole block is passed as a single item of total floats, so all texture coordinates
        // share one vector and one bit size.
        PackedBitVector::EncodeFloats(m_UV, values.data(), total, total * 4, 1, settings.uvBits, true);
    }

    dynamic_array<uint32_t> signs(MemoryLabel::TempAlloc);
    if (vertexData.HasChannel(kShaderChannelNormal))
    {
        values.resize_uninitialized(size_t(n) * 3);
        mesh.ExtractChannelArray(kShaderChannelNormal, values.data(), 3);
        // Just x and y are packed: two floats are read, but the step stays 12 bytes to skip z.
        // Decode recovers z from the unit length, so the normals are expected to be normalised.
        PackedBitVector::EncodeFloats(m_Normals, values.data(), 2, 12, count, settings.normalBits, false);
        signs.resize_uninitialized(n);
        for (uint32_t i = 0; i < n; ++i)
            signs[i] = values[i * 3 + 2] > 0.0f ? 1 : 0;
        PackedBitVector::EncodeIntegers32(m_NormalSigns, signs.data(), count);
    }
    if (vertexData.HasChannel(kShaderChannelTangent))
    {
        values.resize_uninitialized(size_t(n) * 4);
        mesh.ExtractChannelArray(kShaderChannelTangent, values.data(), 4);
        PackedBitVector::EncodeFloats(m_Tangents, values.data(), 2, 16, count, settings.normalBits, false);
        signs.resize_uninitialized(size_t(n) * 2);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Two flags per vertex, z first and then w. Of w only the sign survives, and 0 counts
            // as negative.
            signs[i * 2] = values[i * 4 + 2] > 0.0f ? 1 : 0;
            signs[i * 2 + 1] = values[i * 4 + 3] > 0.0f ? 1 : 0;
        }
        PackedBitVector::EncodeIntegers32(m_TangentSigns, signs.data(), count * 2);
    }
    if (vertexData.HasChannel(kShaderChannelColor))
    {
        dynamic_array<ColorRGBAf> colors(MemoryLabel::TempAlloc);
        colors.resize_uninitialized(n);
        mesh.ExtractColorArrayFloat(colors.data());
        // Reads the colours as a flat float array, which relies on ColorRGBAf being four
        // consecutive floats of 16 bytes in all.
        PackedBitVector::EncodeFloats(m_FloatColors, &colors.data()->r, 4, 16, count, settings.colorBits, false);
    }

    if (!shared.skin.empty())
    {
        dynamic_array<uint32_t> codes(MemoryLabel::TempAlloc);
        dynamic_array<uint32_t> bones(MemoryLabel::TempAlloc);
        for (const BoneInfluence& influence : shared.skin)
            AppendBoneWeightCodes(influence, codes, bones);
        // The two lists can differ in length: each vertex with an implied fourth weight adds one
        // more bone than codes.
        PackedBitVector::EncodeIntegers32(m_Weights, codes.data(), static_cast<int>(codes.size()));
        PackedBitVector::EncodeIntegers32(m_BoneIndices, bones.data(), static_cast<int>(bones.size()));
    }
}

bool CompressedMesh::CheckCounts() const
{
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    // The vertex count comes from the positions alone. Without positions it is 0, and any normal,
    // tangent or colour items are then refused.
    const uint32_t n = m_Vertices.m_NumItems / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    return m_FloatColors.m_NumItems == 4 * n || m_FloatColors.m_NumItems == 0;
}

bool CompressedMesh::GetUVDimensions(const uint32_t vertexCount, int dimensions[4]) const
{
    std::fill(dimensions, dimensions + 4, 0);
    if (m_UVInfo != 0)
    {
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t nibble = (m_UVInfo >> (4 * k)) & 0xF;
            if (nibble & kUVChannelPresent)
                dimensions[k] = static_cast<int>(nibble & 3) + 1;
        }
    }
    else if (m_UV.m_NumItems != 0)
    {
        // Older data: one or two two-dimensional channels.
        dimensions[0] = 2;
        // For 100 vertices, 400 items mean two channels; any other count is read as one, and the
        // final comparison rejects it if it is below 200.
        if (m_UV.m_NumItems == 4 * vertexCount)
            dimensions[1] = 2;
    }
    // Summed in 64 bits because Decode calls this before CheckData has limited the vertex count.
    // Surplus items are accepted.
    uint64_t needed = 0;
    for (int k = 0; k < 4; ++k)
        needed += uint64_t(vertexCount) * dimensions[k];
    return needed <= m_UV.m_NumItems;
}

bool CompressedMesh::CheckData(const uint32_t vertexCount) const
{
    if (vertexCount > Mesh::kMaxVertexCount || m_Triangles.m_NumItems > kMaxDecodedIndexCount)
        return false;
    // A vector of zero-bit items claims any count with no bytes: the skin's
    // counts are bounded by the vertices (at most four influences each)
    // before anything of their size is allocated.
    if (m_Weights.m_NumItems > uint64_t(vertexCount) * 4 || m_BoneIndices.m_NumItems > uint64_t(vertexCount) * 4)
        return false;
    return Holds(m_Vertices) && Holds(m_UV) && Holds(m_Normals) && Holds(m_Tangents) && Holds(m_Weights) &&
           Holds(m_NormalSigns) && Holds(m_TangentSigns) && Holds(m_FloatColors) && Holds(m_BoneIndices) &&
           Holds(m_Triangles);
}

// Returns false on corrupt data with the mesh unchanged, since every failing exit comes before the
// first write to it.
bool CompressedMesh::Decode(Mesh& mesh) const
{
    const uint32_t n = m_Vertices.m_NumItems / 3;
    int uvDimensions[4];
    if (!CheckCounts() || !GetUVDimensions(n, uvDimensions) || !CheckData(n))
    {
        LogCorrupt();
        return false;
    }
    dynamic_array<uint32_t> codes(MemoryLabel::TempAlloc);
    dynamic_array<uint32_t> bones(MemoryLabel::TempAlloc);
    if (m_Weights.m_NumItems != 0)
    {
        codes.resize_uninitialized(m_Weights.m_NumItems);
        bones.resize_uninitialized(m_BoneIndices.m_NumItems);
        PackedBitVector::DecodeIntegers32(m_Weights, codes.data());
        PackedBitVector::DecodeIntegers32(m_BoneIndices, bones.data());
        // A trial walk without output. It has to come before the index buffer is resized, or a bad
        // skin would leave a half-replaced mesh.
        if (!WalkBoneWeights(codes.data(), m_Weights.m_NumItems, bones.data(), m_BoneIndices.m_NumItems, n, nullptr))
        {
            LogCorrupt();
            return false;
        }
    }

    // Index buffer.
    SharedMeshData& shared = mesh.GetWritableSharedMeshData();
    // The buffer is sized in bytes, two for each 16-bit index.
    shared.indexBuffer.resize_uninitialized(size_t(m_Triangles.m_NumItems) * 2);
    PackedBitVector::DecodeIntegers16(m_Triangles, shared.GetIndices());

    // Channel set and formats.
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    uint32_t channels = 0;
    if (m_Vertices.m_NumItems != 0)
        channels |= 1u << kShaderChannelVertex;
    if (m_Normals.m_NumItems != 0)
        channels |= 1u << kShaderChannelNormal;
    for (int k = 0; k < 4; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        channels |= 1u << (kShaderChannelTexCoord0 + k);
        formats[kShaderChannelTexCoord0 + k] = {kChannelFormatFloat, static_cast<uint8_t>(uvDimensions[k])};
    }
    if (m_Tangents.m_NumItems != 0)
        channels |= 1u << kShaderChannelTangent;
    // Values outside 0 .. 1 do not fit byte colours. A start of 0 with a range of 2.5 selects four
    // floats, while 0.1 with 0.8 keeps the default format.
    const bool floatColors = m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f;
    if (m_FloatColors.m_NumItems != 0)
    {
        channels |= 1u << kShaderChannelColor;
        if (floatColors)
            formats[kShaderChannelColor] = {kChannelFormatFloat, 4};
    }
    uint32_t streams[kMaxVertexStreams];
    mesh.GetStreamsLayout(streams);
    mesh.ResizeVertices(n, channels, channels, formats, streams);
    mesh.RestoreColorOrder(false);

    // Taken after ResizeVertices, so the pointers that channelAt hands out refer to the storage
    // with the new layout.
    VertexData& vertexData = mesh.GetWritableSharedMeshData().vertexData;
    const auto channelAt = [&](const int channel) { return vertexData.MakeStrideIterator(channel); };
    const int count = static_cast<int>(n);

    if (m_Vertices.m_NumItems != 0)
    {
        const StrideIterator positions = channelAt(kShaderChannelVertex);
        // Unpacks straight into the vertex buffer, using the channel's stride to step over
        // whatever shares its stream.
        PackedBitVector::DecodeFloats(m_Vertices, reinterpret_cast<float*>(positions.pointer), 3,
                                      static_cast<int>(positions.stride), 0, count);
    }

    // Position in the joined texture coordinate vector, counted in floats. It must advance in the
    // order Encode laid the channels down; after 100 two-dimensional entries the next channel
    // starts at 200.
    int uvItem = 0;
    for (int k = 0; k < 4; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        const StrideIterator uv = channelAt(kShaderChannelTexCoord0 + k);
        PackedBitVector::DecodeFloats(m_UV, reinterpret_cast<float*>(uv.pointer), uvDimensions[k],
                                      static_cast<int>(uv.stride), uvItem, count);
        uvItem += count * uvDimensions[k];
    }

    dynamic_array<float> pairs(MemoryLabel::TempAlloc);
    dynamic_array<uint32_t> signs(MemoryLabel::TempAlloc);
    // z from the unit length; a pair longer than 1 is normalised with z = 0.
    const auto unpack = [&](const uint32_t vertex, const bool positiveZ, float* out)
    {
        float x = pairs[vertex * 2];
        float y = pairs[vertex * 2 + 1];
        // For x = 0.6 and y = 0 this is 0.64, so z is 0.8. Rounding in the packed values can push
        // it below 0 for vectors lying almost in the xy plane.
        const float zz = 1.0f - x * x - y * y;
        float z = 0.0f;
        if (zz >= 0.0f)
        {
            z = std::sqrt(zz);
        }
        else
        {
            // The squared length exceeds 1 in this branch, so the divisor cannot be 0.
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        out[0] = x;
        out[1] = y;
        out[2] = positiveZ ? z : -z;
    };
    if (m_Normals.m_NumItems != 0)
    {
        // unpack reads pairs by reference, so this buffer must be filled before the loop.
        // CheckCounts has made sure that the item counts match these sizes.
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(n);
        PackedBitVector::DecodeFloats(m_Normals, pairs.data(), 2, 8, 0, count);
        PackedBitVector::DecodeIntegers32(m_NormalSigns, signs.data());
        const StrideIterator normals = channelAt(kShaderChannelNormal);
        for (uint32_t i = 0; i < n; ++i)
        {
            float normal[3];
            unpack(i, signs[i] != 0, normal);
            std::memcpy(normals.pointer + size_t(i) * normals.stride, normal, sizeof(normal));
        }
    }
    if (m_Tangents.m_NumItems != 0)
    {
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(size_t(n) * 2);
        PackedBitVector::DecodeFloats(m_Tangents, pairs.data(), 2, 8, 0, count);
        PackedBitVector::DecodeIntegers32(m_TangentSigns, signs.data());
        const StrideIterator tangents = channelAt(kShaderChannelTangent);
        for (uint32_t i = 0; i < n; ++i)
        {
            float tangent[4];
            unpack(i, signs[i * 2] != 0, tangent);
            tangent[3] = signs[i * 2 + 1] == 1 ? 1.0f : -1.0f;
            std::memcpy(tangents.pointer + size_t(i) * tangents.stride, tangent, sizeof(tangent));
        }
    }

    if (m_FloatColors.m_NumItems != 0)
    {
        const StrideIterator colors = channelAt(kShaderChannelColor);
        if (floatColors)
        {
            PackedBitVector::DecodeFloats(m_FloatColors, reinterpret_cast<float*>(colors.pointer), 4,
                                          static_cast<int>(colors.stride), 0, count);
        }
        else
        {
            // Byte colours take a detour through floats, because the packed values have to be
            // converted to ColorRGBA32 one by one.
            dynamic_array<ColorRGBAf> decoded(MemoryLabel::TempAlloc);
            decoded.resize_uninitialized(n);
            PackedBitVector::DecodeFloats(m_FloatColors, &decoded.data()->r, 4, 16, 0, count);
            for (uint32_t i = 0; i < n; ++i)
            {
                const ColorRGBA32 color(decoded[i]);
                std::memcpy(colors.pointer + size_t(i) * colors.stride, &color, sizeof(color));
            }
            // Comes after the loop, once every byte colour is stored; the float branch does not
            // call it.
            mesh.ApplyDeviceColorOrder(true);
        }
    }

    if (m_Weights.m_NumItems != 0)
    {
        dynamic_array<BoneInfluence> skin(MemoryLabel::TempAlloc);
        // Zeroed first because the walk writes just the slots in use. Its result needs no check
        // this time, as the same input passed the trial walk.
        skin.resize_initialized(n, BoneInfluence{});
        WalkBoneWeights(codes.data(), m_Weights.m_NumItems, bones.data(), m_BoneIndices.m_NumItems, n, skin.data());
        mesh.SetBoneWeights(skin.data(), n);
    }
    return true;
}
