#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Objects/Strings/ConstantString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class GfxBuffer;
class MeshVertexFormat;

// One range of a mesh's 16-bit index buffer with its topology. The
// triangle-list range is where the upload placed the triangles it built from
// a strip or quad sub-mesh, behind the stored indices.
struct SubMesh
{
    GfxPrimitiveType topology;
    uint32_t firstByte;
    uint32_t indexCount;
    uint32_t reserved0;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t reserved1;
    uint32_t triangleListFirstByte;
    uint32_t triangleListIndexCount;
    AABB localAABB;

    DECLARE_SERIALIZE(SubMesh)
};

// The two heaviest bones of a vertex, weights renormalised to sum to 1.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

// Deltas one blend-shape frame adds to vertex `index`.
struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index;

    DECLARE_SERIALIZE(BlendShapeVertex)
};

// One frame: a range of BlendShapeData::vertices.
struct MeshBlendShape
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    bool hasNormals;
    bool hasTangents;

    DECLARE_SERIALIZE(MeshBlendShape)
};

// A named channel of frames: fullWeights[frameIndex .. frameIndex + frameCount - 1]
// give the weight at which each frame applies in full, ascending.
struct MeshBlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash;
    int32_t frameIndex;
    int32_t frameCount;

    DECLARE_SERIALIZE(MeshBlendShapeChannel)
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{MemoryLabel::DynamicArray};
    dynamic_array<MeshBlendShape> shapes{MemoryLabel::DynamicArray};
    std::vector<MeshBlendShapeChannel, STLLabelAllocator<MeshBlendShapeChannel, MemoryLabel::DynamicArray>> channels;
    dynamic_array<float> fullWeights{MemoryLabel::DynamicArray};

    void Clear();

    DECLARE_SERIALIZE(BlendShapeData)
};

// The vertex, index, sub-mesh and skin data of a mesh, shared by reference
// with the render thread and the jobs of a frame. The mesh copies the record
// before changing it whenever another holder exists, so a holder's view never
// changes.
struct SharedMeshData : public ThreadSharedObject
{
    SharedMeshData();
    // Copies every field; each array keeps its source's label.
    explicit SharedMeshData(const SharedMeshData& other);
    SharedMeshData& operator=(const SharedMeshData&) = delete;
    ~SharedMeshData() override = default;

    uint32_t GetIndexCount() const { return static_cast<uint32_t>(indexBuffer.size() / 2); }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(indexBuffer.data()); }
    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(indexBuffer.data()); }
    void ClearDerivedSkinData();

    VertexData vertexData;
    // 16-bit indices, two bytes each in native order.
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPoses;
    dynamic_array<BoneInfluence> skin;
    // Derived from skin on first request.
    dynamic_array<BoneInfluence2> skin2;
    dynamic_array<int32_t> skin1;
};

// A device buffer owned by every rendering-data record that names it; the
// last release deletes it through the device.
class SharedGfxBuffer : public ThreadSharedObject
{
public:
    explicit SharedGfxBuffer(GfxBuffer* buffer) : m_Buffer(buffer) {}
    ~SharedGfxBuffer() override;
    GfxBuffer* Get() const { return m_Buffer; }

private:
    GfxBuffer* m_Buffer;
};

// The device copies of a mesh: its index buffer, up to four vertex-stream
// buffers with their strides (a null buffer ends the used streams) and the
// layout's vertex format. Shared with render nodes like SharedMeshData. Two
// records may name the same buffers after a copy-on-write; each buffer is
// reference counted, so it is deleted once, by its last record.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    struct Stream
    {
        GfxBuffer* buffer;
        uint32_t stride;
    };

    SharedMeshRenderingData();
    // A record naming the same buffers (each gains a reference) and format.
    explicit SharedMeshRenderingData(const SharedMeshRenderingData& other);
    SharedMeshRenderingData& operator=(const SharedMeshRenderingData&) = delete;
    ~SharedMeshRenderingData() override;

    void CreateIndexBuffer();
    void ReleaseIndexBuffer();
    // Creates the stream's vertex buffer when it has none.
    void CreateVertexBuffer(int stream);
    void ReleaseVertexBuffer(int stream);
    // Both kinds of buffers, and the format becomes null.
    void ReleaseBuffers();

    GfxBuffer* indexBuffer;
    Stream streams[kMaxVertexStreams];
    MeshVertexFormat* vertexFormat;

private:
    SharedGfxBuffer* m_IndexOwner;
    SharedGfxBuffer* m_StreamOwners[kMaxVertexStreams];
};

// A renderer that draws a mesh for one frame without a component, told when
// the mesh's bounds change or the mesh goes away.
class IntermediateRendererLink
{
public:
    IntermediateRendererLink() : m_Node(this) {}
    IntermediateRendererLink(const IntermediateRendererLink&) = delete;
    IntermediateRendererLink& operator=(const IntermediateRendererLink&) = delete;

    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;
    ListNode<IntermediateRendererLink>& GetNode() { return m_Node; }

protected:
    ~IntermediateRendererLink() = default;

private:
    ListNode<IntermediateRendererLink> m_Node;
};

class IntermediateUserList
{
public:
    void Add(IntermediateRendererLink& link) { m_List.push_back(link.GetNode()); }
    void NotifyBoundsChanged();
    // Every renderer's asset-deleted call, then every node unlinked.
    void NotifyDeletedAndClear();
    bool IsEmpty() const { return m_List.empty(); }

private:
    List<IntermediateRendererLink> m_List;
};
