/*
 * Moves mesh data into device buffers and gathers what a draw binds: index buffer, vertex streams
 * and vertex declaration. Edits only set dirty bits; GetMeshBuffers uploads on demand and then
 * hands over to GetSharedMeshBuffers, which works from the data records alone. A rendering record
 * keeps plain buffer pointers for quick reading next to counted owners that control their
 * lifetime, and the two must change together. Skin buffers are built separately on request and
 * dropped at an upload.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"

namespace
{
// Bits of the flags a mesh passes to GfxDevice::UpdateBuffer: the data stays
// valid until the device consumed the command (a recording device need not
// copy it), and the mesh's stream-mode hint.
constexpr uint32_t kMeshBufferDataOutlives = 1;
constexpr uint32_t kMeshBufferStreamMode = 2;

// A null device buffer gets no owner, so a failed creation leaves both the plain pointer and the
// owner null.
SharedGfxBuffer* MakeSharedBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? NewWithLabel<SharedGfxBuffer>(MemoryLabel::VertexData, buffer) : nullptr;
}

// Clearing the reference makes a second release harmless, which the destructor relies on after an
// earlier ReleaseBuffers.
void ReleaseSharedBuffer(SharedGfxBuffer*& owner)
{
    if (owner != nullptr)
        owner->Release(MemoryLabel::VertexData);
    owner = nullptr;
}

// Adds streams up to the first one without a buffer. The counter goes on past the capacity, so the
// caller can tell that streams were left out: with three of four places taken and two streams to
// add, one is stored and the counter reaches five.
void AppendStreams(MeshBuffers& out, const SharedMeshRenderingData& data, uint32_t& appended)
{
    for (const SharedMeshRenderingData::Stream& stream : data.streams)
    {
        if (stream.buffer == nullptr)
            break;
        if (out.streamCount < MeshBuffers::kMaxStreams)
            out.streams[out.streamCount++] = VertexStreamSource{stream.buffer, stream.stride};
        ++appended;
    }
}
} // namespace

// --- Shared rendering records

SharedGfxBuffer::~SharedGfxBuffer()
{
    // Runs when the last record sharing the buffer lets go. If the device is already gone, no
    // delete call is made.
    if (GfxDevice* const device = PeekGfxDevice())
        device->DeleteBuffer(m_Buffer);
}

SharedMeshRenderingData::SharedMeshRenderingData()
    : indexBuffer(nullptr), streams{}, vertexFormat(nullptr), m_IndexOwner(nullptr), m_StreamOwners{}
{
}

// The copy starts with a reference count of its own but shares the device buffers, so no vertex or
// index data is duplicated.
SharedMeshRenderingData::SharedMeshRenderingData(const SharedMeshRenderingData& other)
    : ThreadSharedObject(), indexBuffer(other.indexBuffer), vertexFormat(other.vertexFormat),
      m_IndexOwner(other.m_IndexOwner)
{
    std::memcpy(streams, other.streams, sizeof(streams));
    std::memcpy(m_StreamOwners, other.m_StreamOwners, sizeof(m_StreamOwners));
    // Both records now release these owners in their destructors, so the copy needs a reference
    // for each.
    if (m_IndexOwner != nullptr)
        m_IndexOwner->Retain();
    for (SharedGfxBuffer* owner : m_StreamOwners)
    {
        if (owner != nullptr)
            owner->Retain();
    }
}

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    ReleaseBuffers();
}

void SharedMeshRenderingData::CreateIndexBuffer()
{
    // Replaces an existing index buffer, while CreateVertexBuffer keeps the one it finds. Callers
    // that want to reuse the index buffer test for null first.
    ReleaseIndexBuffer();
    indexBuffer = GetGfxDevice().CreateIndexBuffer();
    m_IndexOwner = MakeSharedBuffer(indexBuffer);
}

void SharedMeshRenderingData::ReleaseIndexBuffer()
{
    ReleaseSharedBuffer(m_IndexOwner);
    indexBuffer = nullptr;
}

void SharedMeshRenderingData::CreateVertexBuffer(const int stream)
{
    if (streams[stream].buffer != nullptr)
        return;
    // The stride stays as it was here; UploadMeshData sets it once it knows the stream's layout.
    streams[stream].buffer = GetGfxDevice().CreateVertexBuffer();
    m_StreamOwners[stream] = MakeSharedBuffer(streams[stream].buffer);
}

void SharedMeshRenderingData::ReleaseVertexBuffer(const int stream)
{
    // Releasing the owner may delete the buffer, so the plain pointer is cleared with it and never
    // outlives the reference.
    ReleaseSharedBuffer(m_StreamOwners[stream]);
    streams[stream] = Stream{nullptr, 0};
}

void SharedMeshRenderingData::ReleaseBuffers()
{
    ReleaseIndexBuffer();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        ReleaseVertexBuffer(stream);
    vertexFormat = nullptr;
}

// --- Mesh uploads

void Mesh::UnshareMeshRenderingData()
{
    // A count of one means that this mesh is the sole holder and may change the record in place.
    if (m_RenderingData->GetRefCount() == 1)
        return;
    // The copy is made before the old record is released, so the buffers keep at least one
    // reference throughout.
    SharedMeshRenderingData* const copy =
        NewWithLabel<SharedMeshRenderingData>(MemoryLabel::VertexData, *m_RenderingData);
    m_RenderingData->Release(MemoryLabel::VertexData);
    m_RenderingData = copy;
}

// Appends triangle lists for strips and quads behind the stored indices. A lone strip 0 1 2 3
// yields 0 1 2 and 2 1 3, starting at byte 8 with six indices. The original ranges stay valid
// because nothing in front moves.
void Mesh::ConvertStripsAndQuads(dynamic_array<uint16_t>& indices)
{
    // The stored indices stay in front; each strip or quad sub-mesh's
    // triangles are appended and its triangle-list range points at them.
    const size_t stored = indices.size();
    for (SubMesh& subMesh : m_SharedData->subMeshes)
    {
        const size_t first = subMesh.firstByte / 2;
        // Ranges past the stored indices (loaded data can hold them) build nothing.
        if (first > stored || subMesh.indexCount > stored - first)
            continue;
        const size_t before = indices.size();
        if (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount > 2)
        {
            for (uint32_t l = 0; l + 2 < subMesh.indexCount; ++l)
            {
                // Read into locals first, since push_back may move the array's storage.
                const uint16_t e = indices[first + l];
                const uint16_t f = indices[first + l + 1];
                const uint16_t g = indices[first + l + 2];
                // Strips repeat an index to join separate pieces, and such triangles have no area.
                // Skipping them does not disturb the winding, which follows the position l and not
                // the number of triangles written.
                if (e == f || f == g || e == g)
                    continue;
                // Odd triangles of a strip run the other way round, so their first two indices are
                // swapped to keep the facing the same.
                indices.push_back((l & 1) == 0 ? e : f);
                indices.push_back((l & 1) == 0 ? f : e);
                indices.push_back(g);
            }
        }
        else if (subMesh.topology == kPrimitiveQuads && subMesh.indexCount > 3)
        {
            // The division ignores leftover indices: ten indices give two quads. Each quad a b c d
            // becomes the triangles a b c and a c d.
            for (uint32_t quad = 0; quad < subMesh.indexCount / 4; ++quad)
            {
                const uint16_t a = indices[first + quad * 4];
                const uint16_t b = indices[first + quad * 4 + 1];
                const uint16_t c = indices[first + quad * 4 + 2];
                const uint16_t d = indices[first + quad * 4 + 3];
                for (const uint16_t index : {a, b, c, a, c, d})
                    indices.push_back(index);
            }
        }
        else
        {
            continue;
        }
        subMesh.triangleListFirstByte = static_cast<uint32_t>(2 * before);
        subMesh.triangleListIndexCount = static_cast<uint32_t>(indices.size() - before);
    }
}

// Sends the dirty parts of the mesh to the device. Without a device it returns with the dirty bits
// still set, so a later call can do the work.
void Mesh::UploadMeshData()
{
    GfxDevice* const device = PeekGfxDevice();
    if (device == nullptr)
        return;
    const GfxBufferMode usage = (m_State & kDynamicBufferUsage) != 0 ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    const uint32_t modeFlags = (m_State & kStreamBufferMode) != 0 ? kMeshBufferStreamMode : 0;
    // Held until the device has consumed the commands that read it.
    SharedMeshData* const data = AcquireSharedMeshData();
    // The record may be in use by another holder, so this mesh gets its own before changing
    // pointers, strides or the format.
    UnshareMeshRenderingData();
    const char* const name = GetName();

    if ((m_State & kVerticesDirty) != 0)
    {
        const VertexData& vertices = data->vertexData;
        DeleteSkinBuffers();
        for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        {
            const VertexStreamInfo& info = vertices.GetStream(stream);
            if (info.channelMask != 0 && vertices.GetVertexCount() >= 1 && vertices.GetData() != nullptr)
            {
                m_RenderingData->CreateVertexBuffer(stream);
                GfxBuffer* const buffer = m_RenderingData->streams[stream].buffer;
                // The stream is one block of stride times vertex count bytes: 24 bytes for 100
                // vertices make 2400. The outlives flag holds because the data reference taken
                // above is given back only through the device.
                device->UpdateBuffer(buffer, usage, kGfxBufferLabelDefault,
                                     size_t(info.stride) * vertices.GetVertexCount(), vertices.GetData() + info.offset,
                                     kMeshBufferDataOutlives | modeFlags);
                device->SetBufferName(buffer, name);
                m_RenderingData->streams[stream].stride = info.stride;
            }
            else
            {
                // A stream that lost its channels or its vertices must not keep an old buffer, or
                // later draws would still bind it.
                m_RenderingData->ReleaseVertexBuffer(stream);
            }
        }
        // GetSharedMeshBuffers answers false while this is null, so a mesh becomes drawable with
        // its first vertex upload.
        m_RenderingData->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannelLayout());
    }

    if ((m_State & kIndicesDirty) != 0)
    {
        // Fewer than two bytes hold no complete index.
        if (data->indexBuffer.size() < 2)
        {
            m_RenderingData->ReleaseIndexBuffer();
        }
        else
        {
            if (m_RenderingData->indexBuffer == nullptr)
                m_RenderingData->CreateIndexBuffer();
            // One strip or quad sub-mesh is enough, since all sub-meshes share a single index
            // buffer.
            bool convert = false;
            for (const SubMesh& subMesh : data->subMeshes)
                convert = convert || subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
            if (convert)
            {
                // The triangle-list ranges are derived data: they are written
                // into the shared sub-mesh records in place.
                dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
                indices.assign(data->GetIndices(), data->GetIndices() + data->GetIndexCount());
                ConvertStripsAndQuads(indices);
                // The temporary array dies at the end of this block, so the outlives flag is not
                // passed, unlike for the stored indices below.
                device->UpdateBuffer(m_RenderingData->indexBuffer, usage, kGfxBufferLabelDefault, 2 * indices.size(),
                                     indices.data(), modeFlags);
            }
            else
            {
                device->UpdateBuffer(m_RenderingData->indexBuffer, usage, kGfxBufferLabelDefault,
                                     size_t(2) * data->GetIndexCount(), data->indexBuffer.data(),
                                     kMeshBufferDataOutlives | modeFlags);
            }
            device->SetBufferName(m_RenderingData->indexBuffer, name);
        }
    }

    // Given back through the device and after the updates, so the data lasts until the commands
    // reading it are done.
    device->ReleaseSharedMeshData(data);
    m_State &= ~(kVerticesDirty | kIndicesDirty);
    DeleteSkinBuffers();
}

bool Mesh::GetMeshBuffers(MeshBuffers& out, const uint32_t channels, DrawableMesh* additionalStreams)
{
    // The cast gives null for a null pointer and for a drawable that is not a mesh, and the draw
    // then uses this mesh's own streams.
    return GetMeshBuffers(out, channels, dynamic_cast<Mesh*>(additionalStreams));
}

bool Mesh::GetMeshBuffers(MeshBuffers& out, const uint32_t channels, Mesh* additionalStreams)
{
    // Only a mesh that still has its CPU data can be uploaded again; others draw with the buffers
    // they have. The additional mesh is not uploaded here, so its streams are taken as they stand.
    if ((m_IsReadable || m_KeepVertices) && (m_State & (kVerticesDirty | kIndicesDirty)) != 0)
        UploadMeshData();
    const SharedMeshStreams mesh{m_SharedData, m_RenderingData};
    const SharedMeshStreams additional{additionalStreams != nullptr ? additionalStreams->m_SharedData : nullptr,
                                       additionalStreams != nullptr ? additionalStreams->m_RenderingData : nullptr};
    return GetSharedMeshBuffers(out, channels, mesh, additional, nullptr);
}

// Needs no mesh object, only the records. On false, out is empty.
bool GetSharedMeshBuffers(MeshBuffers& out, const uint32_t channels, const SharedMeshStreams& mesh,
                          const SharedMeshStreams& additional, GfxBuffer* const stream0Override)
{
    out = MeshBuffers{};
    const SharedMeshRenderingData& data = *mesh.renderingData;
    const uint32_t vertexCount = mesh.data->vertexData.GetVertexCount();
    if (data.vertexFormat == nullptr || vertexCount == 0)
        return false;

    out.indexBuffer = data.indexBuffer;
    // Counts the streams the draw asks for, including those that found no place in out.
    uint32_t wanted = 0;
    AppendStreams(out, data, wanted);
    if (stream0Override != nullptr)
    {
        // The override replaces the buffer alone, so its vertices must have the stride already
        // recorded for stream 0.
        out.streams[0].buffer = stream0Override;
        out.streamCount = std::max<uint32_t>(out.streamCount, 1);
        wanted = std::max<uint32_t>(wanted, 1);
    }
    uint32_t available = mesh.data->vertexData.GetChannelMask();
    const MeshVertexFormat* extraFormat = nullptr;
    if (additional.renderingData != nullptr && additional.data != nullptr)
    {
        const uint32_t before = wanted;
        AppendStreams(out, *additional.renderingData, wanted);
        // The second mesh's channels and format count only if it really added a stream, otherwise
        // the declaration would describe data that is not bound.
        if (wanted > before)
        {
            available |= additional.data->vertexData.GetChannelMask();
            extraFormat = additional.renderingData->vertexFormat;
        }
    }
    GfxDevice& device = GetGfxDevice();
    // The stream limit is tested first, so no default streams are added to a draw that is already
    // too large.
    if (wanted > MeshBuffers::kMaxStreams || !AddDefaultVertexStreams(device, out, vertexCount, channels, available))
    {
        if (wanted > MeshBuffers::kMaxStreams)
            ErrorString("A draw needs more than four vertex streams; it is skipped");
        out = MeshBuffers{};
        return false;
    }
    out.declaration = data.vertexFormat->GetVertexDeclaration(channels, extraFormat);
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

// Answers a copy, so the shared record keeps its topology. With convertStrips set, strips are
// answered as triangle lists; without it, quads are. The triangle-list range is filled in during
// the index upload, so pending changes have to be uploaded first.
SubMesh Mesh::GetSubMeshForDrawing(const uint32_t subMesh, const bool convertStrips) const
{
    const SubMesh& record = m_SharedData->subMeshes[subMesh];
    SubMesh copy = record;
    if ((convertStrips && record.topology == kPrimitiveTriangleStrip) ||
        (!convertStrips && record.topology == kPrimitiveQuads))
    {
        copy.topology = kPrimitiveTriangles;
        copy.firstByte = record.triangleListFirstByte;
        copy.indexCount = record.triangleListIndexCount;
    }
    return copy;
}

GfxBuffer* Mesh::GetSkinBuffer(const int kind)
{
    const void* const data = GetSkinData(kind);
    if (data == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // Called for its side effect: a pending upload deletes the old skin buffers, so this must run
    // before the cached slot is looked at.
    GetMeshBuffers(buffers, GetChannelMask(), static_cast<Mesh*>(nullptr));
    if (buffers.indexBuffer == nullptr)
        return nullptr;
    const int slot = kind == 4 ? 0 : kind == 2 ? 1 : 2;
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    GfxDevice& device = GetGfxDevice();
    VertexBuffer* const buffer = device.CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    // Bytes per vertex for the kind: 100 vertices of kind 2 take 1600 bytes.
    const size_t elementSize = kind == 1 ? 4 : kind == 2 ? 16 : kind == 4 ? 32 : 1;
    device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, elementSize * GetVertexCount(), data,
                        0);
    m_SkinBuffers[slot] = buffer;
    return buffer;
}

// Also clears the pointers when there is no device, so GetSkinBuffer builds new buffers instead of
// returning old ones.
void Mesh::DeleteSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer == nullptr)
            continue;
        if (GfxDevice* const device = PeekGfxDevice())
            device->DeleteBuffer(buffer);
        buffer = nullptr;
    }
}
