/*
 * Moves a mesh between memory and its stored form through one templated path that serves both
 * reading and writing, with extra branches for data of older versions. TransferMeshFields visits
 * the fields in a fixed order, after putting colours in stored order, and picks raw or compressed
 * geometry once the compression setting is known. On a read, old per-channel arrays are packed
 * into the vertex data, baked collision bytes go to physics, and FindCorruptLoadedData then checks
 * the ranges that tie the arrays together. If it reports a fault, ValidateLoadedData logs it and
 * empties the mesh.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Strings/ConstantStringTransfer.h"

// --- Nested records

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    // The topology goes through a plain integer, so a stored number is cast to the enum in one
    // place, and a write leaves the member untouched.
    int32_t topologyValue = topology;
    bool fromTriStrip = false;
    // Only the type-tree reader is asked for the stored version, so the other transfers compile
    // without this branch and always handle the current layout.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 stored a strip flag in place of the topology.
        if (transfer.IsStoredVersionAtMost(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topologyValue = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
            fromTriStrip = true;
        }
    }
    // Skipped after the old flag was read, since that data has no topology field and the value
    // derived from the flag must stand.
    if (!fromTriStrip)
        transfer.Transfer(topologyValue, "topology");
    if (transfer.IsReading())
        topology = static_cast<GfxPrimitiveType>(topologyValue);
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

template <class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // Pads after the last field so that the next shape in the array starts aligned. Reading and
    // writing both pass through here, so the padding matches.
    transfer.Align();
}

template <class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    TransferConstantString(transfer, name, "name", MemoryLabel::Geometry);
    // The name has a variable length, so the position is aligned again before the hash that
    // follows it.
    transfer.Align();
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

// The arrays refer to each other by position: a channel names a run of frames in shapes and
// fullWeights, and a shape names a run of entries in vertices. Nothing is checked here;
// FindCorruptLoadedData tests those runs once the whole mesh is loaded.
template <class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

namespace
{
constexpr int kMeshVersion = 8;
// The last version that stored one array per channel instead of m_VertexData.
constexpr int kLastPerChannelArrayVersion = 5;

} // namespace

// The per-channel arrays of meshes stored before m_VertexData existed.
struct Mesh::PerChannelVertexArrays
{
    // The number of positions sets the vertex count in ApplyPerChannelArrays. The other arrays may
    // be empty, which leaves their channel out, or differ in length.
    dynamic_array<Vector3f> vertices{MemoryLabel::TempAlloc};
    dynamic_array<Vector2f> uv{MemoryLabel::TempAlloc};
    dynamic_array<Vector2f> uv1{MemoryLabel::TempAlloc};
    dynamic_array<Vector4f> tangents{MemoryLabel::TempAlloc};
    dynamic_array<Vector3f> normals{MemoryLabel::TempAlloc};
    dynamic_array<ColorRGBA32> colors{MemoryLabel::TempAlloc};

    void Read(TypeTreeReadTransfer& transfer)
    {
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(uv1, "m_UV1");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
    }
};

namespace
{
// Spreads a packed array over an interleaved channel, one element per stride. The shorter of the
// two counts wins: 3 values for 4 vertices write only the first 3, and an empty array never
// touches the channel pointer. The channel must have room for sizeof(Element) bytes at each step.
template <class Element>
void CopyIntoChannel(const dynamic_array<Element>& values, const uint32_t vertexCount, const StrideIterator channel)
{
    const size_t count = std::min<size_t>(values.size(), vertexCount);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(channel.pointer + i * channel.stride, &values[i], sizeof(Element));
}

// Reads m_CompressedMesh; answers whether the stored data held it.
template <class TransferFunction>
bool TransferCompressedMesh(TransferFunction& transfer, CompressedMesh& compressed)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // BeginTransfer reports how the stored field relates to the expected type. A positive
        // result is read directly, otherwise a converter is used if one was supplied, and with
        // neither the object keeps its initial state although the answer is still true.
        ConversionFunction converter = nullptr;
        const int result =
            transfer.BeginTransfer("m_CompressedMesh", CompressedMesh::GetTypeString(), &converter, false);
        // An absent field was never opened, so this returns without EndTransfer; every other
        // outcome has to reach EndTransfer.
        if (result == TypeTreeReadTransfer::kFieldAbsent)
            return false;
        if (result > 0)
            compressed.Transfer(transfer);
        else if (converter != nullptr)
            converter(&compressed, transfer);
        transfer.EndTransfer();
        return true;
    }
    else
    {
        transfer.Transfer(compressed, "m_CompressedMesh");
        return true;
    }
}

// Lists the transfers that fill the mesh. A new reading transfer must be added here, or its data
// would be neither decoded, byte-swapped nor validated.
template <class TransferFunction>
constexpr bool kIsReadTransfer = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                 std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                                 std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// The swapped reader reverses bytes by its type alone; for all other transfers the option flag
// decides.
template <class TransferFunction>
bool SwapsBytes(const TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
        return true;
    else
        return (transfer.GetFlags() & kTransferOptionSwapBytes) != 0;
}
} // namespace

// --- The mesh

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // A mesh holds no persistent pointers.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
        TransferMeshFields(transfer);
}

template <class TransferFunction>
void Mesh::TransferMeshFields(TransferFunction& transfer)
{
    constexpr bool kReading = kIsReadTransfer<TransferFunction>;
    constexpr bool kWritingData = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    const bool swapBytes = SwapsBytes(transfer);

    // Colours travel in stored order.
    UnshareMeshData();
    // Remembered before the order is restored, so that the same state can be put back once the
    // geometry has been transferred.
    const bool colorsInDeviceOrder = (m_State & kColorsInDeviceOrder) != 0;
    RestoreColorOrder(true);
    SharedMeshData& shared = *m_SharedData;

    transfer.Transfer(shared.subMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(shared.bindPoses, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    // A compressed mesh carries its geometry in m_CompressedMesh and stores
    // the raw fields empty; object clones keep the raw fields.
    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kTransferOptionCloneObject) != 0;
    dynamic_array<uint8_t> emptyIndexBuffer(MemoryLabel::TempAlloc);
    dynamic_array<BoneInfluence> emptySkin(MemoryLabel::TempAlloc);
    VertexData emptyVertexData;
    // The references let the same field calls run in both cases. For a compressed mesh they point
    // at empty locals, so the fields still occur in the layout while the mesh's own buffers are
    // not written out.
    dynamic_array<uint8_t>& indexBuffer = raw ? shared.indexBuffer : emptyIndexBuffer;
    dynamic_array<BoneInfluence>& skin = raw ? shared.skin : emptySkin;
    VertexData& vertexData = raw ? shared.vertexData : emptyVertexData;

    // Data for the other byte order is written swapped and swapped back after.
    const bool swapForWrite = kWritingData && swapBytes && raw;
    if (swapForWrite)
    {
        SwapIndexBytes();
        shared.vertexData.ByteSwapData();
    }

    bool perChannelArrays = false;
    // Stored version 5 takes the per-channel path and version 6 takes m_VertexData; transfers that
    // cannot see a stored version keep false.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        perChannelArrays = transfer.IsStoredVersionAtMost(kLastPerChannelArrayVersion);

    transfer.Transfer(indexBuffer, "m_IndexBuffer");
    transfer.Align();
    // The buffer travels as single bytes, so the transfer cannot know that it holds 16-bit
    // indices; the swap has to be done here.
    if (kReading && swapBytes)
        SwapIndexBytes();
    transfer.Transfer(skin, "m_Skin");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (perChannelArrays)
        {
            PerChannelVertexArrays arrays;
            // The arrays are read even for a compressed mesh, but they are applied only when the
            // raw fields hold the geometry.
            arrays.Read(transfer);
            if (raw)
                ApplyPerChannelArrays(arrays);
        }
    }
    if (!perChannelArrays)
    {
        transfer.Transfer(vertexData, "m_VertexData");
        if (kReading && swapBytes)
            vertexData.ByteSwapData();
    }
    transfer.Align();

    // Undoes the swap made before the write, under the same condition. Leaving it out would keep
    // the live mesh in the wrong byte order.
    if (swapForWrite)
    {
        SwapIndexBytes();
        shared.vertexData.ByteSwapData();
    }

    CompressedMesh compressed;
    // Encode must precede the transfer and Decode must follow it. Decode is skipped when the field
    // was absent, since there would be nothing to unpack.
    if (kWritingData && !raw)
        compressed.Encode(*this, GetMeshCompressionSettings(m_MeshCompression));
    const bool storedCompressed = TransferCompressedMesh(transfer, compressed);
    if (kReading && !raw && storedCompressed)
        compressed.Decode(*this);

    // Done after Decode, so that colours are converted whether they came from the raw fields or
    // the compressed form. A mesh that did not start in device order stays in stored order.
    if (colorsInDeviceOrder)
    {
        ApplyDeviceColorOrder(true);
        m_State |= kColorsInDeviceOrder;
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

    // Baked collision data becomes physics objects; it is never written back.
    dynamic_array<uint8_t> bakedConvex(MemoryLabel::TempAlloc);
    dynamic_array<uint8_t> bakedTriangles(MemoryLabel::TempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh");
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh");
    transfer.Align();
    // Both calls need every field in place. Validation in particular must follow Decode, because
    // it checks the final index and vertex data.
    if constexpr (kReading)
    {
        CreateBakedCollisionMeshes(bakedConvex, bakedTriangles);
        ValidateLoadedData();
    }
}

// Builds a channel mask from the arrays that hold data and makes the vertex layout match it before
// copying. For example, positions and a first UV set give a mask with just the vertex and
// TexCoord0 bits.
void Mesh::ApplyPerChannelArrays(const PerChannelVertexArrays& arrays)
{
    uint32_t channels = 0;
    if (!arrays.vertices.empty())
        channels |= 1u << kShaderChannelVertex;
    if (!arrays.normals.empty())
        channels |= 1u << kShaderChannelNormal;
    if (!arrays.tangents.empty())
        channels |= 1u << kShaderChannelTangent;
    if (!arrays.uv.empty())
        channels |= 1u << kShaderChannelTexCoord0;
    if (!arrays.uv1.empty())
        channels |= 1u << kShaderChannelTexCoord1;
    if (!arrays.colors.empty())
        channels |= 1u << kShaderChannelColor;
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(arrays.vertices.size(), kMaxVertexCount));
    // Resizing is needed only when the count or the set of channels differs. The current stream
    // layout is fetched first so that the resize can keep using it.
    if (count != GetVertexCount() || channels != GetChannelMask())
    {
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        ResizeVertices(count, channels, channels, kDefaultChannelFormats, streams);
    }

    const VertexData& data = m_SharedData->vertexData;
    CopyIntoChannel(arrays.vertices, count, data.MakeStrideIterator(kShaderChannelVertex));
    CopyIntoChannel(arrays.normals, count, data.MakeStrideIterator(kShaderChannelNormal));
    CopyIntoChannel(arrays.tangents, count, data.MakeStrideIterator(kShaderChannelTangent));
    CopyIntoChannel(arrays.uv, count, data.MakeStrideIterator(kShaderChannelTexCoord0));
    CopyIntoChannel(arrays.uv1, count, data.MakeStrideIterator(kShaderChannelTexCoord1));
    CopyIntoChannel(arrays.colors, count, data.MakeStrideIterator(kShaderChannelColor));
}

// Replaces a collision object only when bytes for it were stored; an empty array leaves the
// present one alone. The old object is released before its pointer is overwritten. Without a
// physics module the bytes are dropped.
void Mesh::CreateBakedCollisionMeshes(const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles)
{
    IPhysics* const physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if (!convex.empty())
    {
        if (m_CollisionData.m_ConvexMesh != nullptr)
            physics->ReleaseConvexMesh(m_CollisionData.m_ConvexMesh);
        m_CollisionData.m_ConvexMesh =
            physics->CreateMeshFromCookedData(true, convex.data(), static_cast<int32_t>(convex.size()));
    }
    if (!triangles.empty())
    {
        if (m_CollisionData.m_TriangleMesh != nullptr)
            physics->ReleaseTriangleMesh(m_CollisionData.m_TriangleMesh);
        m_CollisionData.m_TriangleMesh =
            physics->CreateMeshFromCookedData(false, triangles.data(), static_cast<int32_t>(triangles.size()));
    }
}

// Returns the first problem found as a fixed text, or null when every check passes. Later checks
// rely on earlier ones, so the order matters.
const char* Mesh::FindCorruptLoadedData() const
{
    const SharedMeshData& shared = *m_SharedData;
    const uint32_t vertexCount = GetVertexCount();
    const uint32_t indexCount = shared.GetIndexCount();
    const uint16_t* const indices = shared.GetIndices();
    if (vertexCount > kMaxVertexCount)
        return "the vertex count passes what 16-bit indices address";
    for (const SubMesh& subMesh : shared.subMeshes)
    {
        // Offsets are in bytes and indices take two, so an odd offset is refused. The start is
        // compared before the subtraction, which therefore cannot wrap below zero. With 12 indices
        // and firstByte 12 the range starts at index 6: a count of 6 passes and 7 fails.
        if (subMesh.firstByte % 2 != 0 || subMesh.firstByte / 2 > indexCount ||
            subMesh.indexCount > indexCount - subMesh.firstByte / 2)
            return "a sub-mesh's index range lies outside the index buffer";
        if (subMesh.firstVertex > vertexCount || subMesh.vertexCount > vertexCount - subMesh.firstVertex)
            return "a sub-mesh's vertex range lies outside the vertices";
        // The cast turns a negative value into a large one, so a single comparison rejects both
        // ends.
        if (static_cast<uint32_t>(subMesh.topology) > kPrimitivePoints)
            return "a sub-mesh has an unknown topology";
        // The pointer is formed only after the range has been checked. Indices are compared with
        // the vertex count of the whole mesh, not with the sub-mesh's own vertex range.
        const uint16_t* const first = indices + subMesh.firstByte / 2;
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            if (first[i] >= vertexCount)
                return "an index lies outside the vertices";
        }
    }
    if (!shared.skin.empty() && shared.skin.size() != vertexCount)
        return "the bone weights do not match the vertices";

    const BlendShapeData& shapes = m_Shapes;
    for (const BlendShapeVertex& vertex : shapes.vertices)
    {
        if (vertex.index >= vertexCount)
            return "a blend-shape vertex index lies outside the vertices";
    }
    const uint32_t shapeVertexCount = static_cast<uint32_t>(shapes.vertices.size());
    for (const MeshBlendShape& shape : shapes.shapes)
    {
        if (shape.firstVertex > shapeVertexCount || shape.vertexCount > shapeVertexCount - shape.firstVertex)
            return "a blend shape's vertex range lies outside the blend-shape vertices";
    }
    // A frame needs both a shape and a full weight, so the shorter array sets the limit. The sum
    // below is made in 64 bits because two large 32-bit values could overflow.
    const int64_t frameCount = static_cast<int64_t>(std::min(shapes.shapes.size(), shapes.fullWeights.size()));
    for (const MeshBlendShapeChannel& channel : shapes.channels)
    {
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            int64_t(channel.frameIndex) + channel.frameCount > frameCount)
            return "a blend-shape channel's frames lie outside the blend shapes";
    }
    return nullptr;
}

void Mesh::ValidateLoadedData()
{
    const char* const fault = FindCorruptLoadedData();
    if (fault == nullptr)
        return;
    char message[512];
    std::snprintf(message, sizeof(message), "Mesh '%s' has corrupt data (%s); it is left empty.", GetName(), fault);
    ErrorStringObject(message, GetInstanceID());

    // Everything that refers to vertices or indices is cleared together, so no array is left
    // pointing into data that is gone. One default sub-mesh remains, and the dirty bits mark both
    // buffers as changed.
    SharedMeshData& shared = *m_SharedData;
    VertexData empty;
    shared.vertexData.Swap(empty);
    shared.indexBuffer.clear_dealloc();
    shared.subMeshes.clear_dealloc();
    shared.subMeshes.push_back(SubMesh{});
    shared.bindPoses.clear_dealloc();
    shared.skin.clear_dealloc();
    shared.ClearDerivedSkinData();
    m_Shapes.Clear();
    m_BoneNameHashes.clear_dealloc();
    ClearSkinCaches();
    m_State |= kVerticesDirty | kIndicesDirty;
}

IMPLEMENT_OBJECT_TRANSFERS(Mesh, "Mesh", kMeshVersion)
