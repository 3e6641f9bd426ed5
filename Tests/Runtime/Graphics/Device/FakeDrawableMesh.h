/*
 * Builds vertex and index data in memory and serves it to the device through the DrawableMesh
 * interface. The constructor and SetLayout fill the vertex bytes, while AddSubMesh stores indices
 * and rebuilds the combined index array from them. GetMeshBuffers uploads both arrays on its first
 * successful call and hands out the same buffers afterwards, so layout and sub-meshes must be
 * complete before it. The GfxDevice is held by reference and must outlive the mesh, whose
 * destructor deletes the buffers through it.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

// A mesh as the device sees it, built in a test: one interleaved stream of
// the chosen channels, 16-bit indices with the triangle lists of strip and
// quad sub-meshes appended after the stored indices, device buffers made on
// first use, and a shared-data record whose references a test can count.
//
// Float channels hold recognisable values: component k of channel c of
// vertex v is v * 100 + c * 10 + k. Color bytes are (v, c, 1, 2).
class FakeDrawableMesh : public DrawableMesh
{
public:
    class SharedData : public ThreadSharedObject
    {
    };

    // Default float dimensions per channel; color is 4 color bytes.
    static constexpr uint8_t kDefaultDimensions[kShaderChannelCount] = {3, 3, 4, 2, 2, 2, 2, 4};

    FakeDrawableMesh(GfxDevice& device, const uint32_t channelMask, const uint32_t vertexCount)
        : m_Device(device), m_Shared(NewWithLabel<SharedData>(MemoryLabel::VertexData))
    {
        ChannelLayout formats{};
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((channelMask & (1u << channel)) == 0)
                continue;
            const uint8_t format = channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
            formats.channels[channel] = ChannelInfo{0, 0, format, kDefaultDimensions[channel]};
        }
        SetLayout(formats, vertexCount);
    }

    ~FakeDrawableMesh()
    {
        if (m_VertexBuffer != nullptr)
            m_Device.DeleteBuffer(m_VertexBuffer);
        if (m_IndexBuffer != nullptr)
            m_Device.DeleteBuffer(m_IndexBuffer);
        // Drops only the mesh's own reference; whoever called AcquireSharedMeshData still has to
        // release theirs.
        m_Shared->Release(MemoryLabel::VertexData);
    }

    // Lays the vertices out again with other formats (offsets are computed;
    // only format and dimension of each record are read).
    void SetLayout(const ChannelLayout& formats, const uint32_t vertexCount)
    {
        // Starts from an empty record, since the channel mask below is built by OR and would
        // otherwise keep channels of the former layout.
        m_Data = VertexBufferData{};
        uint32_t offset = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const ChannelInfo& info = formats.channels[channel];
            if (info.dimension == 0)
                continue;
            // Offset and stride are stored in 8 bits, so one vertex must stay below 256 bytes.
            // Position, normal and a two-float texture coordinate give offsets 0, 12 and 24 and a
            // stride of 32.
            m_Data.channels.channels[channel] = ChannelInfo{0, uint8_t(offset), info.format, info.dimension};
            m_Data.streams[0].channelMask |= 1u << channel;
            offset += GetChannelFormatSize(info.format) * info.dimension;
        }
        m_Data.streams[0].stride = uint8_t(offset);
        m_Data.vertexCount = vertexCount;
        m_Bytes.assign(size_t(offset) * vertexCount, 0);
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                const ChannelInfo& info = m_Data.channels.channels[channel];
                if (info.dimension == 0)
                    continue;
                uint8_t* const out = m_Bytes.data() + size_t(vertex) * offset + info.offset;
                for (int k = 0; k < info.dimension; ++k)
                {
                    if (info.format == kChannelFormatFloat)
                    {
                        const float value = float(vertex) * 100.0f + float(channel) * 10.0f + float(k);
                        std::memcpy(out + 4 * k, &value, 4);
                    }
                    else if (info.format == kChannelFormatFloat16)
                    {
                        // Stores a small integer as raw bits, not as a converted half float:
                        // vertex 3, component 1 holds the bits 0x0004.
                        const uint16_t value = uint16_t(vertex + k);
                        std::memcpy(out + 2 * k, &value, 2);
                    }
                    else
                    {
                        out[k] = k == 0 ? uint8_t(vertex) : (k == 1 ? uint8_t(channel) : uint8_t(k - 1));
                    }
                }
            }
        }
        // Set after the bytes are assigned, because assign may move the storage this pointer
        // refers to.
        m_Data.data = m_Bytes.data();
        m_Data.dataSize = uint32_t(m_Bytes.size());
    }

    // Appends a sub-mesh with its indices (as stored).
    void AddSubMesh(const GfxPrimitiveType topology, const std::vector<uint16_t>& indices, const uint32_t firstVertex,
                    const uint32_t vertexCount)
    {
        // The byte offset counts stored indices only, at 2 bytes each, so it stays valid while
        // triangle lists are appended behind them: after one 4-index quad the next sub-mesh starts
        // at byte 8. The triangle-list range is filled in by RebuildIndexData.
        SubMeshDescription subMesh{
            topology, uint32_t(m_StoredIndices.size() * 2), uint32_t(indices.size()), firstVertex, vertexCount, 0, 0};
        m_StoredIndices.insert(m_StoredIndices.end(), indices.begin(), indices.end());
        m_SubMeshes.push_back(subMesh);
        RebuildIndexData();
    }
    // A sub-mesh whose stored range is given as is (for ranges past the data).
    void AddRawSubMesh(const SubMeshDescription& subMesh) { m_SubMeshes.push_back(subMesh); }

    SharedData& GetSharedData() { return *m_Shared; }
    VertexBufferData& GetMutableVertexData() { return m_Data; }
    const std::vector<uint8_t>& GetVertexBytes() const { return m_Bytes; }
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    // Counts failed calls too, and calls made on this mesh as another mesh's additional stream.
    int GetMeshBuffersCalls() const { return m_MeshBuffersCalls; }
    // When true, GetVertexBufferData and GetIndexData return null, while the counts and the device
    // buffers stay available.
    bool releasedProcessorData = false;

    // --- DrawableMesh

    bool GetMeshBuffers(MeshBuffers& out, const uint32_t channelMask, DrawableMesh* additionalStreams) override
    {
        ++m_MeshBuffersCalls;
        // Cleared before the vertex check, so a false return leaves no stale buffers or stream
        // count in out.
        out = MeshBuffers{};
        if (m_Data.vertexCount == 0)
            return false;
        // Both buffers are made together, so the vertex buffer alone tells whether the upload
        // happened.
        if (m_VertexBuffer == nullptr)
        {
            m_VertexBuffer = m_Device.CreateVertexBuffer();
            m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, m_Bytes.size(),
                                  m_Bytes.data(), 0);
            m_IndexBuffer = m_Device.CreateIndexBuffer();
            m_Device.UpdateBuffer(m_IndexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                                  m_IndexData.size() * 2, m_IndexData.data(), 0);
        }
        out.indexBuffer = m_IndexBuffer;
        out.streams[out.streamCount++] = VertexStreamSource{m_VertexBuffer, m_Data.streams[0].stride};
        if (additionalStreams != nullptr)
        {
            // The cast requires the additional mesh to be a FakeDrawableMesh too. Passing null for
            // its own additional streams stops the recursion after one level, and only its first
            // stream is taken.
            FakeDrawableMesh& extra = static_cast<FakeDrawableMesh&>(*additionalStreams);
            MeshBuffers extraBuffers{};
            if (extra.GetMeshBuffers(extraBuffers, channelMask, nullptr))
                out.streams[out.streamCount++] = extraBuffers.streams[0];
        }
        // A copy is masked, so m_Data keeps its channels. The remaining channels retain their
        // offsets because the stream stays interleaved: with the normal masked out of a position,
        // normal and uv mesh, the uv is still at offset 24.
        ChannelLayout layout = m_Data.channels;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((channelMask & (1u << channel)) == 0)
                layout.channels[channel] = ChannelInfo{};
        }
        out.declaration = m_Device.GetVertexDeclaration(layout);
        return true;
    }
    uint32_t GetSubMeshCount() const override { return uint32_t(m_SubMeshes.size()); }
    SubMeshDescription GetSubMesh(const uint32_t index) const override { return m_SubMeshes[index]; }
    uint32_t GetVertexCount() const override { return m_Data.vertexCount; }
    // Includes the appended triangle lists, not just the indices given to AddSubMesh.
    uint32_t GetIndexCount() const override { return uint32_t(m_IndexData.size()); }
    const VertexBufferData* GetVertexBufferData() const override { return releasedProcessorData ? nullptr : &m_Data; }
    const uint16_t* GetIndexData() const override { return releasedProcessorData ? nullptr : m_IndexData.data(); }
    ThreadSharedObject* AcquireSharedMeshData() override
    {
        m_Shared->Retain();
        return m_Shared;
    }

private:
    // The stored indices, then the triangle list of every strip and quad
    // sub-mesh (degenerate strip triangles dropped, odd ones turned).
    void RebuildIndexData()
    {
        // Starting afresh is needed because new stored indices push the triangle lists back. A
        // single quad has its list at byte 8; once a second quad sub-mesh is added, the lists
        // start at bytes 16 and 28.
        m_IndexData = m_StoredIndices;
        for (SubMeshDescription& subMesh : m_SubMeshes)
        {
            // Reads from m_StoredIndices, as inserting into m_IndexData may reallocate it. A strip
            // or quad range must lie within the stored indices here, including one given through
            // AddRawSubMesh before a later AddSubMesh.
            const uint16_t* const source = m_StoredIndices.data() + subMesh.firstByte / 2;
            const size_t start = m_IndexData.size();
            if (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount > 2)
            {
                for (uint32_t l = 0; l + 2 < subMesh.indexCount; ++l)
                {
                    const uint16_t e = source[l];
                    const uint16_t f = source[l + 1];
                    const uint16_t g = source[l + 2];
                    if (e == f || f == g || e == g)
                        continue;
                    // Parity follows the position in the strip, so dropped triangles still count.
                    // Strip {0, 1, 2, 3} gives {0, 1, 2} and {2, 1, 3}.
                    if (l % 2 == 0)
                        m_IndexData.insert(m_IndexData.end(), {e, f, g});
                    else
                        m_IndexData.insert(m_IndexData.end(), {f, e, g});
                }
            }
            else if (subMesh.topology == kPrimitiveQuads && subMesh.indexCount > 3)
            {
                // An incomplete last quad is ignored: 9 indices give 2 quads, or 12 list indices.
                for (uint32_t q = 0; q + 3 < subMesh.indexCount; q += 4)
                {
                    m_IndexData.insert(m_IndexData.end(), {source[q], source[q + 1], source[q + 2], source[q],
                                                           source[q + 2], source[q + 3]});
                }
            }
            else
            {
                // Other topologies, and strips or quads too short for one primitive, use their
                // stored range as the list, so nothing is appended.
                subMesh.triangleListFirstByte = subMesh.firstByte;
                subMesh.triangleListIndexCount = subMesh.indexCount;
                continue;
            }
            subMesh.triangleListFirstByte = uint32_t(start * 2);
            subMesh.triangleListIndexCount = uint32_t(m_IndexData.size() - start);
        }
    }

    GfxDevice& m_Device;
    SharedData* m_Shared;
    VertexBufferData m_Data{};
    std::vector<uint8_t> m_Bytes;
    std::vector<uint16_t> m_StoredIndices;
    std::vector<uint16_t> m_IndexData;
    std::vector<SubMeshDescription> m_SubMeshes;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    int m_MeshBuffersCalls = 0;
};

// Indices 0 .. count - 1 offset by first.
inline std::vector<uint16_t> SequentialIndices(const uint32_t count, const uint16_t first = 0)
{
    std::vector<uint16_t> indices(count);
    // Values are cut to 16 bits, so first + count may be at most 65536 without wrapping.
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = uint16_t(first + i);
    return indices;
}
