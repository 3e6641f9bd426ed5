/*
 * Exercises meshes in memory and on a recording device. The core tests cover primitive counts,
 * sharing of mesh data, bounds, skin forms and handles; the format tests cover how vertex layouts
 * are shared and how declarations fill channels a mesh lacks; the buffer tests cover what an
 * upload creates, keeps and deletes. Most device checks clear the recorded calls, act, and then
 * count calls or read back buffer bytes. Channel masks are written as numbers in which bit n
 * stands for channel n, so 0x09 means channels 0 and 3.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
// A mesh of count vertices with triangle indices on sub-mesh 0.
void BuildTriangleMesh(Mesh& mesh, const uint32_t count, const std::vector<uint32_t>& indices)
{
    // The vertices are set before the indices, so the indices refer to vertices that exist.
    const std::vector<Vector3f> positions = MeshTestPositions(count);
    mesh.SetVertices(positions.data(), count);
    ASSERT_TRUE(mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles));
}

std::vector<uint16_t> BufferIndices(const RecordingGfxDevice& device, GfxBuffer* buffer)
{
    const std::vector<uint8_t>& bytes = device.BufferBytes(buffer);
    // Treats the buffer as 16-bit indices, two bytes each, and includes any triangle lists
    // appended behind the stored ones.
    std::vector<uint16_t> indices(bytes.size() / 2);
    std::memcpy(indices.data(), bytes.data(), indices.size() * 2);
    return indices;
}
} // namespace

using MeshCoreTests = MeshFixture;
using MeshBufferTests = MeshFixture;
using MeshVertexFormatTests = MeshFixture;

TEST_F(MeshCoreTests, PrimitiveCountByTopology)
{
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t indexCount;
        int32_t primitives;
    };
    // Triangles give 6 / 3 = 2 and a strip 5 - 2 = 3. Quads count as two triangles each, so 8 / 4
    // * 2 = 4. Lines give 6 / 2 = 3, a line strip 5 - 1 = 4, and points one per index. An unknown
    // topology gives 0.
    const Case cases[] = {
        {kPrimitiveTriangles, 6, 2}, {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveQuads, 8, 4},
        {kPrimitiveLines, 6, 3},     {kPrimitiveLineStrip, 5, 4},     {kPrimitivePoints, 5, 5},
        {GfxPrimitiveType(6), 9, 0},
    };
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = MeshTestPositions(4);
    mesh.SetVertices(positions.data(), 4);
    int32_t total = 0;
    for (const Case& item : cases)
    {
        // The values do not matter to the count, so each index is 1, which is valid for four
        // vertices.
        const std::vector<uint16_t> indices(item.indexCount, 1);
        mesh.SetSubMeshCount(1, false);
        ASSERT_TRUE(mesh.SetIndices(indices.data(), item.indexCount, 0, kPrimitivePoints, 1));
        // The topology itself, including one outside the enumeration.
        const_cast<SubMesh&>(mesh.GetSubMeshRecord(0)).topology = item.topology;
        EXPECT_EQ(mesh.GetPrimitiveCount(), item.primitives) << item.topology;
        total += item.primitives;
    }
    EXPECT_EQ(total, 21);
}

TEST_F(MeshCoreTests, EditLeavesAHoldersSnapshotUnchanged)
{
    Mesh mesh(MemoryLabel::Default);
    BuildTriangleMesh(mesh, 3, {0, 1, 2});
    // This second reference is what forces the next edit to copy instead of writing in place.
    SharedMeshData* const held = mesh.AcquireSharedMeshData();
    const std::vector<uint8_t> before(held->vertexData.GetData(),
                                      held->vertexData.GetData() + held->vertexData.GetDataSize());

    const Vector3f moved[3] = {Vector3f(9, 9, 9), Vector3f(8, 8, 8), Vector3f(7, 7, 7)};
    mesh.SetVertices(moved, 3);
    // The mesh has moved to its own copy and given up its reference to the old data, so each block
    // now has one owner.
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(std::memcmp(held->vertexData.GetData(), before.data(), before.size()), 0);
    Vector3f read[3];
    mesh.ExtractVertexArray(read);
    EXPECT_EQ(read[2].x, 7.0f);
    // Drops the last reference, so held must not be used after this line.
    held->Release(MemoryLabel::VertexData);

    // A sole owner edits in place.
    const SharedMeshData* const owned = &mesh.GetSharedMeshData();
    mesh.SetVertices(moved, 3);
    EXPECT_EQ(&mesh.GetSharedMeshData(), owned);
}

TEST_F(MeshCoreTests, NonReadableMeshDropsProcessorDataAfterLoadUnlessSkinned)
{
    for (const bool skinned : {false, true})
    {
        Mesh mesh(MemoryLabel::Default);
        BuildTriangleMesh(mesh, 3, {0, 1, 2});
        if (skinned)
        {
            const BoneInfluence weights[3] = {};
            mesh.SetBoneWeights(weights, 3);
        }
        // Has to come before PostLoadSetup, which is where the processor's copy is dropped.
        mesh.SetIsReadable(false);
        mesh.PostLoadSetup(3);
        // Counts, channel mask and sub-mesh records survive even when the vertex and index bytes
        // are gone.
        EXPECT_EQ(mesh.GetVertexCount(), 3u);
        EXPECT_EQ(mesh.GetChannelMask(), 0x01u);
        EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh.GetVertexData().GetData() != nullptr, skinned);
        EXPECT_EQ(mesh.GetIndexCount(), skinned ? 3u : 0u);
        // The device copies stay and are not re-uploaded from the missing data.
        MeshBuffers buffers;
        // The null says that no additional mesh supplies streams; another test passes a mesh here.
        EXPECT_TRUE(mesh.GetMeshBuffers(buffers, 1, static_cast<Mesh*>(nullptr)));
        EXPECT_NE(buffers.indexBuffer, nullptr);
        mesh.PrepareForDelete();
    }
}

TEST_F(MeshCoreTests, BoundsIncludeBlendShapeDeltasAndAreZeroWithoutVertices)
{
    Mesh empty(MemoryLabel::Default);
    empty.ComputeBounds();
    EXPECT_EQ(empty.GetLocalAABB().m_Extent.x, 0.0f);
    EXPECT_EQ(empty.GetLocalAABB().m_Center.y, 0.0f);

    Mesh mesh(MemoryLabel::Default);
    BuildTriangleMesh(mesh, 3, {0, 1, 2});
    EXPECT_EQ(mesh.GetLocalAABB().m_Center.x, 1.0f);
    EXPECT_EQ(mesh.GetLocalAABB().m_Extent.y, 2.0f);
    BlendShapeVertex delta{};
    // Vertex 1 at (1,2,0) moves to (1,2,6), so z spans 0 to 6 and the box centre becomes 3.
    delta.vertex = Vector3f(0.0f, 0.0f, 6.0f);
    delta.index = 1;
    mesh.GetBlendShapeData().vertices.push_back(delta);
    delta.index = 99; // names no vertex: ignored
    delta.vertex = Vector3f(100.0f, 0.0f, 0.0f);
    mesh.GetBlendShapeData().vertices.push_back(delta);
    mesh.ComputeBounds();
    EXPECT_EQ(mesh.GetLocalAABB().m_Center.z, 3.0f);
    // Had the delta for vertex 99 been counted, x would have stretched far beyond its extent of 1.
    EXPECT_EQ(mesh.GetLocalAABB().m_Extent.x, 1.0f);
    EXPECT_EQ(mesh.GetSubMeshRecord(0).localAABB.m_Extent.y, 2.0f);
}

TEST_F(MeshCoreTests, SkinFormsAndBoneIndexVerification)
{
    Mesh mesh(MemoryLabel::Default);
    BuildTriangleMesh(mesh, 3, {0, 1, 2});
    EXPECT_EQ(mesh.GetSkinData(2), nullptr);
    EXPECT_TRUE(mesh.VerifyBoneIndices(1)) << "an empty skin's bound is 0";
    mesh.ClearSkinCaches();

    BoneInfluence weights[3] = {};
    // The three vertices cover the cases of the two-bone form: a pair that already sums to 1, a
    // pair without weight, and a pair summing to 2 that has to be scaled to 0.5 each. Index 29 is
    // the highest bone.
    weights[0] = {{0.25f, 0.75f, 0.0f, 0.0f}, {3, 29, 0, 0}};
    weights[1] = {{0.0f, 0.0f, 0.5f, 0.5f}, {7, 8, 1, 2}};
    weights[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {4, 5, 0, 0}};
    mesh.SetBoneWeights(weights, 3);
    EXPECT_EQ(mesh.GetSkinData(3), nullptr);
    // The four-bone form is the stored skin itself, not a copy, while one and two bones need
    // converted arrays. Three is not a form, so it gives null.
    EXPECT_EQ(mesh.GetSkinData(4), mesh.GetSharedMeshData().skin.data());
    const BoneInfluence2* const pairs = static_cast<const BoneInfluence2*>(mesh.GetSkinData(2));
    EXPECT_EQ(pairs[0].weight[0], 0.25f);
    EXPECT_EQ(pairs[0].weight[1], 0.75f);
    EXPECT_EQ(pairs[0].boneIndex[1], 29);
    // A pair without weight keeps its first bone instead of NaN weights.
    EXPECT_EQ(pairs[1].weight[0], 1.0f);
    EXPECT_EQ(pairs[1].weight[1], 0.0f);
    EXPECT_EQ(pairs[2].weight[0], 0.5f);
    // The one-bone form is a plain array of indices, holding the first bone of each vertex.
    EXPECT_EQ(static_cast<const int32_t*>(mesh.GetSkinData(1))[1], 7);

    // Each index must be below the bone count: 29 fits 30 bones but not 29.
    EXPECT_TRUE(mesh.VerifyBoneIndices(30));
    EXPECT_FALSE(mesh.VerifyBoneIndices(29)) << "answered from the cached bound";
    // This slot has zero weight, yet a negative index in it still fails the check.
    weights[2].boneIndex[3] = -1;
    // Setting weights discards the cached bound; otherwise the old bound of 29 would still pass
    // for 1000 bones.
    mesh.SetBoneWeights(weights, 3);
    EXPECT_FALSE(mesh.VerifyBoneIndices(1000));
    EXPECT_FALSE(mesh.VerifyBoneIndices(1000));
    weights[2].boneIndex[3] = 0;
    // Writes to the skin behind the mesh's back, so nothing invalidates the cache. Code that edits
    // weights this way must call ClearSkinCaches itself.
    const_cast<BoneInfluence*>(mesh.GetSharedMeshData().skin.data())[2].boneIndex[3] = 0;
    EXPECT_FALSE(mesh.VerifyBoneIndices(1000)) << "still cached as negative";
    mesh.ClearSkinCaches();
    EXPECT_TRUE(mesh.VerifyBoneIndices(1000));
}

TEST_F(MeshCoreTests, HandlesAreReusedLastFreedFirst)
{
    Mesh first(MemoryLabel::Default);
    Mesh second(MemoryLabel::Default);
    Mesh third(MemoryLabel::Default);
    first.PostLoadSetup(4);
    second.PostLoadSetup(4);
    const uint32_t firstHandle = first.GetMeshHandle();
    const uint32_t secondHandle = second.GetMeshHandle();
    EXPECT_NE(firstHandle, 0u);
    EXPECT_NE(firstHandle, secondHandle);
    first.PrepareForDelete();
    second.PrepareForDelete();
    // Zero means that the mesh holds no handle.
    EXPECT_EQ(first.GetMeshHandle(), 0u);
    third.PostLoadSetup(4);
    // The second mesh gave its handle back last, so that one is handed out first.
    EXPECT_EQ(third.GetMeshHandle(), secondHandle);
    third.PrepareForDelete();
}

TEST_F(MeshVertexFormatTests, EqualLayoutsShareOneFormat)
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    ChannelLayout a{};
    BuildChannelLayoutFromMask(0x0D, kDefaultChannelFormats, a);
    ChannelLayout b = a;
    MeshVertexFormat* const format = manager.GetMeshVertexFormat(a);
    // Numbering starts at 1 because the fixture sets up the mesh class afresh for each test.
    EXPECT_EQ(format->GetID(), 1);
    EXPECT_EQ(format->GetChannelMask(), 0x0Du);
    EXPECT_EQ(manager.GetMeshVertexFormat(b), format);
    // One different offset is enough for a separate format, even though the channel mask is the
    // same.
    b.channels[3].offset = 20;
    MeshVertexFormat* const other = manager.GetMeshVertexFormat(b);
    EXPECT_NE(other, format);
    EXPECT_EQ(other->GetID(), 2);
    // Looking up by mask builds the default layout and so ends at the same shared format.
    EXPECT_EQ(manager.GetDefaultMeshVertexFormat(0x0D), format);
    LazyMeshVertexFormat lazy(0x0D);
    EXPECT_EQ(lazy.Get(), format);
}

TEST_F(MeshVertexFormatTests, DeclarationsBorrowTexCoordsAndUseDefaultStreams)
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    ChannelLayout uv0{};
    BuildChannelLayoutFromMask(0x09, kDefaultChannelFormats, uv0);
    MeshVertexFormat* const withUV0 = manager.GetMeshVertexFormat(uv0);

    GetGraphicsCaps().alwaysPresentChannels = 0;
    // The pass asks for channels 0, 3 and 4, but the mesh has only 0 and 3. Channel 4 then reads
    // the same stream and offset as channel 3.
    VertexDeclaration* const borrowed = withUV0->GetVertexDeclaration(0x19, nullptr);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(std::memcmp(&borrowed->GetLayout().channels[4], &uv0.channels[3], sizeof(ChannelInfo)), 0);
    EXPECT_EQ(withUV0->GetVertexDeclaration(0x19, nullptr), borrowed) << "cached";
    EXPECT_EQ(borrowed->GetLayout().channels[2].dimension, 0) << "colour is not always present";

    // Only set 2: a pass reading set 1 has nothing lower to borrow...
    ChannelLayout uv2{};
    BuildChannelLayoutFromMask(0x21, kDefaultChannelFormats, uv2);
    MeshVertexFormat* const withUV2 = manager.GetMeshVertexFormat(uv2);
    // Dimension 0 marks a channel as absent from the declaration.
    EXPECT_EQ(withUV2->GetVertexDeclaration(0x11, nullptr)->GetLayout().channels[4].dimension, 0);
    // ...unless texture coordinates are always present: the kind 0 default stream.
    // (Another format: the capabilities are fixed once a device runs, so its
    // declarations are cached by the channels alone.)
    GetGraphicsCaps().alwaysPresentChannels = 0x10;
    ChannelLayout normalsAndUV2{};
    BuildChannelLayoutFromMask(0x23, kDefaultChannelFormats, normalsAndUV2);
    MeshVertexFormat* const withNormalsAndUV2 = manager.GetMeshVertexFormat(normalsAndUV2);
    const ChannelInfo defaulted = withNormalsAndUV2->GetVertexDeclaration(0x11, nullptr)->GetLayout().channels[4];
    // The mesh uses stream 0 alone, so the default stream takes the next number, 1.
    EXPECT_EQ(defaulted.stream, 1);
    EXPECT_EQ(defaulted.offset, 4);
    EXPECT_EQ(defaulted.format, kChannelFormatColor);
    EXPECT_EQ(defaulted.dimension, 4);

    // Normals and tangents from the kind 1 default stream after the mesh's streams.
    GetGraphicsCaps().alwaysPresentChannels = 0x86;
    // The pass wants channels 1 and 7, which this mesh lacks. Both are marked as always present,
    // so they share one default stream at offsets 0 and 4.
    const ChannelLayout& layout = withUV0->GetVertexDeclaration(0x83, nullptr)->GetLayout();
    EXPECT_EQ(layout.channels[1].stream, 1);
    EXPECT_EQ(layout.channels[1].offset, 0);
    EXPECT_EQ(layout.channels[7].stream, 1);
    EXPECT_EQ(layout.channels[7].offset, 4);

    MeshBuffers buffers{};
    // One stream is already counted, so the default stream lands in slot 1, where the declaration
    // above expects it.
    buffers.streamCount = 1;
    ASSERT_TRUE(AddDefaultVertexStreams(device, buffers, 3, 0x83, 0x09));
    ASSERT_EQ(buffers.streamCount, 2u);
    EXPECT_EQ(buffers.streams[1].stride, 8u);
    const std::vector<uint8_t>& bytes = device.BufferBytes(buffers.streams[1].buffer);
    const std::vector<uint8_t> record = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
    // Compares the first eight bytes, one stride and so one vertex's record.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin()));

    // The same mask with an additional-streams format is a second key.
    const size_t before = withUV0->GetCachedDeclarationCount();
    // The cache key holds both the mask and the additional format, so leaving either out would
    // return the wrong declaration.
    withUV0->GetVertexDeclaration(0x83, withUV2);
    EXPECT_EQ(withUV0->GetCachedDeclarationCount(), before + 1);
}

TEST_F(MeshBufferTests, StripsAndQuadsBecomeTriangleListsBehindTheStoredIndices)
{
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = MeshTestPositions(5);
    mesh.SetVertices(positions.data(), 5);
    mesh.SetSubMeshCount(3, false);
    // As triangles the strip gives 0 1 2, two degenerate ones with a repeated 2, and the last, 2 3
    // 4. The degenerate ones are dropped, and the last is written as 3 2 4 because every second
    // triangle of a strip has reversed winding. Its position counts the dropped ones.
    const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
    const uint16_t shortStrip[] = {0, 1, 2, 3};
    const uint16_t quads[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(strip, 6, 0, kPrimitiveTriangleStrip, 1));
    ASSERT_TRUE(mesh.SetIndices(shortStrip, 4, 1, kPrimitiveTriangleStrip, 1));
    ASSERT_TRUE(mesh.SetIndices(quads, 4, 2, kPrimitiveQuads, 1));
    mesh.UploadMeshData();

    const std::vector<uint16_t> uploaded = BufferIndices(device, mesh.GetRenderingData().indexBuffer);
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 3, 4, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1,
                                            2, 3, 2, 4, 0, 1, 2, 2, 1, 3, 0, 1, 2, 0, 2, 3};
    EXPECT_EQ(uploaded, expected);
    // The 14 stored indices take 28 bytes. Each list has six indices, 12 bytes, so the lists start
    // at 28, 40 and 52.
    EXPECT_EQ(mesh.GetSubMeshRecord(0).triangleListFirstByte, 28u);
    EXPECT_EQ(mesh.GetSubMeshRecord(0).triangleListIndexCount, 6u);
    EXPECT_EQ(mesh.GetSubMeshRecord(2).triangleListFirstByte, 52u);
    EXPECT_EQ(mesh.GetIndexCount(), 14u) << "the stored indices are unchanged";

    const SubMesh drawn = mesh.GetSubMeshForDrawing(2, false);
    EXPECT_EQ(drawn.topology, kPrimitiveTriangles);
    EXPECT_EQ(drawn.firstByte, 52u);
    EXPECT_EQ(drawn.indexCount, 6u);
    // The flag lets quads be drawn as quads. A strip still uses its triangle list, as the next
    // check shows.
    EXPECT_EQ(mesh.GetSubMeshForDrawing(2, true).topology, kPrimitiveQuads);
    EXPECT_EQ(mesh.GetSubMeshForDrawing(0, true).firstByte, 28u);
}

TEST_F(MeshBufferTests, UploadKeepsBuffersInStepWithTheData)
{
    Mesh mesh(MemoryLabel::Default);
    MeshBuffers buffers;
    // A mesh without vertices has nothing to draw; the refusal also clears the caller's record,
    // which is not initialised here.
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers, 1, static_cast<Mesh*>(nullptr)));
    EXPECT_EQ(buffers.streamCount, 0u);
    EXPECT_EQ(buffers.indexBuffer, nullptr);

    // Without indices the streams still come back.
    const std::vector<Vector3f> positions = MeshTestPositions(3);
    mesh.SetVertices(positions.data(), 3);
    // A skinned mesh lays colours out in stream 1.
    BoneInfluence weights[3] = {};
    // The weights go in before the colours, so the layout is already that of a skinned mesh when
    // the colour channel is added.
    mesh.SetBoneWeights(weights, 3);
    const ColorRGBA32 colors[3] = {};
    mesh.SetColors32(colors, 3);
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x05, static_cast<Mesh*>(nullptr)));
    EXPECT_EQ(buffers.indexBuffer, nullptr);
    ASSERT_EQ(buffers.streamCount, 2u);
    EXPECT_EQ(buffers.streams[1].stride, 4u);
    EXPECT_NE(buffers.declaration, nullptr);

    // Stream 1 loses its channel: its buffer goes at the next upload.
    mesh.SetColors32(nullptr, 0);
    // Forgets earlier calls, so the count below covers this upload alone.
    device.ClearCalls();
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x01, static_cast<Mesh*>(nullptr)));
    EXPECT_EQ(buffers.streamCount, 1u);
    EXPECT_EQ(mesh.GetRenderingData().streams[1].buffer, nullptr);
    EXPECT_EQ(mesh.GetRenderingData().streams[1].stride, 0u);
    EXPECT_EQ(device.CountCalls("DeleteBuffer"), 1u);

    // Skin buffers need an index buffer, are kept until the next upload.
    const uint32_t triangle[3] = {0, 1, 2};
    // The triangles must be set before GetSkinBuffer is called, since it needs an index buffer.
    mesh.SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
    GfxBuffer* const skin = mesh.GetSkinBuffer(2);
    ASSERT_NE(skin, nullptr);
    // Three vertices of 16 bytes: two float weights and two 32-bit bone indices each.
    EXPECT_EQ(device.BufferBytes(skin).size(), 48u);
    EXPECT_EQ(mesh.GetSkinBuffer(2), skin);
    mesh.SetVertices(positions.data(), 3);
    mesh.UploadMeshData();
    EXPECT_NE(mesh.GetSkinBuffer(2), nullptr);
    EXPECT_EQ(mesh.GetSkinBuffer(3), nullptr);
    mesh.PrepareForDelete();
}

TEST_F(MeshBufferTests, SharedBuffersAreDeletedOnceAfterUnsharing)
{
    Mesh mesh(MemoryLabel::Default);
    BuildTriangleMesh(mesh, 3, {0, 1, 2});
    mesh.UploadMeshData();
    SharedMeshRenderingData* const node = mesh.AcquireSharedMeshRenderingData();
    GfxBuffer* const vertices = node->streams[0].buffer;

    // Copies the record but not the buffers: both records now name the same device buffers.
    mesh.UnshareMeshRenderingData();
    EXPECT_NE(&mesh.GetRenderingData(), node);
    EXPECT_EQ(mesh.GetRenderingData().streams[0].buffer, vertices);
    device.ClearCalls();
    node->Release(MemoryLabel::VertexData);
    EXPECT_EQ(device.CountCalls("DeleteBuffer"), 0u) << "the mesh's record still names them";
    mesh.PrepareForDelete();
    // One vertex stream and one index buffer, each deleted once by the last record that names it.
    EXPECT_EQ(device.CountCalls("DeleteBuffer"), 2u);
}

TEST_F(MeshBufferTests, MoreThanFourStreamsRefuseTheDraw)
{
    // Each mask puts one channel in its own stream. Together they make 0x1D, which fills the four
    // slots.
    const uint32_t fourStreams[kMaxVertexStreams] = {0x01, 0x04, 0x08, 0x10};
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = MeshTestPositions(2);
    mesh.SetVertices(positions.data(), 2);
    mesh.ResizeVertices(2, 0x1D, 0, kDefaultChannelFormats, fourStreams);
    Mesh extra(MemoryLabel::Default);
    extra.SetVertices(positions.data(), 2);
    extra.UploadMeshData();

    MeshBuffers buffers;
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x1D, static_cast<Mesh*>(nullptr)));
    EXPECT_EQ(buffers.streamCount, 4u);

    LogCapture log;
    // The extra mesh would add a fifth stream. The refusal resets the stream count, so a caller
    // cannot draw with a partial set.
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers, 0x1D, &extra));
    EXPECT_EQ(buffers.streamCount, 0u);
    // Or a default stream on top of four real ones.
    GetGraphicsCaps().alwaysPresentChannels = 0x02;
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers, 0x1F, static_cast<Mesh*>(nullptr)));
    EXPECT_NE(log.Text().find("more than four vertex streams"), std::string::npos);
}
