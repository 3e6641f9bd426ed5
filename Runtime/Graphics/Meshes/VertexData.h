#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"

class PPtrRemapTransfer;

// The {format, dimension} pair that lays out one channel. In memory it is the
// 16-bit entry with the format in the low byte and the dimension in the high one.
struct ChannelFormat
{
    uint8_t format;
    uint8_t dimension;
};

constexpr int kMaxVertexStreams = 4;
constexpr uint32_t kAllShaderChannels = 0xFF;
// Channels 3-6.
constexpr uint32_t kTexCoordChannels = 0x78;

// Position float x3, normal float x3, colour colour-byte x4, texture
// coordinates float x2, tangent float x4.
extern const ChannelFormat kDefaultChannelFormats[kShaderChannelCount];
// Every channel in stream 0.
extern const uint32_t kSingleStreamLayout[kMaxVertexStreams];
// Position, normal and tangent in stream 0; colour and texture coordinates in stream 1.
extern const uint32_t kSplitStreamLayout[kMaxVertexStreams];

// A pointer to one channel of vertex n and the byte step to vertex n + 1.
struct StrideIterator
{
    uint8_t* pointer;
    uint32_t stride;
};

// A block of data size + 16 bytes, 32-byte aligned, zero-filled, label VertexData.
uint8_t* AllocateVertexData(uint32_t dataSize);
void FreeVertexData(uint8_t* data);

// Copies the channels of mask for vertices 0 .. count - 1 from one layout to
// another, converting formats where they differ (logs "Unsupported conversion
// of vertex formats" for a pair without a conversion and leaves that channel
// alone). The channels must be present in both layouts.
void CopyChannels(uint32_t vertexCount, uint32_t mask, const VertexStreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                  const VertexStreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                  uint8_t* destinationData);

// Single-stream layouts of a channel mask, channels packed in ascending order.
// Both return the stride; entries of channels outside the mask are not written.
uint32_t BuildChannelLayoutFromMask(uint32_t mask, const ChannelFormat* formats, ChannelLayout& out);
uint32_t BuildChannelLayoutFromMasks(uint32_t maskA, const ChannelFormat* formatsA, uint32_t maskB,
                                     const ChannelFormat* formatsB, ChannelLayout& out);
// The stride of that layout; with offsets, each present channel's offset at its index.
uint32_t CalculateChannelOffsets(uint32_t mask, const ChannelFormat* formats, uint32_t* offsets);

// The processor-side store of a mesh's vertices: up to eight channels in up to
// four interleaved streams inside one owned data block. Streams start on
// 16-byte boundaries and the block carries 16 zero bytes past its data size,
// so vector code may load 16 bytes at any channel position.
class VertexData
{
public:
    VertexData();
    // A deep copy: same layout, its own copy of the block.
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData();

    // A new object with only the channels of copyMask, each where it was.
    static void CopyWithChannels(const VertexData& source, uint32_t copyMask, VertexData& out);
    // Describes caller-owned memory holding one tightly packed channel. Such a
    // wrapper serves as a copy source or destination and must be dropped with
    // ReleaseWithoutFree instead of being destroyed with the memory.
    void InitSingleChannel(void* data, uint32_t vertexCount, int channel, ChannelFormat format);
    void ReleaseWithoutFree() { m_Data = nullptr; }
    void Swap(VertexData& other);
    void Deallocate();

    // Recomputes the layout (channels, streams, sizes); the block is untouched.
    void UpdateStreams(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                       const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount]);
    // UpdateStreams, then adapts the block: kept channels keep their values
    // (converted where their format changed), new bytes are zero.
    void Resize(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount]);
    void GetStreamChannelMasks(uint32_t out[kMaxVertexStreams]) const;
    void GetChannelFormats(ChannelFormat out[kShaderChannelCount]) const;
    // Zero bytes for every present channel of mask in the range, 0xFF for colour.
    void InitChannelRange(uint32_t firstVertex, uint32_t count, uint32_t mask);
    // Reverses every float and half-float component.
    void ByteSwapData();

    // {null, 1} for channel -1, no block, or an absent channel.
    StrideIterator MakeStrideIterator(int channel, uint32_t firstVertex = 0) const;
    void CopyChannelsTo(uint32_t vertexCount, uint32_t mask, VertexData& destination) const;

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(const int channel) const { return m_Channels[channel]; }
    const VertexStreamInfo* GetStreams() const { return m_Streams; }
    const VertexStreamInfo& GetStream(const int stream) const { return m_Streams[stream]; }
    ChannelLayout GetChannelLayout() const;
    bool HasChannel(const int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Fixes the layout after the fields of a read (see Transfer).
    void SetupAfterRead(const ChannelInfo* records, uint32_t recordCount);
    void ReadBlock(uint32_t storedSize);

    ChannelInfo m_Channels[kShaderChannelCount];
    VertexStreamInfo m_Streams[kMaxVertexStreams];
    uint64_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    // Bytes of the block without the 16 trailing bytes.
    uint32_t m_DataSize;
};

// The serialized form of one channel record.
struct SerializedChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");

    dynamic_array<SerializedChannelInfo> channels(MemoryLabel::TempAlloc);
    if (!transfer.IsReading())
    {
        channels.resize_uninitialized(kShaderChannelCount);
        for (int i = 0; i < kShaderChannelCount; ++i)
            channels[i] = {m_Channels[i].stream, m_Channels[i].offset, m_Channels[i].format, m_Channels[i].dimension};
    }
    transfer.Transfer(channels, "m_Channels");
    if (transfer.IsReading())
        SetupAfterRead(reinterpret_cast<const ChannelInfo*>(channels.data()), static_cast<uint32_t>(channels.size()));

    uint32_t byteCount = m_Data != nullptr ? m_DataSize : 0;
    transfer.TransferTypelessDataHeader("m_DataSize", byteCount);
    if (transfer.IsReading())
    {
        ReadBlock(byteCount);
        transfer.TransferTypelessData(byteCount, m_Data);
    }
    else
    {
        transfer.TransferTypelessData(byteCount, m_Data);
    }
    transfer.Align();
}
static_assert(sizeof(SerializedChannelInfo) == sizeof(ChannelInfo), "channel records are read in place");
