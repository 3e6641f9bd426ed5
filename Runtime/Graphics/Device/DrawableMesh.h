#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class ThreadSharedObject;
class VertexDeclaration;

// One interleaved stream of a mesh's processor-side vertex data.
struct VertexStreamInfo
{
    uint32_t channelMask;
    // Byte offset of the stream's first vertex in the data block.
    uint32_t offset;
    uint8_t stride;
    uint8_t padding[3];
};
static_assert(sizeof(VertexStreamInfo) == 12, "stream records are three words");

// The description of a mesh's processor-side vertices that dynamic batching
// and the dynamic-VBO copy read: where each channel lies, the four streams
// and the data block. dataSize bounds every read.
struct VertexBufferData
{
    static constexpr int kMaxStreams = 4;

    ChannelLayout channels;
    VertexStreamInfo streams[kMaxStreams];
    const uint8_t* data;
    uint32_t dataSize;
    uint32_t vertexCount;

    // The channels present (a dimension other than 0).
    uint32_t GetAvailableChannels() const
    {
        uint32_t mask = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (channels.channels[channel].dimension != 0)
                mask |= 1u << channel;
        }
        return mask;
    }
};
static_assert(sizeof(VertexBufferData) == 96, "the vertex data record is streamed as 96 bytes");

// A mesh's device buffers as a draw binds them.
struct MeshBuffers
{
    static constexpr int kMaxStreams = 4;

    GfxBuffer* indexBuffer;
    uint32_t streamCount;
    VertexStreamSource streams[kMaxStreams];
    VertexDeclaration* declaration;
};

// One sub-mesh: its range in the mesh's index data as stored, and the range
// of the triangle list the mesh builds from a strip or quad sub-mesh.
struct SubMeshDescription
{
    GfxPrimitiveType topology;
    uint32_t firstByte;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t triangleListFirstByte;
    uint32_t triangleListIndexCount;
};

// The device's view of a mesh: what single, batched and dynamic-VBO draws
// read of it. The mesh layer implements it. Index data is 16-bit and holds
// the stored indices followed by the triangle lists built from strips and
// quads; the device buffers hold the same. Counts bound every range the
// device draws or reads.
class DrawableMesh
{
public:
    // Brings the device buffers up to date for the channels and fills out
    // (with the streams of additionalStreams, when given); false when the
    // mesh has no vertex data.
    virtual bool GetMeshBuffers(MeshBuffers& out, uint32_t channelMask, DrawableMesh* additionalStreams) = 0;
    virtual uint32_t GetSubMeshCount() const = 0;
    // index is below GetSubMeshCount.
    virtual SubMeshDescription GetSubMesh(uint32_t index) const = 0;
    virtual uint32_t GetVertexCount() const = 0;
    virtual uint32_t GetIndexCount() const = 0;
    // The processor-side data; null once the mesh released it.
    virtual const VertexBufferData* GetVertexBufferData() const = 0;
    virtual const uint16_t* GetIndexData() const = 0;
    // One more reference to the mesh's shared data, handed to
    // GfxDevice::ReleaseSharedMeshData when the device is done with it.
    virtual ThreadSharedObject* AcquireSharedMeshData() = 0;

protected:
    DrawableMesh() = default;
    DrawableMesh(const DrawableMesh&) = default;
    DrawableMesh& operator=(const DrawableMesh&) = default;
    ~DrawableMesh() = default;
};
