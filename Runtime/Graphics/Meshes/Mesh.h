#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/MeshCollision/MeshCollisionData.h"
#include "Runtime/Objects/Names/NamedObject.h"

class HandleAllocator;
struct ColorRGBA32;
struct ColorRGBAf;
struct MessageDefinition;
struct Vector4f;

// The geometry asset (class 43): vertex data in channels and streams, 16-bit
// indices in sub-meshes, blend shapes, bind poses and bone weights, bounds
// and collision meshes. Vertex, index, sub-mesh and skin data live in a
// shared record that render-thread commands and jobs hold while they use it;
// every write copies the record first when anybody else holds it. The device
// buffers live in a second shared record filled by UploadMeshData.
class Mesh : public NamedObject, public DrawableMesh
{
public:
    static constexpr int32_t kClassID = 43;
    // 16-bit indices address at most this many vertices.
    static constexpr uint32_t kMaxVertexCount = 65535;

    enum StateBits : uint8_t
    {
        kVerticesDirty = 1 << 0,
        kIndicesDirty = 1 << 1,
        // Passed to every buffer update as its usage and mode.
        kDynamicBufferUsage = 1 << 2,
        kStreamBufferMode = 1 << 3,
        kColorsInDeviceOrder = 1 << 4,
    };

    explicit Mesh(MemoryLabel label);
    ~Mesh() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void PostLoadSetupThreaded() override;
    bool ExtraQuery() const override { return true; }
    int GetClassIDVirtual() const override { return kClassID; }
    // Raw or compressed by m_MeshCompression; older stored forms are converted.
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // The mesh handle table's and the vertex format manager's life.
    static void InitializeClass();
    static void CleanupClass();

    // Converts channels for the device, uploads, and drops the processor
    // copies of a mesh scripts may not read (unless kept for skinning or asked
    // to keep them).
    void UploadAndReleaseCPUData(bool markNoLongerReadable);

    // --- Shared records

    // One more reference, released with the VertexData label.
    SharedMeshData* AcquireSharedMeshData() override;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData();
    void UnshareMeshData();
    void UnshareMeshRenderingData();
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    // The record after a copy-on-write, for code rebuilding the whole mesh.
    SharedMeshData& GetWritableSharedMeshData()
    {
        UnshareMeshData();
        return *m_SharedData;
    }
    const SharedMeshRenderingData& GetRenderingData() const { return *m_RenderingData; }

    // --- Queries

    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(const bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(const bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(const bool keep) { m_KeepIndices = keep; }
    uint8_t GetState() const { return m_State; }
    // 0 stores raw vertex data; 1-3 the compressed form at that level.
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(const uint8_t level) { m_MeshCompression = level; }
    void SetStateBits(const uint8_t bits) { m_State |= bits; }
    uint32_t GetSubMeshCount() const override { return static_cast<uint32_t>(m_SharedData->subMeshes.size()); }
    const SubMesh& GetSubMeshRecord(const uint32_t index) const { return m_SharedData->subMeshes[index]; }
    // Null for an empty index buffer or a sub-mesh starting past it.
    const uint16_t* GetSubMeshIndexData(uint32_t subMesh) const;
    int32_t GetPrimitiveCount() const;
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }
    void GetVertexDataInfo(VertexBufferData& out) const;
    uint32_t GetChannelMask() const { return m_SharedData->vertexData.GetChannelMask(); }
    // {null, 0} unless the channel has the format and at least the dimension.
    StrideIterator GetStrideIterator(int channel, uint8_t format, uint8_t minDimension) const;
    StrideIterator GetStrideIteratorEnd(int channel, uint8_t format, uint8_t minDimension) const;
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }
    uint32_t GetMeshHandle() const { return m_MeshHandle; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(const int32_t flags) { m_MeshUsageFlags = flags; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }

    // --- Skin

    // Kind 4: the BoneInfluence records; 2: the two-bone records; 1: the bone
    // index of each vertex; null for an empty skin or another kind.
    const void* GetSkinData(int kind);
    // True when every bone index lies below boneCount; the largest index is
    // cached until the skin caches are cleared.
    bool VerifyBoneIndices(int32_t boneCount);
    // Replaces the skin (one record per vertex, or none).
    void SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    uint32_t GetBindPoseCount() const { return static_cast<uint32_t>(m_SharedData->bindPoses.size()); }
    const Matrix4x4f* GetBindPoses() const { return m_SharedData->bindPoses.data(); }
    bool HasBoneWeights() const { return !m_SharedData->skin.empty(); }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, const uint32_t count)
    {
        m_BoneNameHashes.assign(hashes, hashes + count);
    }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(const uint32_t hash) { m_RootBoneNameHash = hash; }
    void ClearSkinCaches();

    // --- Collision meshes (through the physics module)

    void* GetSharedTriangleMesh() { return m_CollisionData.GetTriangleMesh(this); }
    void* GetSharedConvexMesh() { return m_CollisionData.GetConvexMesh(this); }
    const MeshCollisionData& GetCollisionData() const { return m_CollisionData; }

    // --- Core updates

    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const ChannelFormat* formats,
                        const uint32_t streams[kMaxVertexStreams]);
    void ResizeVertices(uint32_t count, uint32_t channels);
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const ChannelFormat* formats);
    // Split streams for skinned and blend-shaped meshes, else the current streams.
    void GetStreamsLayout(uint32_t out[kMaxVertexStreams]) const;
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void NotifyUsers(const MessageDefinition& message);
    void AddUser(ListNode<Object>& node) { m_Users.push_back(node); }
    IntermediateUserList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ComputeBounds();
    void RecalculateBounds();
    void ComputeSubMeshVertexRange(uint32_t subMesh);
    void ComputeSubMeshBounds(uint32_t subMesh);
    void ConvertChannelsForDevice();
    void ApplyDeviceColorOrder(bool convert);
    void RestoreColorOrder(bool convert);
    void SwapIndexBytes();

    // --- Device buffers

    void UploadMeshData();
    // The streams, declaration and index buffer of a draw of the channels
    // (with the additional mesh's streams after the mesh's); false when the
    // record holds no buffer, or (logged) when more than four streams would
    // be needed.
    bool GetMeshBuffers(MeshBuffers& out, uint32_t channels, Mesh* additionalStreams);
    bool GetMeshBuffers(MeshBuffers& out, uint32_t channels, DrawableMesh* additionalStreams) override;
    // A copy of the sub-mesh, reading the built triangle list for a strip
    // (convertStrips) or for quads (not convertStrips).
    SubMesh GetSubMeshForDrawing(uint32_t subMesh, bool convertStrips) const;
    GfxBuffer* GetSkinBuffer(int kind);
    void DeleteSkinBuffers();

    // --- The device's view (DrawableMesh)

    SubMeshDescription GetSubMesh(uint32_t index) const override;
    uint32_t GetVertexCount() const override { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetIndexCount() const override { return m_SharedData->GetIndexCount(); }
    const VertexBufferData* GetVertexBufferData() const override;
    const uint16_t* GetIndexData() const override;

    // --- Editing

    // Failures log the fixed message and leave the mesh unchanged.
    void GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh) const;
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArrayFloat(ColorRGBAf* out) const;
    void ExtractUVArray(int set, float* out, int dimension) const;
    // Every vertex's value of the channel as dimension (1-4) tightly packed
    // floats, converted from the stored format; nothing for an absent channel.
    void ExtractChannelArray(int channel, float* out, int dimension) const;
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetUV(int set, const float* values, int dimension, uint32_t count);
    void SetUV(const int set, const float* values, const uint32_t count) { SetUV(set, values, 2, count); }
    // flags 1: the indices are 16-bit, otherwise 32-bit.
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology, uint32_t flags);
    bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology)
    {
        return SetIndices(indices, count, subMesh, topology, 0);
    }
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    void Clear(bool keepVertexLayout);
    void RemoveVertexChannel(int channel);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

private:
    struct PerChannelVertexArrays;

    template <class TransferFunction>
    void TransferMeshFields(TransferFunction& transfer);
    void ApplyPerChannelArrays(const PerChannelVertexArrays& arrays);
    void CreateBakedCollisionMeshes(const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles);
    // A description of the first loaded range or index that points outside
    // the data, or null.
    const char* FindCorruptLoadedData() const;
    // Logs a corrupt mesh by name and leaves it empty.
    void ValidateLoadedData();
    template <class Color, class FromBytes>
    void ExtractColors(Color* out, ChannelFormat packed, FromBytes fromBytes) const;
    void SetIndicesData(const void* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology,
                        uint32_t flags);
    // Adds the channel, or re-formats it, with the given format.
    void FormatChannel(int channel, ChannelFormat format);
    bool SetVectorChannel(int channel, const char* name, const void* values, uint32_t count, ChannelFormat format);
    void NotifyBoundsChanged();
    void ConvertStripsAndQuads(dynamic_array<uint16_t>& indices);

    SharedMeshData* m_SharedData;
    SharedMeshRenderingData* m_RenderingData;
    uint8_t m_MeshCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint8_t m_State;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<uint8_t> m_DerivedCache;
    uint32_t m_RootBoneNameHash;
    // -1 not computed, -2 a negative index exists, else the largest index.
    int32_t m_BoneIndexBound;
    // Device copies of the skin of kinds 4, 2 and 1.
    GfxBuffer* m_SkinBuffers[3];
    MeshCollisionData m_CollisionData;
    int32_t m_MeshUsageFlags;
    uint32_t m_MeshHandle;
    List<Object> m_Users;
    IntermediateUserList m_IntermediateRenderers;
    mutable VertexBufferData m_VertexBufferView;
};

// The process-wide allocator of mesh handles (render nodes copy them).
HandleAllocator& GetMeshHandleTable();

// The device's description of a sub-mesh record.
SubMeshDescription DescribeSubMesh(const SubMesh& record);
// The device's description of processor-side vertex data.
void DescribeVertexData(const VertexData& data, VertexBufferData& out);

// A mesh's two shared records as a render node holds them.
struct SharedMeshStreams
{
    const SharedMeshData* data;
    const SharedMeshRenderingData* renderingData;
};

// The draw record of a mesh's uploaded buffers for the channels a pass reads:
// its streams, then the additional mesh's (when given), then default streams
// for channels neither supplies; stream0Override replaces stream 0's buffer.
// False (and empty) without uploaded vertex data or past four streams.
bool GetSharedMeshBuffers(MeshBuffers& out, uint32_t channels, const SharedMeshStreams& mesh,
                          const SharedMeshStreams& additional, GfxBuffer* stream0Override);
