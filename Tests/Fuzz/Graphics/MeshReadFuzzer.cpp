// Reads arbitrary bytes as a stored Mesh through the plain, swapped and
// converting reads (the current layout and the version-5 layout with its
// per-channel arrays), raw or compressed as the data says, then walks every
// index, sub-mesh, skin record and blend-shape vertex the read mesh claims to
// hold: a read that accepts its data must keep them inside its arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Feeds fuzz bytes to one of four Mesh read paths and then checks the result. The entry point
// splits off two header bytes, ReadInto wraps the rest in blocks and dispatches on the read kind,
// and TouchMesh walks the mesh, trapping on a vertex index that is out of range. The two
// converting kinds first build a type tree, from the current Mesh or from the old structs, and
// share ReadConverting. The device is created on the first input and reused, while the mesh is new
// for each one.
enum class ReadKind : uint8_t
{
    Binary,
    Swapped,
    TypeTree,
    Version5,
};

// The version-1 sub-mesh and version-5 mesh layouts, for the converting read.
struct OldSubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t isTriStrip = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    // Gives the stored type's name rather than this struct's, so the tree describes a SubMesh.
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The tree carries this version, which is how the converting read can tell the old layout
        // from the current one.
        transfer.SetVersion(1);
        TRANSFER(firstByte);
        TRANSFER(indexCount);
        TRANSFER(isTriStrip);
        TRANSFER(firstVertex);
        TRANSFER(vertexCount);
        TRANSFER(localAABB);
    }
};

// Exists only to describe a layout: an empty instance is run through the tree builder and never
// receives data. The order of the transfers below is the order of the fields in the described
// bytes.
struct OldMesh
{
    std::string m_Name;
    dynamic_array<OldSubMesh> m_SubMeshes{MemoryLabel::TempAlloc};
    uint8_t m_MeshCompression = 0;
    dynamic_array<uint8_t> m_IndexBuffer{MemoryLabel::TempAlloc};
    dynamic_array<BoneInfluence> m_Skin{MemoryLabel::TempAlloc};
    dynamic_array<Vector3f> m_Vertices{MemoryLabel::TempAlloc};
    dynamic_array<Vector2f> m_UV{MemoryLabel::TempAlloc};
    dynamic_array<Vector2f> m_UV1{MemoryLabel::TempAlloc};
    dynamic_array<Vector4f> m_Tangents{MemoryLabel::TempAlloc};
    dynamic_array<Vector3f> m_Normals{MemoryLabel::TempAlloc};
    dynamic_array<ColorRGBA32> m_Colors{MemoryLabel::TempAlloc};
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        // Alignment follows the name, the single compression byte and the byte array, whose
        // lengths can end at any byte; dropping one would shift every field after it.
        transfer.Align();
        TRANSFER(m_SubMeshes);
        TRANSFER(m_MeshCompression);
        transfer.Align();
        TRANSFER(m_IndexBuffer);
        transfer.Align();
        TRANSFER(m_Skin);
        TRANSFER(m_Vertices);
        TRANSFER(m_UV);
        TRANSFER(m_UV1);
        TRANSFER(m_Tangents);
        TRANSFER(m_Normals);
        TRANSFER(m_Colors);
        TRANSFER(m_LocalAABB);
    }
};

// The tree describes how the bytes are laid out, and the mesh receives the values. The caller must
// keep the tree and the cacher's blocks alive for the whole call.
void ReadConverting(Mesh& mesh, const TypeTree& tree, const uint32_t options, const std::vector<uint8_t>& bytes,
                    MemoryCacherReadBlocks& cacher)
{
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    mesh.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}

void ReadInto(Mesh& mesh, const ReadKind kind, const bool swapped, const std::vector<uint8_t>& bytes,
              const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    // With no bytes the mesh stays as constructed, and TouchMesh still runs on it.
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    // Only the two converting kinds use this; Binary and Swapped fix their byte order by the
    // transfer type.
    const uint32_t options = swapped ? kTransferOptionSwapBytes : kTransferOptionsNone;
    switch (kind)
    {
    case ReadKind::Binary:
    {
        BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::VertexData);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        mesh.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case ReadKind::Swapped:
    {
        SwappedBinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::VertexData);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        mesh.TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case ReadKind::TypeTree:
    {
        // A second, empty mesh supplies the current layout, so building the tree leaves the mesh
        // under test untouched.
        Mesh layout(MemoryLabel::VertexData);
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, 0);
        layout.TransferTypeTreeBuild(build);
        ReadConverting(mesh, tree, options, bytes, cacher);
        break;
    }
    case ReadKind::Version5:
    {
        OldMesh layout;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, sizeof(layout));
        // The old struct only has Transfer, which lists fields, so the root node is opened and
        // closed by hand around it.
        build.BeginTransfer(CommonString::kBase, "Mesh", &layout, kNoTransferMetaFlags);
        layout.Transfer(build);
        build.EndTransfer();
        ReadConverting(mesh, tree, options, bytes, cacher);
        break;
    }
    }
}

void TouchMesh(const Mesh& mesh)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const uint32_t vertexCount = mesh.GetVertexCount();
    // Volatile keeps the compiler from dropping the reads that feed it.
    volatile uint32_t sum = 0;
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMeshRecord(s);
        // firstByte is a byte offset and indices are 16-bit, so a firstByte of 12 starts at index
        // 6.
        const uint16_t* const indices = shared.GetIndices() + subMesh.firstByte / 2;
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            // Loading the index tests that the range lies inside the index buffer, and the
            // comparison tests its value. With no vertices, any index traps.
            if (indices[i] >= vertexCount)
                __builtin_trap();
        }
    }
    if (mesh.GetVertexData().HasChannel(kShaderChannelVertex))
    {
        // Sized to exactly vertexCount, so an extraction that writes more runs off the array.
        std::vector<Vector3f> positions(vertexCount);
        mesh.ExtractVertexArray(positions.data());
    }
    for (const BoneInfluence& influence : shared.skin)
        sum = sum + uint32_t(influence.boneIndex[0]);
    for (const BlendShapeVertex& vertex : mesh.GetBlendShapeData().vertices)
    {
        if (vertex.index >= vertexCount)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    // Two header bytes are required; an input of exactly two goes on with an empty payload.
    if (size < 2)
        return 0;
    static RecordingGfxDevice* const device = []
    {
        auto* const created = new RecordingGfxDevice();
        // The device is installed before the class is initialized, and both happen once, on the
        // first input.
        SetGfxDevice(created);
        Mesh::InitializeClass();
        return created;
    }();
    // Calls recorded for earlier inputs would otherwise pile up on the shared device.
    device->ClearCalls();
    // First byte: the read kind and byte order; second: the block size.
    const uint8_t selector = input[0];
    // Gives blocks of 4 to 512 bytes, so a stored value can straddle a block boundary. A second
    // byte of 10 gives 4 << 2 = 16.
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    Mesh mesh(MemoryLabel::VertexData);
    // The low two bits match the four enumerators, so their order matters. Selector 6 picks
    // TypeTree (2) with bit 4 set for swapped bytes.
    ReadInto(mesh, ReadKind(selector & 3), (selector & 4) != 0, bytes, blockSize);
    TouchMesh(mesh);
    return 0;
}
