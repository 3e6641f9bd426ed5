/*
 * Tests the packing of floats, integers and quaternions into bit vectors, and the compressed mesh
 * built on top of them. The bit vector tests pin exact codes and bytes, since stored data depends
 * on them, and check that a decode which would run past the items or bytes is refused. The mesh
 * tests encode a mesh, look at the packed vectors, decode into a second mesh and compare within
 * the quantisation step. Others fill the packed vectors by hand to reach older layouts and corrupt
 * input, where Decode must log, return false and leave the target mesh as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Meshes/CompressedMesh.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
std::vector<float> DecodeAll(const PackedFloatVector& vector)
{
    // The -99 filler makes an item that the decoder skipped stand out. A count of -1 decodes
    // through to the last item.
    std::vector<float> out(vector.m_NumItems, -99.0f);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so can't be used
    // in a function that returns one.
    EXPECT_TRUE(PackedBitVector::DecodeFloats(vector, out.data(), 1, 4, 0, -1));
    return out;
}

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// A triangle pair of four vertices with every channel the encoder stores.
void BuildFullMesh(Mesh& mesh)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, -3}};
    mesh.SetVertices(positions, 4);
    // Unit length matters: a normal is packed as x and y plus a sign, and z is rebuilt from the
    // length. The second normal, with z = -1, would come back flipped if its sign were lost.
    const Vector3f normals[] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}, {0, 1, 0}};
    mesh.SetNormals(normals, 4);
    // Both signs of w and a negative z occur here, so the two signs stored for a tangent are both
    // exercised.
    const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 0.6f, -0.8f, 1}, {1, 0, 0, 1}};
    mesh.SetTangents(tangents, 4);
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}};
    mesh.SetColors32(colors, 4);
    const float uv0[] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.SetUV(0, uv0, 4);
    const float uv1[] = {0, 0, 0, 1, 2, 0, 0, 1, 2, 2, 0, 1, 0, 2, 0, 1};
    mesh.SetUV(1, uv1, 4, 4);
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    // A failed ASSERT leaves this helper alone; the calling test carries on.
    ASSERT_TRUE(mesh.SetTriangles(triangles, 6, 0, kPrimitiveTriangles));
}
} // namespace

// --- Bit vectors

TEST(PackedBitVectorTests, FloatsQuantiseOverTheirRange)
{
    PackedFloatVector vector;
    // Two bits give codes 0 to 3. 0.5 scales to 1.5 and rounds up to 2, which decodes to 2/3.
    // Packed from the lowest bit, the codes 0, 2, 3 make 0 + (2 << 2) + (3 << 4) = 0x38.
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVector::EncodeFloats(vector, values, 1, 4, 3, 2, false);
    EXPECT_EQ(vector.m_BitSize, 2);
    EXPECT_EQ(vector.m_Range, 1.0f);
    EXPECT_EQ(vector.m_Start, 0.0f);
    EXPECT_EQ(Bytes(vector.m_Data), std::vector<uint8_t>({0x38}));
    const std::vector<float> decoded = DecodeAll(vector);
    EXPECT_EQ(decoded[0], 0.0f);
    EXPECT_EQ(decoded[1], 0.6666667f);
    EXPECT_EQ(decoded[2], 1.0f);

    // Equal values store no bits and decode to the start.
    const float same[] = {1.0f, 1.0f, 1.0f};
    PackedBitVector::EncodeFloats(vector, same, 1, 4, 3, 16, false);
    EXPECT_EQ(vector.m_BitSize, 0);
    EXPECT_TRUE(vector.m_Data.empty());
    EXPECT_EQ(DecodeAll(vector), std::vector<float>({1.0f, 1.0f, 1.0f}));

    // Growth adds ceil(log2(range)) bits.
    const float wide[] = {-100.0f, 200.0f};
    // The range is 300, and ceil(log2(300)) = 9, so 16 bits grow to 25. Two items take 50 bits,
    // which round up to 7 bytes.
    PackedBitVector::EncodeFloats(vector, wide, 1, 4, 2, 16, true);
    EXPECT_EQ(vector.m_BitSize, 25);
    EXPECT_EQ(vector.m_Data.size(), 7u);
    EXPECT_EQ(DecodeAll(vector), std::vector<float>({-100.0f, 200.0f}));

    // 32 bits: the largest code is 2^32 - 1.
    PackedBitVector::EncodeFloats(vector, wide, 1, 4, 2, 40, false);
    // The request for 40 bits is capped at 32. The minimum becomes code 0 and the maximum all
    // ones.
    EXPECT_EQ(vector.m_BitSize, 32);
    EXPECT_EQ(Bytes(vector.m_Data), std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(PackedBitVectorTests, FloatChunksStrideAndStartItem)
{
    // Chunks of two floats, 12 bytes apart (the third float is skipped).
    const float source[] = {1, 2, 99, 3, 4, 99, 5, 6, 99};
    PackedFloatVector vector;
    PackedBitVector::EncodeFloats(vector, source, 2, 12, 3, 16, false);
    EXPECT_EQ(vector.m_NumItems, 6u);
    EXPECT_EQ(vector.m_Start, 1.0f);
    EXPECT_EQ(vector.m_Range, 5.0f);

    float out[9] = {};
    // The start is counted in items, not chunks: item 2 is the value 3. The four items left make
    // two chunks, so out[6], where a third would begin, keeps its 0.
    ASSERT_TRUE(PackedBitVector::DecodeFloats(vector, out, 2, 12, 2, -1));
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[3], 5.0f);
    EXPECT_EQ(out[4], 6.0f);
    EXPECT_EQ(out[6], 0.0f);

    // Walks past the items or the bytes are refused and write nothing.
    float untouched[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Three chunks of two from item 2 would end at item 8, but there are 6. The next call starts
    // beyond the end at item 7.
    EXPECT_FALSE(PackedBitVector::DecodeFloats(vector, untouched, 2, 8, 2, 3));
    EXPECT_FALSE(PackedBitVector::DecodeFloats(vector, untouched, 1, 4, 7, 1));
    PackedFloatVector truncated = vector;
    // Six 16-bit items need all 12 bytes, so losing one is enough for a refusal.
    truncated.m_Data.resize_uninitialized(truncated.m_Data.size() - 1);
    EXPECT_FALSE(PackedBitVector::DecodeFloats(truncated, untouched, 1, 4, 0, -1));
    PackedFloatVector wide = vector;
    wide.m_BitSize = 33;
    // A width above 32 bits is refused even when no chunks are asked for.
    EXPECT_FALSE(PackedBitVector::DecodeFloats(wide, untouched, 1, 4, 0, 0));
    EXPECT_EQ(untouched[0], -1.0f);
}

TEST(PackedBitVectorTests, IntegersUseTheBitsOfTheLargestValue)
{
    struct Case
    {
        std::vector<uint32_t> values;
        uint8_t bitSize;
        std::vector<uint8_t> bytes;
    };
    // Items are packed from the lowest bit and may cross bytes. In the first case 5 needs 3 bits,
    // so 0 + (5 << 3) + (2 << 6) = 0xA8, and the ninth bit opens a second byte. All-zero and empty
    // input both store no bytes, yet the item count still brings the zeros back.
    const Case cases[] = {
        {{0, 5, 2}, 3, {0xA8, 0x00}},
        {{0, 0, 0}, 0, {}},
        {{}, 0, {}},
        {{1, 0, 1, 1, 0, 0, 0, 1, 1}, 1, {0x8D, 0x01}},
        {{0xFFFFFFFFu, 1}, 32, {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
    };
    for (const Case& test : cases)
    {
        PackedIntVector vector;
        PackedBitVector::EncodeIntegers32(vector, test.values.data(), static_cast<int>(test.values.size()));
        EXPECT_EQ(vector.m_BitSize, test.bitSize);
        EXPECT_EQ(Bytes(vector.m_Data), test.bytes);
        std::vector<uint32_t> decoded(test.values.size());
        ASSERT_TRUE(PackedBitVector::DecodeIntegers32(vector, decoded.data()));
        EXPECT_EQ(decoded, test.values);
    }

    const uint16_t shorts[] = {65535, 7, 300};
    PackedIntVector vector;
    PackedBitVector::EncodeIntegers16(vector, shorts, 3);
    EXPECT_EQ(vector.m_BitSize, 16);
    uint16_t decoded[3] = {};
    ASSERT_TRUE(PackedBitVector::DecodeIntegers16(vector, decoded));
    EXPECT_EQ(decoded[2], 300);
    // Four 16-bit items need 8 bytes and three were stored in 6, so the raised count is refused.
    vector.m_NumItems = 4;
    EXPECT_FALSE(PackedBitVector::DecodeIntegers16(vector, decoded));
}

TEST(PackedBitVectorTests, QuaternionsDropTheLargestComponent)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedQuatVector vector;
    PackedBitVector::EncodeQuaternions(vector, &identity, 1);
    ASSERT_EQ(vector.m_Data.size(), 4u);
    uint32_t word;
    std::memcpy(&word, vector.m_Data.data(), 4);
    // The low two bits name the dropped component, here 3 for w, and the third bit holds its sign.
    // The rest of the 32-bit word is x in 9 bits, then y and z in 10 bits each.
    EXPECT_EQ(word & 7u, 3u);
    // Stored components map from [-1, 1] to the code range. Zero lands on 255.5 of 511 and is cut
    // to 255, unlike the floats above, which round.
    EXPECT_EQ((word >> 3) & 511u, 255u);
    EXPECT_EQ((word >> 12) & 1023u, 511u);
    EXPECT_EQ((word >> 22) & 1023u, 511u);

    Quaternionf decoded;
    ASSERT_TRUE(PackedBitVector::DecodeQuaternions(vector, &decoded));
    // Zero doesn't survive exactly: 255 decodes to 2 * 255 / 511 - 1 = -1/511, and 511 to -1/1023.
    // w is then rebuilt from unit length, a little below 1.
    EXPECT_NEAR(decoded.x, -0.0019569f, 1e-7f);
    EXPECT_NEAR(decoded.y, -0.0009775f, 1e-7f);
    EXPECT_NEAR(decoded.z, -0.0009775f, 1e-7f);
    EXPECT_NEAR(decoded.w, 0.9999971f, 1e-7f);

    // A negative dropped component keeps its sign; ties go to the lower index.
    const Quaternionf rotations[] = {{0.0f, -0.8f, 0.6f, 0.0f}, {0.5f, 0.5f, 0.5f, -0.5f}};
    PackedBitVector::EncodeQuaternions(vector, rotations, 2);
    Quaternionf back[2];
    ASSERT_TRUE(PackedBitVector::DecodeQuaternions(vector, back));
    EXPECT_NEAR(back[0].y, -0.8f, 0.005f);
    EXPECT_NEAR(back[0].z, 0.6f, 0.005f);
    EXPECT_NEAR(back[1].x, 0.5f, 0.005f);
    EXPECT_NEAR(back[1].w, -0.5f, 0.005f);

    // Corrupt codes whose squares pass 1 give 0 for the dropped component, not NaN.
    std::memset(vector.m_Data.data(), 0xFF, 4);
    vector.m_NumItems = 1;
    ASSERT_TRUE(PackedBitVector::DecodeQuaternions(vector, back));
    // All-ones bits mean w was dropped and x, y and z are each 1. The squares add up to 3, so 1 -
    // 3 has to be clamped before the square root.
    EXPECT_EQ(back[0].x, 1.0f);
    EXPECT_EQ(back[0].w, 0.0f);
    vector.m_NumItems = 3;
    EXPECT_FALSE(PackedBitVector::DecodeQuaternions(vector, back));
}

// --- Compressed meshes

using CompressedMeshTests = MeshFixture;

TEST_F(CompressedMeshTests, SettingsTable)
{
    const MeshCompressionSettings low = GetMeshCompressionSettings(1);
    EXPECT_EQ(low.vertexBits, 20);
    EXPECT_EQ(low.uvBits, 16);
    const MeshCompressionSettings high = GetMeshCompressionSettings(3);
    EXPECT_EQ(high.normalBits, 6);
    EXPECT_EQ(high.colorBits, 4);
    // Level 0 yields -1 in place of a bit count.
    EXPECT_EQ(GetMeshCompressionSettings(0).vertexBits, -1);
}

TEST_F(CompressedMeshTests, EveryChannelSurvivesWithinTheQuantisation)
{
    Mesh mesh(MemoryLabel::Default);
    BuildFullMesh(mesh);
    CompressedMesh compressed;
    compressed.Encode(mesh, GetMeshCompressionSettings(1));
    // This value goes with a 2D channel 0 and a 4D channel 1. Their floats share m_UV, which gives
    // 4 x 2 + 4 x 4 = 24 items.
    EXPECT_EQ(compressed.m_UVInfo, 0x75u);
    EXPECT_EQ(compressed.m_UV.m_NumItems, 4u * 2 + 4u * 4);
    EXPECT_EQ(compressed.m_Vertices.m_NumItems, 12u);
    // One sign for each normal and two for each tangent, which has w to keep as well as z.
    EXPECT_EQ(compressed.m_NormalSigns.m_NumItems, 4u);
    EXPECT_EQ(compressed.m_TangentSigns.m_NumItems, 8u);
    // The largest index is 3, so two bits hold any of them.
    EXPECT_EQ(compressed.m_Triangles.m_BitSize, 2);
    EXPECT_TRUE(compressed.m_Weights.m_Data.empty());

    Mesh read(MemoryLabel::Default);
    ASSERT_TRUE(compressed.Decode(read));
    EXPECT_EQ(read.GetVertexCount(), 4u);
    EXPECT_EQ(read.GetChannelMask(), mesh.GetChannelMask());
    EXPECT_EQ(read.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension, 4);
    EXPECT_EQ(read.GetVertexData().GetChannel(kShaderChannelColor).format, kChannelFormatColor);

    const auto compare = [&](const int channel, const int dimension, const float tolerance)
    {
        std::vector<float> expected(4 * dimension), actual(4 * dimension);
        mesh.ExtractChannelArray(channel, expected.data(), dimension);
        read.ExtractChannelArray(channel, actual.data(), dimension);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << channel << " item " << i;
    };
    // One range covers x, y and z together, here -3 to 2, so the tolerance is one full step of the
    // 20-bit code: 5 / (2^20 - 1).
    compare(kShaderChannelVertex, 3, 5.0f / ((1 << 20) - 1));
    compare(kShaderChannelNormal, 3, 0.01f);
    compare(kShaderChannelTangent, 4, 0.01f);
    // Both texture channels share the range 0 to 2, and a 16-bit step of 2 / 65535, about 3e-5,
    // stays under the tolerance.
    compare(kShaderChannelTexCoord0, 2, 1e-4f);
    compare(kShaderChannelTexCoord1, 4, 1e-4f);
    std::vector<ColorRGBA32> colors(4);
    read.ExtractColorArray(colors.data());
    EXPECT_EQ(colors[1], ColorRGBA32(0, 255, 0, 128));
    EXPECT_EQ(colors[3], ColorRGBA32(10, 20, 30, 40));

    EXPECT_EQ(read.GetIndexCount(), 6u);
    EXPECT_EQ(read.GetSharedMeshData().GetIndices()[5], 3);
}

TEST_F(CompressedMeshTests, BoneWeightsBecomeCodesSummingTo31)
{
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = MeshTestPositions(4);
    mesh.SetVertices(positions.data(), 4);
    const BoneInfluence skin[] = {
        {{0.5f, 0.5f, 0.0f, 0.0f}, {3, 4, 0, 0}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {7, 0, 0, 0}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {5, 0, 0, 0}},
    };
    mesh.SetBoneWeights(skin, 4);
    CompressedMesh compressed;
    compressed.Encode(mesh, GetMeshCompressionSettings(2));

    std::vector<uint32_t> codes(compressed.m_Weights.m_NumItems);
    ASSERT_TRUE(PackedBitVector::DecodeIntegers32(compressed.m_Weights, codes.data()));
    // Codes for a vertex stop once they reach 31. 0.5 * 31 = 15.5 is cut to 15 and the second
    // weight takes the remaining 16. Four weights of 0.25 store 7, 7, 7, and the fourth is implied
    // as 31 - 21 = 10. The vertex without any weight is written as a full 31 on its first bone.
    EXPECT_EQ(codes, std::vector<uint32_t>({15, 16, 7, 7, 7, 31, 31}));
    std::vector<uint32_t> bones(compressed.m_BoneIndices.m_NumItems);
    ASSERT_TRUE(PackedBitVector::DecodeIntegers32(compressed.m_BoneIndices, bones.data()));
    // The implied fourth weight still stores its bone index, so the second vertex has three codes
    // but four indices: 1, 2, 3, 4.
    EXPECT_EQ(bones, std::vector<uint32_t>({3, 4, 1, 2, 3, 4, 7, 5}));

    Mesh read(MemoryLabel::Default);
    ASSERT_TRUE(compressed.Decode(read));
    const dynamic_array<BoneInfluence>& decoded = read.GetSharedMeshData().skin;
    ASSERT_EQ(decoded.size(), 4u);
    // Exact comparison works because a decoded weight is its code divided by 31.
    EXPECT_EQ(decoded[0].weight[0], 15.0f / 31.0f);
    EXPECT_EQ(decoded[0].weight[1], 16.0f / 31.0f);
    EXPECT_EQ(decoded[0].boneIndex[1], 4);
    EXPECT_EQ(decoded[0].weight[2], 0.0f);
    EXPECT_EQ(decoded[1].weight[3], 10.0f / 31.0f);
    EXPECT_EQ(decoded[1].boneIndex[3], 4);
    EXPECT_EQ(decoded[2].weight[0], 1.0f);
    EXPECT_EQ(decoded[3].boneIndex[0], 5);
}

TEST_F(CompressedMeshTests, TextureCoordinateLayoutsAndFloatColours)
{
    // m_UVInfo 0 (older data) with 4n items: two 2D channels.
    CompressedMesh compressed;
    const float positions[] = {0, 0, 0, 1, 1, 1};
    PackedBitVector::EncodeFloats(compressed.m_Vertices, positions, 3, 12, 2, 16, false);
    // Channels lie one after the other, not interleaved by vertex: the first four floats are
    // channel 0 and the last four channel 1. That is why the second channel reads 1, 1, 0, 0
    // below; interleaving would make its first value 0.5.
    const float uv[] = {0, 0.25f, 0.5f, 1, 1, 1, 0, 0};
    PackedBitVector::EncodeFloats(compressed.m_UV, uv, 8, 32, 1, 16, false);
    // The negative red can't be held in a byte colour, so its survival shows that the decoded
    // channel really is float.
    const float colors[] = {-0.1f, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1};
    PackedBitVector::EncodeFloats(compressed.m_FloatColors, colors, 4, 16, 2, 16, false);

    Mesh read(MemoryLabel::Default);
    ASSERT_TRUE(compressed.Decode(read));
    EXPECT_EQ(read.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                         (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1));
    float second[4];
    read.ExtractUVArray(1, second, 2);
    EXPECT_NEAR(second[0], 1.0f, 1e-4f);
    EXPECT_NEAR(second[2], 0.0f, 1e-4f);
    const ChannelInfo& color = read.GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(color.format, kChannelFormatFloat);
    std::vector<ColorRGBAf> floats(2);
    read.ExtractColorArrayFloat(floats.data());
    EXPECT_NEAR(floats[0].r, -0.1f, 1e-4f);
}

TEST_F(CompressedMeshTests, CorruptDataLogsAndLeavesTheMeshAlone)
{
    // Returns a fresh valid mesh on each call, so one case's damage can't reach the next. It has
    // three vertices, each with the code 31 and one bone.
    const auto base = []
    {
        CompressedMesh compressed;
        const float positions[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
        PackedBitVector::EncodeFloats(compressed.m_Vertices, positions, 3, 12, 3, 16, false);
        const uint32_t codes[] = {31, 31, 31};
        PackedBitVector::EncodeIntegers32(compressed.m_Weights, codes, 3);
        const uint32_t bones[] = {0, 1, 2};
        PackedBitVector::EncodeIntegers32(compressed.m_BoneIndices, bones, 3);
        return compressed;
    };
    struct Case
    {
        const char* name;
        void (*corrupt)(CompressedMesh&);
    };
    const Case cases[] = {
        {"7 vertex items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; }},
        {"vertex bytes short", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(10); }},
        {"normals without signs",
         [](CompressedMesh& c)
         {
             const float n[] = {0, 0, 1, 1, 0.5f, 0.5f};
             PackedBitVector::EncodeFloats(c.m_Normals, n, 2, 8, 3, 8, false);
         }},
        {"colours for 2 vertices",
         [](CompressedMesh& c)
         {
             // Eight items cover two of the three vertices. Being all zero they pack to no bytes,
             // so the item count is what gives the mismatch away.
             const float n[8] = {};
             PackedBitVector::EncodeFloats(c.m_FloatColors, n, 4, 16, 2, 8, false);
         }},
        {"m_UV short of m_UVInfo",
         [](CompressedMesh& c)
         {
             // Three vertices with this layout need 3 x 2 + 3 x 4 = 18 items, and six are stored.
             c.m_UVInfo = 0x75;
             const float uv[6] = {0, 1, 0, 1, 0, 1};
             PackedBitVector::EncodeFloats(c.m_UV, uv, 6, 24, 1, 8, false);
         }},
        {"weights for 4 vertices",
         [](CompressedMesh& c)
         {
             // The first three codes complete the three vertices, which leaves the fourth without
             // one.
             const uint32_t codes[] = {31, 31, 31, 31};
             PackedBitVector::EncodeIntegers32(c.m_Weights, codes, 4);
         }},
        {"too few bone indices",
         [](CompressedMesh& c)
         {
             // The first vertex uses one bone index and the second, with codes 7, 7, 7, uses four.
             // That makes five where three are stored.
             const uint32_t codes[] = {31, 7, 7, 7};
             PackedBitVector::EncodeIntegers32(c.m_Weights, codes, 4);
         }},
        // Zero-bit items claim any count without bytes: more than four an
        // influence per vertex is refused before they are decoded.
        {"zero-bit weights past four a vertex",
         [](CompressedMesh& c)
         {
             c.m_Weights.m_BitSize = 0;
             c.m_Weights.m_NumItems = 3u * 4u + 1u;
         }},
        {"zero-bit vertices past the index range",
         [](CompressedMesh& c)
         {
             // 70000 vertices are more than a 16-bit index can address, and at zero bits the byte
             // count can't expose the claim.
             c.m_Vertices.m_BitSize = 0;
             c.m_Vertices.m_NumItems = 3u * 70000u;
         }},
    };

    for (const Case& test : cases)
    {
        CompressedMesh compressed = base();
        Mesh mesh(MemoryLabel::Default);
        // The target starts with two vertices while the data describes three, so even a partial
        // write would show against the snapshot.
        const std::vector<Vector3f> before = MeshTestPositions(2);
        mesh.SetVertices(before.data(), 2);
        const MeshSnapshot snapshot(mesh);
        test.corrupt(compressed);
        LogCapture log;
        EXPECT_FALSE(compressed.Decode(mesh)) << test.name;
        EXPECT_NE(log.Text().find("Corrupt compressed mesh"), std::string::npos) << test.name;
        EXPECT_TRUE(MeshSnapshot(mesh) == snapshot) << test.name;
    }

    // The undamaged base has to decode, otherwise the cases above could be failing for a reason
    // other than their own damage.
    CompressedMesh valid = base();
    Mesh mesh(MemoryLabel::Default);
    EXPECT_TRUE(valid.Decode(mesh));
    EXPECT_EQ(mesh.GetSharedMeshData().skin.size(), 3u);
}
