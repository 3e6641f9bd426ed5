/*
 * Checks the stored form of a mesh by writing one to bytes, reading those bytes back and comparing
 * the result. BuildRichMesh supplies a mesh with known contents, WriteMesh turns it into bytes,
 * and the reads go either straight through a binary transfer or through ReadMeshConverted, which
 * follows a type tree. A second write is the usual equality check: if two meshes write the same
 * bytes, their stored fields agree. Other tests patch the bytes at fixed offsets, so they depend
 * on field order, sizes and padding. OldMesh and OldSubMesh produce a version 5 stream to convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/CompressedMesh.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// Skinned and blend-shaped, two sub-meshes, every channel.
void BuildRichMesh(Mesh& mesh)
{
    mesh.SetName("Rich");
    // The z values run from -3 to 4, so the widest axis spans 7 units. The compression test
    // derives its error bound from that number, so a changed position may need a changed bound
    // there.
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, -3}, {4, 4, 4}};
    mesh.SetVertices(positions, 5);
    const Vector3f normals[] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}, {0, 1, 0}, {1, 0, 0}};
    mesh.SetNormals(normals, 5);
    const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 0.6f, -0.8f, 1}, {1, 0, 0, 1}, {0, 1, 0, -1}};
    mesh.SetTangents(tangents, 5);
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}, {1, 2, 3, 4}};
    mesh.SetColors32(colors, 5);
    const float uv0[] = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
    mesh.SetUV(0, uv0, 5);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2, 0, 2, 3};
    const uint32_t second[] = {2, 3, 4};
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on
    // with whatever was built so far.
    ASSERT_TRUE(mesh.SetTriangles(first, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 1, kPrimitiveTriangles));
    // Each vertex weighs 0.75 and 0.25, with bones 0 and 1 on even vertices and bone 1 twice on
    // odd ones. The compression test relies on the 0.75.
    BoneInfluence skin[5];
    for (int i = 0; i < 5; ++i)
        skin[i] = BoneInfluence{{0.75f, 0.25f, 0, 0}, {i % 2, 1, 0, 0}};
    mesh.SetBoneWeights(skin, 5);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    // Makes the second pose differ from the first, so poses that were lost or exchanged would
    // change the written bytes.
    poses[1].m_Data[12] = 3.0f;
    mesh.SetBindPoses(poses, 2);

    BlendShapeData& shapes = mesh.GetBlendShapeData();
    // The delta belongs to vertex 2. The shape, channel and full weight that follow all describe
    // this single vertex in a single frame, so their ranges must grow together if more are added.
    shapes.vertices.push_back(BlendShapeVertex{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 2});
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    MeshBlendShapeChannel channel{};
    channel.name.assign("Smile", MemoryLabel::Geometry);
    channel.nameHash = 77;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    mesh.RecalculateBounds();
}

std::vector<uint8_t> WriteMesh(Mesh& mesh, const uint32_t options = kTransferOptionsNone)
{
    return WriteBinary(mesh, options);
}

TypeTree& MeshTree(Mesh& mesh, TypeTree& tree)
{
    // The tree is built by walking the mesh's own fields, so it describes the current layout and
    // can stand for the stored one when nothing has changed between write and read.
    TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone, &mesh, sizeof(Mesh));
    mesh.TransferTypeTreeBuild(transfer);
    return tree;
}

// Reads bytes whose layout is described by the stored tree rather than by the current class. The
// options must match those used for writing: bytes written with kTransferOptionSwapBytes have to
// be read with it too.
void ReadMeshConverted(const TypeTree& stored, const std::vector<uint8_t>& bytes, Mesh& mesh,
                       const uint32_t options = kTransferOptionsNone)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(stored.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    // The cached reader is opened over the whole stream before the transfer and ended after it;
    // blocks and cacher are locals that must outlive both calls.
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    mesh.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}

// A physics module that records baked collision data handed to it.
class BakedCollisionPhysics : public IPhysics
{
public:
    void* CreateMeshFromCookedData(const bool convex, const uint8_t* bytes, const int32_t size) override
    {
        // Each call becomes one string, the convex flag, a colon and the raw bytes, so convex data
        // "conv" is recorded as "1:conv". The size is passed explicitly because the bytes carry no
        // terminator.
        created.push_back(std::to_string(convex ? 1 : 0) + ":" +
                          std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
        // Gives the caller a non-null result. The address is the same on each call, so it cannot
        // tell two created meshes apart.
        return &created;
    }
    std::vector<std::string> created;
};

// The stored form of meshes before m_VertexData (version 5) with version-1
// sub-meshes, written at test time through the engine's write transfers.
struct OldSubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // Occupies the third 32-bit slot, where the current sub-mesh stores its topology.
    uint32_t isTriStrip = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(firstByte);
        TRANSFER(indexCount);
        TRANSFER(isTriStrip);
        TRANSFER(firstVertex);
        TRANSFER(vertexCount);
        TRANSFER(localAABB);
    }
};

// Vertices and texture coordinates are separate arrays here instead of one vertex block. The order
// of the transfers is the order in the stream, and the Align calls pad after data whose length
// need not be a multiple of four, such as the name or the one-byte compression level.
struct OldMesh
{
    std::string m_Name = "Old";
    dynamic_array<OldSubMesh> m_SubMeshes{MemoryLabel::TempAlloc};
    uint8_t m_MeshCompression = 0;
    dynamic_array<uint8_t> m_IndexBuffer{MemoryLabel::TempAlloc};
    dynamic_array<BoneInfluence> m_Skin{MemoryLabel::TempAlloc};
    dynamic_array<Vector3f> m_Vertices{MemoryLabel::TempAlloc};
    dynamic_array<Vector2f> m_UV{MemoryLabel::TempAlloc};
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};

    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version recorded in the tree is what tells the reading mesh that this is the older
        // layout.
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        transfer.Align();
        TRANSFER(m_SubMeshes);
        TRANSFER(m_MeshCompression);
        transfer.Align();
        TRANSFER(m_IndexBuffer);
        transfer.Align();
        TRANSFER(m_Skin);
        TRANSFER(m_Vertices);
        TRANSFER(m_UV);
        TRANSFER(m_LocalAABB);
    }
};
} // namespace

using MeshSerializationTests = MeshFixture;

TEST_F(MeshSerializationTests, RawRoundTripIsByteExactInEveryKind)
{
    Mesh mesh(MemoryLabel::Default);
    BuildRichMesh(mesh);
    const std::vector<uint8_t> bytes = WriteMesh(mesh);
    const std::vector<uint8_t> swapped = WriteMesh(mesh, kTransferOptionSwapBytes);
    // Swapping reorders bytes within values but adds none, so the sizes agree while the contents
    // differ.
    ASSERT_EQ(bytes.size(), swapped.size());
    EXPECT_NE(bytes, swapped);
    TypeTree tree;
    MeshTree(mesh, tree);

    Mesh binary(MemoryLabel::Default);
    // The read reports where it stopped; reaching the exact end shows that no field was skipped or
    // read twice.
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, binary), bytes.size());
    EXPECT_EQ(WriteMesh(binary), bytes);
    EXPECT_EQ(binary.GetSubMeshCount(), 2u);
    EXPECT_EQ(binary.GetSharedMeshData().skin.size(), 5u);
    EXPECT_EQ(binary.GetBlendShapeData().channels[0].name.c_str(), std::string("Smile"));

    Mesh fromSwapped(MemoryLabel::Default);
    EXPECT_EQ(ReadBinary<SwappedBinaryReadTransfer>(swapped, fromSwapped), swapped.size());
    // Compared with the unswapped bytes: once loaded, a mesh no longer depends on the byte order
    // it came from.
    EXPECT_EQ(WriteMesh(fromSwapped), bytes);

    Mesh converted(MemoryLabel::Default);
    // Tree and class agree here, so the converting path must give the same result as the direct
    // one.
    ReadMeshConverted(tree, bytes, converted);
    EXPECT_EQ(WriteMesh(converted), bytes);

    Mesh convertedSwapped(MemoryLabel::Default);
    ReadMeshConverted(tree, swapped, convertedSwapped, kTransferOptionSwapBytes);
    EXPECT_EQ(WriteMesh(convertedSwapped), bytes);

    // The remap walk visits no pointer and changes nothing.
    EXPECT_EQ(WriteMesh(mesh), bytes);
}

TEST_F(MeshSerializationTests, TypeTreeDeclaresTheStoredLayout)
{
    Mesh mesh(MemoryLabel::Default);
    TypeTree tree;
    MeshTree(mesh, tree);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    const char* const fields[] = {"m_Name",
                                  "m_SubMeshes",
                                  "m_Shapes",
                                  "m_BindPose",
                                  "m_BoneNameHashes",
                                  "m_RootBoneNameHash",
                                  "m_MeshCompression",
                                  "m_IsReadable",
                                  "m_KeepVertices",
                                  "m_KeepIndices",
                                  "m_IndexBuffer",
                                  "m_Skin",
                                  "m_VertexData",
                                  "m_CompressedMesh",
                                  "m_LocalAABB",
                                  "m_MeshUsageFlags",
                                  "m_BakedConvexCollisionMesh",
                                  "m_BakedTriangleCollisionMesh"};
    size_t at = 0;
    for (const char* field : fields)
    {
        // Searching on from the previous hit enforces the order of the fields as well as their
        // presence. The surrounding spaces keep a name from matching as part of a longer one.
        const size_t found = dump.find(std::string(" ") + field + " ", at);
        ASSERT_NE(found, std::string::npos) << field;
        at = found;
    }
    // The 44 is five 32-bit values, 20 bytes, plus a 24-byte box.
    EXPECT_NE(dump.find("SubMesh data 44 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("PackedBitVector m_Vertices"), std::string::npos);

    // A sub-mesh adds 44 bytes to the stream, a blend shape 12.
    const size_t base = WriteMesh(mesh).size();
    // A new mesh already has one sub-mesh, so asking for two adds a single record.
    mesh.SetSubMeshCount(2, false);
    EXPECT_EQ(WriteMesh(mesh).size(), base + 44);
    mesh.GetBlendShapeData().shapes.push_back(MeshBlendShape{0, 0, true, true});
    EXPECT_EQ(WriteMesh(mesh).size(), base + 44 + 12);
}

TEST_F(MeshSerializationTests, CompressedLevelsStoreOnlyTheCompressedForm)
{
    for (uint8_t level = 1; level <= 3; ++level)
    {
        Mesh mesh(MemoryLabel::Default);
        BuildRichMesh(mesh);
        mesh.SetMeshCompression(level);
        const std::vector<uint8_t> bytes = WriteMesh(mesh);

        Mesh read(MemoryLabel::Default);
        // No clone flag, so the read rebuilds vertices, indices and skin from the compressed
        // fields.
        ReadBinary<BinaryReadTransfer>(bytes, read);
        ASSERT_EQ(read.GetVertexCount(), 5u) << int(level);
        EXPECT_EQ(read.GetChannelMask(), mesh.GetChannelMask());
        EXPECT_EQ(read.GetSubMeshCount(), 2u);
        EXPECT_EQ(read.GetIndexCount(), 9u);
        const MeshCompressionSettings settings = GetMeshCompressionSettings(level);
        std::vector<float> expected(15), actual(15);
        mesh.ExtractChannelArray(kShaderChannelVertex, expected.data(), 3);
        read.ExtractChannelArray(kShaderChannelVertex, actual.data(), 3);
        // Rounding to the nearest step is off by at most half a step, and the widest axis has the
        // largest step. With 10 bits, for example, that is 7 / 1023 / 2, about 0.0034. The small
        // addend allows for float rounding.
        const float bound = 7.0f / float((1u << settings.vertexBits) - 1) * 0.5f + 1e-6f;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], bound) << int(level) << " " << i;
        // Weights are stored in 31 steps: 0.75 * 31 = 23.25, which rounds to 23, so 23/31 comes
        // back instead of 0.75.
        EXPECT_NEAR(read.GetSharedMeshData().skin[1].weight[0], 23.0f / 31.0f, 1e-6f);

        // The raw fields were written empty: a read that keeps them finds nothing.
        Mesh rawRead(MemoryLabel::Default);
        ReadBinary<BinaryReadTransfer>(bytes, rawRead, kTransferOptionCloneObject);
        EXPECT_EQ(rawRead.GetVertexCount(), 0u);
        EXPECT_EQ(rawRead.GetIndexCount(), 0u);
    }
}

TEST_F(MeshSerializationTests, CloneFlagKeepsTheRawFieldsOfACompressedMesh)
{
    Mesh mesh(MemoryLabel::Default);
    BuildRichMesh(mesh);
    const std::vector<uint8_t> uncompressed = WriteMesh(mesh);
    mesh.SetMeshCompression(2);
    // With the clone flag the write keeps the raw fields although the level is 2, and the read
    // below takes them as they are. Both sides need the flag, or precision would be lost.
    const std::vector<uint8_t> cloned = WriteMesh(mesh, kTransferOptionCloneObject);
    Mesh copy(MemoryLabel::Default);
    ReadBinary<BinaryReadTransfer>(cloned, copy, kTransferOptionCloneObject);
    // The level is itself a stored field and also selects the compressed form on writing, so it
    // has to return to 0 before the bytes can equal the uncompressed ones.
    copy.SetMeshCompression(0);
    EXPECT_EQ(WriteMesh(copy), uncompressed);
}

TEST_F(MeshSerializationTests, Version5MeshAndVersion1SubMeshConvert)
{
    OldMesh old;
    old.m_Vertices.push_back(Vector3f(1, 2, 3));
    old.m_Vertices.push_back(Vector3f(4, 5, 6));
    old.m_Vertices.push_back(Vector3f(7, 8, 9));
    old.m_UV.push_back(Vector2f(0.5f, 0.25f));
    old.m_UV.push_back(Vector2f(1, 1));
    old.m_UV.push_back(Vector2f(0, 1));
    const uint16_t indices[] = {0, 1, 2};
    // Three 16-bit indices, six bytes, in the byte order of the host.
    old.m_IndexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices) + 6);
    OldSubMesh subMesh;
    subMesh.indexCount = 3;
    // A value other than 1 shows that the field is read as a flag: any copy of the number itself
    // would give 7, not the strip topology expected below.
    subMesh.isTriStrip = 7;
    subMesh.vertexCount = 3;
    old.m_SubMeshes.push_back(subMesh);
    TypeTree tree;
    // One tree serves both passes, since it describes fields and not their byte order.
    BuildTypeTree(old, tree);

    for (const uint32_t options : {uint32_t(kTransferOptionsNone), uint32_t(kTransferOptionSwapBytes)})
    {
        // Index bytes of the other byte order are stored swapped.
        OldMesh stored = old;
        if (options & kTransferOptionSwapBytes)
        {
            // The index buffer is an array of single bytes, which the transfer has no reason to
            // swap. Index 2, stored as 02 00 on a little-endian host, is turned into 00 02 by
            // hand.
            for (size_t i = 0; i < stored.m_IndexBuffer.size(); i += 2)
                std::swap(stored.m_IndexBuffer[i], stored.m_IndexBuffer[i + 1]);
        }
        const std::vector<uint8_t> bytes = WriteBinary(stored, options);
        Mesh mesh(MemoryLabel::Default);
        LogCapture log;
        ReadMeshConverted(tree, bytes, mesh, options);
        EXPECT_EQ(log.Text(), "");
        EXPECT_STREQ(mesh.GetName(), "Old");
        ASSERT_EQ(mesh.GetVertexCount(), 3u);
        // The separate position and texture coordinate arrays have become two channels of one
        // vertex block.
        EXPECT_EQ(mesh.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        EXPECT_EQ(mesh.GetSubMeshRecord(0).topology, kPrimitiveTriangleStrip);
        float uv[6];
        mesh.ExtractUVArray(0, uv, 2);
        EXPECT_EQ(uv[1], 0.25f);
        Vector3f positions[3];
        mesh.ExtractVertexArray(positions);
        EXPECT_EQ(positions[2].z, 9.0f);
        // Without the swap on reading, this index would come back as 512 in the second pass.
        EXPECT_EQ(mesh.GetSharedMeshData().GetIndices()[2], 2);
        // The stored box is kept: y runs from 2 to 8, so a box recomputed from the vertices would
        // have an extent of 3.
        EXPECT_EQ(mesh.GetLocalAABB().m_Extent.y, 1.0f);
    }
}

TEST_F(MeshSerializationTests, BakedCollisionBecomesPhysicsObjectsAndIsNotWrittenBack)
{
    BakedCollisionPhysics physics;
    // Registered before the read, because the baked data is handed over while the mesh is being
    // read.
    SetIPhysics(&physics);
    Mesh mesh(MemoryLabel::Default);
    BuildRichMesh(mesh);
    std::vector<uint8_t> bytes = WriteMesh(mesh);
    // The stream ends with the two empty baked arrays: put data into them.
    bytes.resize(bytes.size() - 8);
    // A count of 4 with "conv", then a count of 3 with "tri" and one zero byte that pads to a
    // multiple of four. The convex array comes first.
    const uint8_t baked[] = {4, 0, 0, 0, 'c', 'o', 'n', 'v', 3, 0, 0, 0, 't', 'r', 'i', 0};
    bytes.insert(bytes.end(), baked, baked + sizeof(baked));

    Mesh read(MemoryLabel::Default);
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(physics.created, std::vector<std::string>({"1:conv", "0:tri"}));
    EXPECT_EQ(WriteMesh(read), WriteMesh(mesh));
    // The physics object is a local, so it must be unregistered before it goes out of scope.
    SetIPhysics(nullptr);
}

TEST_F(MeshSerializationTests, CorruptRangesLeaveTheMeshEmptyAndNameIt)
{
    Mesh mesh(MemoryLabel::Default);
    BuildRichMesh(mesh);
    mesh.SetName("Bad");
    const std::vector<uint8_t> good = WriteMesh(mesh);
    // "Bad": 4 + 3 + 1 bytes of name, the sub-mesh count, then the first sub-mesh.
    constexpr size_t kFirstSubMesh = 12;
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Each case overwrites one 32-bit field: 1000 indices where nine exist, a first byte that
    // splits a 16-bit index, six vertices where five exist, and a topology of 9. The offsets
    // follow the order first byte, index count, topology, first vertex, vertex count.
    const Case cases[] = {
        {"index range", kFirstSubMesh + 4, 1000},
        {"odd first byte", kFirstSubMesh, 1},
        {"vertex range", kFirstSubMesh + 16, 6},
        {"topology", kFirstSubMesh + 8, 9},
    };
    for (const Case& test : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + test.offset, &test.value, 4);
        Mesh read(MemoryLabel::Default);
        LogCapture log;
        ReadBinary<BinaryReadTransfer>(bytes, read);
        EXPECT_NE(log.Text().find("Mesh 'Bad' has corrupt data"), std::string::npos) << test.name << log.Text();
        EXPECT_EQ(read.GetVertexCount(), 0u) << test.name;
        EXPECT_EQ(read.GetIndexCount(), 0u) << test.name;
        // The mesh falls back to the state of a new one, which has one sub-mesh and not zero.
        EXPECT_EQ(read.GetSubMeshCount(), 1u) << test.name;
        EXPECT_TRUE(read.GetBlendShapeData().channels.empty()) << test.name;
    }

    // A blend-shape vertex naming a vertex the mesh lacks.
    mesh.GetBlendShapeData().vertices[0].index = 5;
    const std::vector<uint8_t> bytes = WriteMesh(mesh);
    Mesh read(MemoryLabel::Default);
    LogCapture log;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_NE(log.Text().find("blend-shape vertex index"), std::string::npos) << log.Text();
    EXPECT_EQ(read.GetVertexCount(), 0u);
}

// A vertex count the stored block cannot hold: nothing of its size is
// allocated, the vertices are dropped with the reason, and the rest reads on.
TEST_F(MeshSerializationTests, AVertexCountPastTheStoredBlockAllocatesNothingOfItsSize)
{
    Mesh mesh(MemoryLabel::Default);
    BuildRichMesh(mesh);
    VertexData vertices(mesh.GetVertexData());
    const std::vector<uint8_t> good = WriteBinary(vertices);
    // m_CurrentChannels, then m_VertexCount.
    constexpr size_t kVertexCountOffset = 4;
    for (const uint32_t count : {1000u, 1000000u, 0x7FFFFFFFu})
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + kVertexCountOffset, &count, 4);
        VertexData read;
        LogCapture log;
        const uint64_t end = ReadBinary<BinaryReadTransfer>(bytes, read);
        // The read still ends at the end of the block, which is what lets fields stored after it
        // be read correctly.
        EXPECT_EQ(end, bytes.size()) << count;
        EXPECT_EQ(read.GetVertexCount(), 0u) << count;
        // Bounds the memory by what the stream holds and not by what the count claims.
        EXPECT_LE(read.GetDataSize(), good.size()) << count;
        // The largest count is refused by its size alone.
        const std::string reason = count == 0x7FFFFFFFu
                                       ? std::string("Vertex data is too large")
                                       : "Vertex data is damaged: " + std::to_string(count) + " vertices take ";
        EXPECT_NE(log.Text().find(reason), std::string::npos) << log.Text();
    }
}
