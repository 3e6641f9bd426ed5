/*
 * Edits meshes directly through the native interface and checks the resulting vertex channels,
 * index buffer, sub-mesh records and bounds. Most tests start from a small mesh of five vertices
 * and two sub-meshes that share vertex 2, so a change to one sub-mesh can be checked against the
 * other. Rejected edits must leave the mesh equal to its snapshot, while accepted ones are read
 * back through extraction calls or stride iterators. The expected numbers rely on the test
 * positions, where vertex 3 has x 3 and y 6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
// Five vertices, two sub-meshes: (0 1 2) and (2 3 4).
void BuildTwoSubMeshMesh(Mesh& mesh)
{
    // Vertices come first because triangles are checked against the vertex count, and the second
    // sub-mesh must exist before indices can go into it.
    const std::vector<Vector3f> positions = MeshTestPositions(5);
    mesh.SetVertices(positions.data(), 5);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {2, 3, 4};
    // ASSERT leaves only this helper, not the calling test, and needs a function that returns
    // void.
    ASSERT_TRUE(mesh.SetTriangles(first, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 1, kPrimitiveTriangles));
}

// Copies the indices into a standard vector so that they can be compared with a literal list. A
// sub-mesh out of range gives an empty vector and a log entry.
std::vector<int32_t> IndicesOf(const Mesh& mesh, const uint32_t subMesh)
{
    dynamic_array<int32_t> indices(MemoryLabel::TempAlloc);
    mesh.GetIndices(indices, subMesh);
    return std::vector<int32_t>(indices.begin(), indices.end());
}
} // namespace

using MeshEditingTests = MeshFixture;

// Runs each bad edit on a fresh two-sub-mesh mesh, and expects one log entry, or none for a silent
// refusal, and an unchanged snapshot.
TEST_F(MeshEditingTests, RefusalsLogTheirMessageAndChangeNothing)
{
    // One more than 65535, the highest count that VertexLimitAndBounds shows to be accepted.
    const std::vector<Vector3f> big = MeshTestPositions(65536);
    // Too few for triangles that reach vertex 4, and also the wrong length for the normals of five
    // vertices.
    const std::vector<Vector3f> three = MeshTestPositions(3);
    const std::vector<Vector4f> tangents(4, Vector4f(1, 0, 0, 1));
    const std::vector<ColorRGBA32> colors(4);
    // Eight floats serve as four pairs, or with an explicit count of 4 as a UV array that is one
    // vertex short.
    const std::vector<float> uv(8, 0.5f);
    // Every index is valid for five vertices, so a count of 4 is refused only for not being a
    // multiple of 3, and a count of 3 only for its sub-mesh.
    const uint32_t badTriangles[] = {0, 1, 2, 3};
    // Index 5 is the first one past the five vertices.
    const uint32_t outOfRange[] = {0, 1, 5};

    struct Case
    {
        // Null marks a refusal that must log nothing. Those two edits pass the right count of 5,
        // so only the UV set 4 or the dimension 5 can be the cause.
        const char* message;
        std::function<void(Mesh&)> edit;
    };
    const std::vector<Case> cases = {
        {"Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
         [&](Mesh& mesh) { mesh.SetVertices(big.data(), 65536); }},
        {"Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array.",
         [&](Mesh& mesh) { mesh.SetVertices(three.data(), 3); }},
        {"Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         [&](Mesh& mesh) { mesh.SetNormals(three.data(), 3); }},
        {"Mesh.tangents is out of bounds.", [&](Mesh& mesh) { mesh.SetTangents(tangents.data(), 4); }},
        {"Mesh.colors is out of bounds.", [&](Mesh& mesh) { mesh.SetColors32(colors.data(), 4); }},
        {"Mesh.uv is out of bounds.", [&](Mesh& mesh) { mesh.SetUV(0, uv.data(), 4); }},
        {"Mesh.uv2 is out of bounds.", [&](Mesh& mesh) { mesh.SetUV(1, uv.data(), 4); }},
        {"Mesh.uv3 is out of bounds.", [&](Mesh& mesh) { mesh.SetUV(2, uv.data(), 2, 4); }},
        {"Mesh.uv4 is out of bounds.", [&](Mesh& mesh) { mesh.SetUV(3, uv.data(), 2, 4); }},
        {"failed setting triangles. triangles is NULL",
         [&](Mesh& mesh) { EXPECT_FALSE(mesh.SetTriangles(nullptr, 3, 0, kPrimitiveTriangles)); }},
        {"Failed setting triangles. Submesh index is out of bounds.",
         [&](Mesh& mesh) { EXPECT_FALSE(mesh.SetTriangles(badTriangles, 3, 2, kPrimitiveTriangles)); }},
        {"Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
         [&](Mesh& mesh) { EXPECT_FALSE(mesh.SetTriangles(badTriangles, 4, 0, kPrimitiveTriangles)); }},
        {"Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 5",
         [&](Mesh& mesh) { EXPECT_FALSE(mesh.SetTriangles(outOfRange, 3, 0, kPrimitiveTriangles)); }},
        {"Failed getting indices. Submesh index is out of bounds.",
         [&](Mesh& mesh) { EXPECT_TRUE(IndicesOf(mesh, 2).empty()); }},
        // Silent refusals.
        {nullptr, [&](Mesh& mesh) { mesh.SetUV(4, uv.data(), 2, 5); }},
        {nullptr, [&](Mesh& mesh) { mesh.SetUV(0, uv.data(), 5, 5); }},
    };
    for (const Case& item : cases)
    {
        Mesh mesh(MemoryLabel::Default);
        BuildTwoSubMeshMesh(mesh);
        const MeshSnapshot before(mesh);
        LogCapture log;
        item.edit(mesh);
        if (item.message != nullptr)
        {
            // An ASSERT, so that a wrong entry count ends the test with the expected message
            // shown.
            ASSERT_EQ(log.Entries().size(), 1u) << item.message;
            EXPECT_NE(log.Text().find(item.message), std::string::npos) << log.Text();
        }
        else
        {
            EXPECT_TRUE(log.Entries().empty()) << log.Text();
        }
        EXPECT_TRUE(MeshSnapshot(mesh) == before) << (item.message != nullptr ? item.message : "silent");
    }
}

// Checks the largest accepted vertex count, then when SetVertices recomputes the bounds and when
// it keeps them.
TEST_F(MeshEditingTests, VertexLimitAndBounds)
{
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> most = MeshTestPositions(65535);
    mesh.SetVertices(most.data(), 65535);
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);

    // Same count: positions change, bounds stay. Another count recomputes them.
    Mesh small(MemoryLabel::Default);
    const std::vector<Vector3f> three = MeshTestPositions(3);
    small.SetVertices(three.data(), 3);
    // Taken by value, since the mesh's own box may change in the calls below.
    const AABB bounds = small.GetLocalAABB();
    const std::vector<Vector3f> moved(3, Vector3f(50, 50, 50));
    small.SetVertices(moved.data(), 3);
    // All three vertices now sit at 50, yet the box still describes the first positions.
    EXPECT_EQ(small.GetLocalAABB().m_Center.x, bounds.m_Center.x);
    // Dropping to two vertices is allowed because this mesh has no triangles. Both lie at 50,
    // which gives a centre of 50 and an extent of 0.
    small.SetVertices(moved.data(), 2);
    EXPECT_EQ(small.GetLocalAABB().m_Center.x, 50.0f);
    EXPECT_EQ(small.GetLocalAABB().m_Extent.x, 0.0f);
}

// Grows a mesh from four to six vertices: the old four keep their data, and the two new ones get
// white colours and zeros in the other channels.
TEST_F(MeshEditingTests, GrowingAColouredMeshGivesWhiteAndZeroNewVertices)
{
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> four = MeshTestPositions(4);
    mesh.SetVertices(four.data(), 4);
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    mesh.SetColors32(colors.data(), 4);
    mesh.SetNormals(four.data(), 4);
    const std::vector<float> uv(8, 0.25f);
    mesh.SetUV(0, uv.data(), 4);

    const std::vector<Vector3f> six = MeshTestPositions(6);
    mesh.SetVertices(six.data(), 6);
    std::vector<ColorRGBA32> read(6);
    mesh.ExtractColorArray(read.data());
    // Vertex 3 is the last old one and keeps its red of 10; vertices 4 and 5 are new.
    EXPECT_EQ(read[3].r, 10);
    EXPECT_EQ(read[4].r, 255);
    EXPECT_EQ(read[5].a, 255);
    // Filled with -1 so that a zero found later must have been written by the extraction.
    std::vector<float> uvRead(12, -1.0f);
    mesh.ExtractUVArray(0, uvRead.data(), 2);
    // With two floats per vertex, index 7 is the second value of vertex 3 and index 8 the first
    // value of vertex 4.
    EXPECT_EQ(uvRead[7], 0.25f);
    EXPECT_EQ(uvRead[8], 0.0f);
    const StrideIterator normals = mesh.GetStrideIterator(kShaderChannelNormal, kChannelFormatFloat, 3);
    float normal[3];
    // Attributes of one vertex lie a stride apart from those of the next, so vertex 5 starts at
    // five strides.
    std::memcpy(normal, normals.pointer + 5 * normals.stride, sizeof(normal));
    EXPECT_EQ(normal[1], 0.0f);
    std::vector<ColorRGBAf> floats(6);
    mesh.ExtractColorArrayFloat(floats.data());
    // Byte colours become floats by dividing by 255, so the green of 20 reads as 20/255.
    EXPECT_FLOAT_EQ(floats[0].g, 20.0f / 255.0f);

    // Stride iterators answer {null, 0} for another format or too few components.
    EXPECT_EQ(mesh.GetStrideIterator(kShaderChannelColor, kChannelFormatFloat, 1).pointer, nullptr);
    EXPECT_EQ(mesh.GetStrideIterator(kShaderChannelColor, kChannelFormatFloat, 1).stride, 0u);
    EXPECT_EQ(mesh.GetStrideIterator(kShaderChannelTexCoord0, kChannelFormatFloat, 3).pointer, nullptr);
    // The end lies one stride past the last of the six vertices.
    const StrideIterator uvEnd = mesh.GetStrideIteratorEnd(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    EXPECT_EQ(uvEnd.pointer,
              mesh.GetStrideIterator(kShaderChannelTexCoord0, kChannelFormatFloat, 2).pointer + 6 * uvEnd.stride);

    // A null array removes the channel.
    mesh.SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelNormal));
    mesh.SetUV(0, nullptr, 0);
    // Bits 0 and 2 are left, for positions and colours.
    EXPECT_EQ(mesh.GetChannelMask(), 0x05u);
}

// Follows the index buffer as sub-mesh 0 grows, sub-mesh 1 turns into a strip and the sub-mesh
// count goes up and down. Each step builds on the buffer left by the one before.
TEST_F(MeshEditingTests, IndicesMoveLaterSubMeshesAndTopologyRules)
{
    Mesh mesh(MemoryLabel::Default);
    BuildTwoSubMeshMesh(mesh);
    const uint32_t six[] = {4, 3, 2, 1, 0, 1};
    ASSERT_TRUE(mesh.SetTriangles(six, 6, 0, kPrimitiveTriangles));
    // Indices take two bytes each. Sub-mesh 1 started at byte 6, after three indices, and moves by
    // 3 * 2 to byte 12 when sub-mesh 0 grows to six.
    EXPECT_EQ(mesh.GetSubMeshRecord(1).firstByte, 12u) << "moved by twice the difference";
    EXPECT_EQ(IndicesOf(mesh, 1), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(IndicesOf(mesh, 0), (std::vector<int32_t>{4, 3, 2, 1, 0, 1}));
    // The record spans the lowest to the highest index used: 0 to 4 gives five vertices, and 2 to
    // 4 in sub-mesh 1 gives three from vertex 2.
    EXPECT_EQ(mesh.GetSubMeshRecord(0).firstVertex, 0u);
    EXPECT_EQ(mesh.GetSubMeshRecord(0).vertexCount, 5u);
    EXPECT_EQ(mesh.GetSubMeshRecord(1).firstVertex, 2u);
    EXPECT_EQ(mesh.GetSubMeshRecord(1).vertexCount, 3u);

    const uint16_t strip[] = {0, 1, 2, 3};
    // Four indices are accepted here because the multiple-of-3 rule applies to triangle lists, not
    // to strips.
    EXPECT_TRUE(mesh.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip, 1));
    EXPECT_EQ(mesh.GetSubMeshRecord(1).topology, kPrimitiveTriangleStrip);

    mesh.SetSubMeshCount(4, false);
    // Added sub-meshes are empty and start at the end of the buffer: 6 + 4 indices of two bytes
    // make 20.
    EXPECT_EQ(mesh.GetSubMeshRecord(3).firstByte, 20u);
    EXPECT_EQ(mesh.GetSubMeshRecord(3).indexCount, 0u);
    mesh.SetSubMeshCount(1, false);
    // Removing the later sub-meshes also drops their indices, leaving the six of sub-mesh 0.
    EXPECT_EQ(mesh.GetIndexCount(), 6u);
    mesh.SetSubMeshCount(0, false);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
}

// Clear removes vertices and indices in both modes; its argument decides only whether the channel
// layout survives.
TEST_F(MeshEditingTests, ClearKeepsOrDropsTheLayout)
{
    for (const bool keep : {true, false})
    {
        Mesh mesh(MemoryLabel::Default);
        BuildTwoSubMeshMesh(mesh);
        const std::vector<ColorRGBA32> colors(5);
        mesh.SetColors32(colors.data(), 5);
        mesh.Clear(keep);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        // With keep set, the position and colour channels stay in the mask although there are no
        // vertices.
        EXPECT_EQ(mesh.GetChannelMask(), keep ? 0x05u : 0u);
        // The two sub-meshes are reduced to one empty one, not to none.
        EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh.GetSubMeshRecord(0).indexCount, 0u);
        EXPECT_EQ(mesh.GetIndexCount(), 0u);
    }
}

// Applies a scale of 2 and an x shift of 1 to a copy: positions take both, while normals and
// tangents keep unit length.
TEST_F(MeshEditingTests, CopyTransformedScalesPositionsAndKeepsUnitDirections)
{
    Mesh source(MemoryLabel::Default);
    BuildTwoSubMeshMesh(source);
    const std::vector<Vector3f> normals(5, Vector3f(0.0f, 1.0f, 0.0f));
    source.SetNormals(normals.data(), 5);
    const std::vector<Vector4f> tangents(5, Vector4f(1.0f, 0.0f, 0.0f, -1.0f));
    source.SetTangents(tangents.data(), 5);
    const AABB bounds = source.GetLocalAABB();

    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Row 0, column 3 holds the x translation, so y and z are scaled only.
    scale.Get(0, 3) = 1.0f;
    Mesh copy(MemoryLabel::Default);
    copy.CopyTransformed(source, scale);
    std::vector<Vector3f> positions(5);
    copy.ExtractVertexArray(positions.data());
    // Vertex 3 goes from x 3 to 3 * 2 + 1 = 7, and from y 6 to 6 * 2 = 12.
    EXPECT_EQ(positions[3].x, 7.0f);
    EXPECT_EQ(positions[3].y, 12.0f);
    const StrideIterator n = copy.GetStrideIterator(kShaderChannelNormal, kChannelFormatFloat, 3);
    const StrideIterator t = copy.GetStrideIterator(kShaderChannelTangent, kChannelFormatFloat, 4);
    float normal[3];
    float tangent[4];
    std::memcpy(normal, n.pointer + 2 * n.stride, sizeof(normal));
    std::memcpy(tangent, t.pointer + 2 * t.stride, sizeof(tangent));
    // Plain scaling would have given a length of 2, so the directions must be normalised after the
    // transform.
    EXPECT_FLOAT_EQ(normal[1], 1.0f);
    EXPECT_FLOAT_EQ(tangent[0], 1.0f);
    // The fourth tangent component is a sign and not part of the direction, so it passes through
    // unchanged.
    EXPECT_EQ(tangent[3], -1.0f);
    // The scale would have doubled the extent, so equality shows that the source's box was taken
    // over as it was.
    EXPECT_EQ(copy.GetLocalAABB().m_Extent.y, bounds.m_Extent.y) << "bounds copied untransformed";
    EXPECT_EQ(IndicesOf(copy, 1), (std::vector<int32_t>{2, 3, 4}));
}
