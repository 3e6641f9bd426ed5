/*
 * Keeps a mesh's processor-side data and its device-side record in two reference-counted objects,
 * and carries changes from the first to the second. Edits call UnshareMeshData before writing, so
 * that others holding the old record are not disturbed, and SetChannelsDirty then marks the
 * upload, drops derived data and tells the users. PostLoadSetup leads into
 * UploadAndReleaseCPUData, which adapts channel formats to the device, uploads what is dirty and
 * may free the processor copy. Queries read the shared data directly and answer null or empty
 * where that copy is gone. PrepareForDelete gives both records up, after which only destruction
 * may follow.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"

namespace
{
// Created by InitializeClass or by the first GetMeshHandleTable call, and freed by CleanupClass.
HandleAllocator* gMeshHandleTable = nullptr;

// Tracks emptiness with a flag, so a mesh without usable points gets a zero box at the origin
// rather than an inverted one.
struct MeshBoundsBuilder
{
    Vector3f min{0.0f, 0.0f, 0.0f};
    Vector3f max{0.0f, 0.0f, 0.0f};
    bool empty = true;

    void Add(const Vector3f& point)
    {
        // The first point replaces the zero start values; merging with them would pull the origin
        // into the box. Points at x 5 and 7 must give 5 to 7, not 0 to 7.
        if (empty)
        {
            min = max = point;
            empty = false;
            return;
        }
        min = Vector3f(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
        max = Vector3f(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
    }

    AABB Get() const
    {
        if (empty)
            return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        // The box is built from its centre and half size: 5 to 7 becomes centre 6, extent 1.
        return AABB((max + min) * 0.5f, (max - min) * 0.5f);
    }
};

// Copying bytes works for whatever alignment the stream's offset and stride produce. The caller
// makes sure that the vertex exists.
Vector3f ReadPosition(const StrideIterator& positions, const uint32_t vertex)
{
    Vector3f point;
    std::memcpy(&point, positions.pointer + size_t(vertex) * positions.stride, sizeof(point));
    return point;
}
} // namespace

// --- Life

Mesh::Mesh(const MemoryLabel label)
    : NamedObject(label), m_SharedData(NewWithLabel<SharedMeshData>(MemoryLabel::VertexData)),
      m_RenderingData(NewWithLabel<SharedMeshRenderingData>(MemoryLabel::VertexData)), m_MeshCompression(0),
      m_IsReadable(true), m_KeepVertices(false), m_KeepIndices(false), m_State(kVerticesDirty | kIndicesDirty),
      m_LocalAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), m_BoneNameHashes(label),
      m_DerivedCache(label), m_RootBoneNameHash(0), m_BoneIndexBound(-1), m_SkinBuffers{nullptr, nullptr, nullptr},
      m_MeshUsageFlags(0), m_MeshHandle(0), m_VertexBufferView{}
{
    // A new mesh starts with one empty submesh, so submesh 0 can be asked for straight away.
    m_SharedData->subMeshes.push_back(SubMesh{});
}

// Both records are tested because PrepareForDelete may already have released them and left null.
Mesh::~Mesh()
{
    m_CollisionData.Release();
    DeleteSkinBuffers();
    if (m_SharedData != nullptr)
        m_SharedData->Release(MemoryLabel::VertexData);
    if (m_RenderingData != nullptr)
        m_RenderingData->Release(MemoryLabel::VertexData);
    m_Users.clear();
    m_IntermediateRenderers.NotifyDeletedAndClear();
}

void Mesh::RegisterClassInfo()
{
    // The base class has to be known before a class that names it as its parent is registered.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Mesh", sizeof(Mesh), &ProduceObject<Mesh>, false);
}

void Mesh::InitializeClass()
{
    if (gMeshHandleTable == nullptr)
        gMeshHandleTable = NewWithLabel<HandleAllocator>(MemoryLabel::Resource, MemoryLabel::Resource);
    InitializeMeshVertexFormatManager();
}

void Mesh::CleanupClass()
{
    CleanupMeshVertexFormatManager();
    if (gMeshHandleTable != nullptr)
        DeleteWithLabel(gMeshHandleTable, MemoryLabel::Resource);
    gMeshHandleTable = nullptr;
}

HandleAllocator& GetMeshHandleTable()
{
    if (gMeshHandleTable == nullptr)
        Mesh::InitializeClass();
    return *gMeshHandleTable;
}

void Mesh::PrepareForDelete()
{
    // Users hear of the deletion while the mesh still has its data; only then are they unlinked
    // and the data let go.
    NotifyUsers(kOnDidModifyMeshDelete);
    m_Users.clear();
    m_IntermediateRenderers.NotifyDeletedAndClear();
    m_CollisionData.Release();
    // Render nodes of the current frame may still hold the record: its last
    // release deletes the buffers then.
    if (m_RenderingData != nullptr && m_RenderingData->GetRefCount() == 1)
        m_RenderingData->ReleaseBuffers();
    DeleteSkinBuffers();
    m_State |= kVerticesDirty | kIndicesDirty;
    if (m_SharedData != nullptr)
        m_SharedData->Release(MemoryLabel::VertexData);
    if (m_RenderingData != nullptr)
        m_RenderingData->Release(MemoryLabel::VertexData);
    // Null tells the destructor that these references are already given back, so it does not
    // release them a second time.
    m_SharedData = nullptr;
    m_RenderingData = nullptr;
    // Handle 0 means that PostLoadSetup never allocated one, so there is nothing to free.
    if (m_MeshHandle != 0)
        GetMeshHandleTable().FreeIndex(m_MeshHandle);
    m_MeshHandle = 0;
}

void Mesh::PostLoadSetupThreaded()
{
    m_CollisionData.PrepareForUsage(this, m_MeshUsageFlags);
}

void Mesh::PostLoadSetup(const int mode)
{
    (void)mode;
    UploadAndReleaseCPUData(!m_IsReadable);
    // A repeated call keeps the handle, so whatever refers to the mesh by it stays correct.
    if (m_MeshHandle == 0)
        m_MeshHandle = GetMeshHandleTable().AllocateIndex();
}

// Readability can only be taken away here: passing false leaves the flag as it is.
void Mesh::UploadAndReleaseCPUData(const bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Has to come before the upload, so that the bytes sent are already in formats the device can
    // read.
    ConvertChannelsForDevice();
    if ((m_State & (kVerticesDirty | kIndicesDirty)) != 0)
        UploadMeshData();
    // A mesh with skin data keeps its processor copy even when it is not readable.
    if (m_IsReadable || !m_SharedData->skin.empty())
        return;
    // Another holder may still be reading the shared record, so the arrays are freed only in a
    // record this mesh owns alone.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->vertexData.Deallocate();
    if (!m_KeepIndices)
        m_SharedData->indexBuffer.clear_dealloc();
}

// --- Shared records

SharedMeshData* Mesh::AcquireSharedMeshData()
{
    // The caller owns this reference and has to release it. While it is held the count is above 1,
    // so edits that go through UnshareMeshData work on a copy and leave the caller's record alone.
    m_SharedData->Retain();
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return m_SharedData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData()
{
    m_RenderingData->Retain();
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return m_RenderingData;
}

// Copies the record on the first write when someone else holds it, and does nothing when the mesh
// is the sole owner. Since m_SharedData may be replaced, pointers and references into it must be
// taken after this call.
void Mesh::UnshareMeshData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* const copy = NewWithLabel<SharedMeshData>(MemoryLabel::VertexData, *m_SharedData);
    m_SharedData->Release(MemoryLabel::VertexData);
    m_SharedData = copy;
}

// --- Queries

const uint16_t* Mesh::GetSubMeshIndexData(const uint32_t subMesh) const
{
    // Only the start of the submesh is checked against the buffer, not its length. Callers that
    // walk the indices limit the count themselves, as ComputeSubMeshBounds does.
    const SharedMeshData& data = *m_SharedData;
    if (data.indexBuffer.empty() || subMesh >= data.subMeshes.size() ||
        data.subMeshes[subMesh].firstByte >= data.indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(data.indexBuffer.data() + data.subMeshes[subMesh].firstByte);
}

int32_t Mesh::GetPrimitiveCount() const
{
    int32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
    {
        const int32_t count = static_cast<int32_t>(subMesh.indexCount);
        switch (subMesh.topology)
        {
        case kPrimitiveTriangles:
            total += count / 3;
            break;
        case kPrimitiveTriangleStrip:
            // Each index after the first two closes one more triangle: 5 indices give 3.
            total += count - 2;
            break;
        case kPrimitiveQuads:
            // Quads count as the two triangles each is split into: 8 indices give 4.
            total += (count / 4) * 2;
            break;
        case kPrimitiveLines:
            total += count / 2;
            break;
        case kPrimitiveLineStrip:
            total += count - 1;
            break;
        case kPrimitivePoints:
            total += count;
            break;
        default:
            break;
        }
    }
    return total;
}

// The data pointer is borrowed, so the description holds only until the vertex data is resized or
// freed.
void DescribeVertexData(const VertexData& data, VertexBufferData& out)
{
    out.channels = data.GetChannelLayout();
    std::memcpy(out.streams, data.GetStreams(), sizeof(out.streams));
    out.data = data.GetData();
    out.dataSize = data.GetDataSize();
    out.vertexCount = data.GetVertexCount();
}

void Mesh::GetVertexDataInfo(VertexBufferData& out) const
{
    DescribeVertexData(m_SharedData->vertexData, out);
}

StrideIterator Mesh::GetStrideIterator(const int channel, const uint8_t format, const uint8_t minDimension) const
{
    const VertexData& data = m_SharedData->vertexData;
    if (channel < 0 || channel >= kShaderChannelCount)
        return {nullptr, 0};
    const ChannelInfo& info = data.GetChannel(channel);
    // A format mismatch is not converted; the caller gets a null pointer and has to test for it.
    // Dimension 0 marks an absent channel and is tested separately because minDimension may itself
    // be 0.
    if (info.format != format || info.dimension < minDimension || info.dimension == 0)
        return {nullptr, 0};
    const StrideIterator iterator = data.MakeStrideIterator(channel);
    return iterator.pointer != nullptr ? iterator : StrideIterator{nullptr, 0};
}

StrideIterator Mesh::GetStrideIteratorEnd(const int channel, const uint8_t format, const uint8_t minDimension) const
{
    StrideIterator iterator = GetStrideIterator(channel, format, minDimension);
    // Points one past the last vertex: 100 vertices of stride 32 lie 3200 bytes behind the start.
    // A missing channel stays null here as well, so a loop from start to end runs zero times.
    if (iterator.pointer != nullptr)
        iterator.pointer += size_t(GetVertexCount()) * iterator.stride;
    return iterator;
}

// --- Skin

const void* Mesh::GetSkinData(const int kind)
{
    // The kind is the number of bones per vertex. The 4-bone form is the stored one; the 2-bone
    // and 1-bone forms are built on first request and kept in the shared record until
    // ClearSkinCaches drops them.
    SharedMeshData& data = *m_SharedData;
    if (data.skin.empty())
        return nullptr;
    switch (kind)
    {
    case 4:
        return data.skin.data();
    case 2:
        if (data.skin2.empty())
        {
            data.skin2.resize_uninitialized(data.skin.size());
            for (size_t i = 0; i < data.skin.size(); ++i)
            {
                const BoneInfluence& source = data.skin[i];
                BoneInfluence2& pair = data.skin2[i];
                // The first two influences are taken as stored and rescaled to sum to 1: weights
                // 0.6 and 0.2 become 0.75 and 0.25.
                const float sum = source.weight[0] + source.weight[1];
                // A pair without weight keeps its first bone rather than
                // dividing by zero into NaN positions.
                pair.weight[0] = sum != 0.0f ? source.weight[0] / sum : 1.0f;
                pair.weight[1] = sum != 0.0f ? source.weight[1] / sum : 0.0f;
                pair.boneIndex[0] = source.boneIndex[0];
                pair.boneIndex[1] = source.boneIndex[1];
            }
        }
        return data.skin2.data();
    case 1:
        if (data.skin1.empty())
        {
            data.skin1.resize_uninitialized(data.skin.size());
            for (size_t i = 0; i < data.skin.size(); ++i)
                data.skin1[i] = data.skin[i].boneIndex[0];
        }
        return data.skin1.data();
    default:
        return nullptr;
    }
}

// The scan result is cached in m_BoneIndexBound: -1 is not scanned yet, -2 means a negative index
// was found, and other values are the largest index. A largest index of 31 passes with 32 bones
// and fails with 31.
bool Mesh::VerifyBoneIndices(const int32_t boneCount)
{
    if (m_BoneIndexBound == -2)
        return false;
    if (m_BoneIndexBound >= 0)
        return m_BoneIndexBound < boneCount;
    // Storing the failure first means that the early return inside the loop leaves it cached.
    m_BoneIndexBound = -2;
    int32_t largest = 0;
    for (const BoneInfluence& influence : m_SharedData->skin)
    {
        for (const int32_t index : influence.boneIndex)
        {
            if (index < 0)
                return false;
            largest = std::max(largest, index);
        }
    }
    m_BoneIndexBound = largest;
    return largest < boneCount;
}

void Mesh::SetBoneWeights(const BoneInfluence* weights, const uint32_t count)
{
    UnshareMeshData();
    // A null pointer clears the skin whatever the count says.
    m_SharedData->skin.assign(weights, weights + (weights != nullptr ? count : 0));
    ClearSkinCaches();
    SetChannelsDirty(GetChannelMask(), false);
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, const uint32_t count)
{
    UnshareMeshData();
    m_SharedData->bindPoses.assign(poses, poses + (poses != nullptr ? count : 0));
}

void Mesh::ClearSkinCaches()
{
    m_DerivedCache.clear_dealloc();
    // Unsharing copies the whole record, so it is done only when there are derived arrays to drop.
    if (m_SharedData != nullptr && (!m_SharedData->skin2.empty() || !m_SharedData->skin1.empty()))
    {
        UnshareMeshData();
        m_SharedData->ClearDerivedSkinData();
    }
    // Makes the next VerifyBoneIndices scan the influences again.
    m_BoneIndexBound = -1;
    DeleteSkinBuffers();
}

// --- Core updates

void Mesh::ResizeVertices(const uint32_t count, const uint32_t channels, const uint32_t formatChannels,
                          const ChannelFormat* formats, const uint32_t streams[kMaxVertexStreams])
{
    const uint32_t present = GetChannelMask();
    // A channel in formatChannels forces the rebuild even if count and channel set stay the same,
    // because its format may differ.
    if (count == GetVertexCount() && formatChannels == 0 && channels == present)
        return;
    UnshareMeshData();
    const uint32_t colorBit = 1u << kShaderChannelColor;
    if ((formatChannels & present & colorBit) != 0 && formats[kShaderChannelColor].format != kChannelFormatColor)
        RestoreColorOrder(true);
    // Channels to add or reformat come first, channels to drop second. With present 011 and wanted
    // 101, 100 is added and 010 removed.
    m_SharedData->vertexData.Resize(count, formatChannels | (channels & ~present), present & ~channels, streams,
                                    formats);
    // The skin holds one influence per vertex, so it follows the count; new vertices get a default
    // influence.
    if (!m_SharedData->skin.empty())
        m_SharedData->skin.resize_initialized(count, BoneInfluence{});
    m_State |= kVerticesDirty;
}

void Mesh::ResizeVertices(const uint32_t count, const uint32_t channels)
{
    ResizeVertices(count, channels, 0, kDefaultChannelFormats);
}

void Mesh::ResizeVertices(const uint32_t count, const uint32_t channels, const uint32_t formatChannels,
                          const ChannelFormat* formats)
{
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(count, channels, formatChannels, formats, streams);
}

void Mesh::GetStreamsLayout(uint32_t out[kMaxVertexStreams]) const
{
    // Skinned meshes and meshes with blend shapes use the fixed split layout, whatever their
    // streams looked like before.
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
    {
        std::memcpy(out, kSplitStreamLayout, sizeof(kSplitStreamLayout));
        return;
    }
    m_SharedData->vertexData.GetStreamChannelMasks(out);
    // Stream 0 takes every channel the other three do not claim, including absent ones, so a
    // channel added later has a stream to go to.
    out[0] = kAllShaderChannels & ~(out[1] | out[2] | out[3]);
}

void Mesh::SetChannelsDirty(const uint32_t channels, const bool indicesChanged)
{
    if (channels != 0)
        m_State |= kVerticesDirty;
    if (indicesChanged)
        m_State |= kIndicesDirty;
    // Collision data and the derived cache depend on positions and indices, so a change of, say,
    // colours alone leaves them valid. Users are notified in either case.
    if ((channels & (1u << kShaderChannelVertex)) != 0 || indicesChanged)
    {
        m_CollisionData.MarkChanged();
        m_DerivedCache.clear_dealloc();
    }
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::NotifyUsers(const MessageDefinition& message)
{
    // Users that follow several meshes tell them apart by the pointer.
    MessageArgument argument{};
    argument.value.pointerValue = this;
    for (ListNode<Object>* node = m_Users.first(); node != nullptr && node != m_Users.end();)
    {
        // The next node is read before sending, because the receiver may unlink itself while it
        // handles the message.
        ListNode<Object>* const next = node->GetNext();
        Deroz::SendNativeMessageToObject(node->GetOwner(), message, argument);
        node = next;
    }
}

void Mesh::NotifyBoundsChanged()
{
    NotifyUsers(kOnDidModifyMeshBounds);
    m_IntermediateRenderers.NotifyBoundsChanged();
}

void Mesh::ComputeBounds()
{
    // The submesh records written at the end live in the shared data, so the mesh needs its own
    // copy before they change.
    UnshareMeshData();
    const VertexData& data = m_SharedData->vertexData;
    const uint32_t vertexCount = data.GetVertexCount();
    const StrideIterator positions = GetStrideIterator(kShaderChannelVertex, kChannelFormatFloat, 3);
    MeshBoundsBuilder bounds;
    if (positions.pointer != nullptr)
    {
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
            bounds.Add(ReadPosition(positions, vertex));
        // Records naming a vertex past the end (loaded data can hold them) add nothing.
        for (const BlendShapeVertex& delta : m_Shapes.vertices)
        {
            // Each record adds the base position moved by its full delta, so the box covers shapes
            // applied one at a time; several applied together can reach further.
            if (delta.index < vertexCount)
                bounds.Add(ReadPosition(positions, delta.index) + delta.vertex);
        }
    }
    m_LocalAABB = bounds.Get();
    for (uint32_t subMesh = 0; subMesh < GetSubMeshCount(); ++subMesh)
        ComputeSubMeshBounds(subMesh);
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    // ComputeBounds changes the boxes silently; this step tells the users and the renderers.
    NotifyBoundsChanged();
}

void Mesh::ComputeSubMeshVertexRange(const uint32_t subMesh)
{
    SubMesh& record = m_SharedData->subMeshes[subMesh];
    const uint16_t* const indices = GetSubMeshIndexData(subMesh);
    // Index bytes left from the submesh's start, halved into 16-bit indices; the count below is
    // limited to it so that the scan stays inside the buffer.
    const uint32_t available =
        indices != nullptr ? (static_cast<uint32_t>(m_SharedData->indexBuffer.size()) - record.firstByte) / 2 : 0;
    const uint32_t count = std::min(record.indexCount, available);
    if (count == 0)
    {
        record.firstVertex = 0;
        record.vertexCount = 0;
        return;
    }
    const auto [low, high] = std::minmax_element(indices, indices + count);
    record.firstVertex = *low;
    // Indices 7, 4 and 9 give first vertex 4 and count 6, unused vertices in between included. The
    // full range 0 to 65535 gives 65536, which needs the 32-bit type.
    record.vertexCount = uint32_t(*high) - *low + 1;
}

void Mesh::ComputeSubMeshBounds(const uint32_t subMesh)
{
    // The record is written in place, so the caller has to have unshared the data, as
    // ComputeBounds does.
    SubMesh& record = m_SharedData->subMeshes[subMesh];
    const uint16_t* const indices = GetSubMeshIndexData(subMesh);
    const StrideIterator positions = GetStrideIterator(kShaderChannelVertex, kChannelFormatFloat, 3);
    MeshBoundsBuilder bounds;
    if (indices != nullptr && positions.pointer != nullptr)
    {
        // Only the indices inside the buffer, naming existing vertices, count.
        const uint32_t available = (static_cast<uint32_t>(m_SharedData->indexBuffer.size()) - record.firstByte) / 2;
        const uint32_t count = std::min(record.indexCount, available);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (indices[i] < GetVertexCount())
                bounds.Add(ReadPosition(positions, indices[i]));
        }
    }
    record.localAABB = bounds.Get();
}

void Mesh::ConvertChannelsForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& data = m_SharedData->vertexData;
    ChannelFormat formats[kShaderChannelCount];
    data.GetChannelFormats(formats);
    uint32_t reformatted = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!data.HasChannel(channel))
            continue;
        const uint8_t format = formats[channel].format;
        // Half-float and byte channels stay packed where the device reads them and are widened to
        // float where it does not.
        if ((format == kChannelFormatFloat16 && !caps.hasHalfFloatVertex) ||
            (format == kChannelFormatByte && !caps.hasByteVertex))
        {
            formats[channel].format = kChannelFormatFloat;
            // As floats, normals are stored with three components, whatever the packed form had.
            if (channel == kShaderChannelNormal)
                formats[channel].dimension = 3;
            reformatted |= 1u << channel;
        }
    }
    if (reformatted != 0)
    {
        UnshareMeshData();
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        m_SharedData->vertexData.Resize(GetVertexCount(), reformatted, 0, streams, formats);
    }
    ApplyDeviceColorOrder(true);
}

void Mesh::ApplyDeviceColorOrder(const bool convert)
{
    const ChannelInfo& color = m_SharedData->vertexData.GetChannel(kShaderChannelColor);
    // Without packed colours there is no order to track, and a stale flag would mislead the
    // comparison below once such colours are added.
    if (color.format != kChannelFormatColor || color.dimension == 0)
    {
        m_State &= ~kColorsInDeviceOrder;
        return;
    }
    const bool deviceOrder = GetGraphicsCaps().vertexColorsSwizzled;
    if (deviceOrder == ((m_State & kColorsInDeviceOrder) != 0))
        return;
    // The device reads colours in the stored order here: the rewrite keeps
    // every value, only the flag follows the device.
    (void)convert;
    if (deviceOrder)
        m_State |= kColorsInDeviceOrder;
    else
        m_State &= ~kColorsInDeviceOrder;
}

void Mesh::RestoreColorOrder(const bool convert)
{
    (void)convert;
    m_State &= ~kColorsInDeviceOrder;
}

void Mesh::SwapIndexBytes()
{
    UnshareMeshData();
    // Taken after unsharing, which may have moved the mesh to another buffer.
    uint8_t* const bytes = m_SharedData->indexBuffer.data();
    // Writing the test as i + 1 avoids underflow on an empty buffer and leaves an odd last byte
    // alone: 5 bytes swap as 0-1 and 2-3.
    for (size_t i = 0; i + 1 < m_SharedData->indexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// --- The device's view

SubMeshDescription Mesh::GetSubMesh(const uint32_t index) const
{
    // The index has to be below the submesh count.
    return DescribeSubMesh(m_SharedData->subMeshes[index]);
}

SubMeshDescription DescribeSubMesh(const SubMesh& record)
{
    return SubMeshDescription{record.topology,
                              record.firstByte,
                              record.indexCount,
                              record.firstVertex,
                              record.vertexCount,
                              record.triangleListFirstByte,
                              record.triangleListIndexCount};
}

const VertexBufferData* Mesh::GetVertexBufferData() const
{
    if (m_SharedData->vertexData.GetData() == nullptr)
        return nullptr;
    // The view is a member refreshed on each call, so the returned pointer stays the same and a
    // later call overwrites what it shows.
    GetVertexDataInfo(m_VertexBufferView);
    return &m_VertexBufferView;
}

const uint16_t* Mesh::GetIndexData() const
{
    // Null also after UploadAndReleaseCPUData has freed the indices.
    return m_SharedData->indexBuffer.empty() ? nullptr : m_SharedData->GetIndices();
}
