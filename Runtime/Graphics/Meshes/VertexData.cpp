/*
 * Stores mesh vertices as interleaved channels in one block and moves them between layouts.
 * UpdateStreams computes the layout, meaning channel offsets, stream starts and sizes, from
 * channel masks and formats, and leaves the block alone; Resize, CopyWithChannels and the read
 * path call it first and then allocate or adapt the block to the size it found. CopyChannels
 * carries values from one layout to another, as raw bytes where the formats match and through
 * float where they differ. On a read, SetupAfterRead must run before ReadBlock, because ReadBlock
 * compares the stored size with the layout's size.
 */
#include "Runtime/Graphics/Meshes/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/VertexChannelCopy.h"
#include "Runtime/Graphics/Textures/Image/HalfConversion.h"

// Indexed by channel number, like every formats array here. Position, normal and tangent alone
// take 12 + 12 + 16 = 40 bytes per vertex.
const ChannelFormat kDefaultChannelFormats[kShaderChannelCount] = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};
const uint32_t kSingleStreamLayout[kMaxVertexStreams] = {0xFF, 0, 0, 0};
// 0x83 is bits 0, 1 and 7, and 0x7C is bits 2 to 6. The masks share no bit and together give 0xFF,
// so each channel has exactly one stream; UpdateStreams would count a channel named in two masks
// in both strides.
const uint32_t kSplitStreamLayout[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};

namespace
{
// Vector code may read this far past the last vertex.
constexpr uint32_t kVertexDataPadding = 16;
// AllocateVertexData and the realloc in Resize both pass this value, so a block keeps its
// alignment when it grows.
constexpr size_t kVertexDataAlignment = 32;
// The largest block a read accepts; a layout past it is corrupt data.
constexpr uint64_t kMaxVertexDataSize = 0x7FFFFFFFu;

// An absent channel has dimension 0 and so takes 0 bytes; three floats take 12.
uint32_t ChannelByteSize(const ChannelInfo& channel)
{
    return GetChannelFormatSize(channel.format) * channel.dimension;
}

// Reads one component. Sources are packed vertices with no promised alignment, so the wider
// formats go through memcpy rather than a pointer cast. Colour bytes map 0..255 to 0..1; signed
// bytes are scaled by about 1/127, so 127 gives about 1 and -128 a little less than -1, without
// clamping.
float ConvertComponentToFloat(const uint8_t* source, const uint8_t format)
{
    switch (format)
    {
    case kChannelFormatFloat:
    {
        float value;
        std::memcpy(&value, source, sizeof(value));
        return value;
    }
    case kChannelFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, source, sizeof(half));
        // HalfToFloat returns the bit pattern of the float as an integer, so the bits are copied
        // into the float; an ordinary conversion would give a huge number.
        const uint32_t bits = HalfToFloat(half);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    case kChannelFormatColor:
        return source[0] / 255.0f;
    case kChannelFormatByte:
        return static_cast<int8_t>(source[0]) * 0.007874016f;
    default:
        return 0.0f;
    }
}

// Writes one component and clamps it to the format's range: 0..1 for colour, -1..1 for byte.
// Rounding adds one half first, so 0.5 becomes 127.5 + 0.5 = 128 as a colour byte.
void WriteFloatAsFormat(const float value, uint8_t* destination, const uint8_t format)
{
    switch (format)
    {
    case kChannelFormatFloat:
        std::memcpy(destination, &value, sizeof(value));
        break;
    case kChannelFormatColor:
        // NaN has no colour value; it stores 0 rather than an undefined conversion.
        if (!(value > 0.0f))
            destination[0] = 0;
        else if (value > 1.0f)
            destination[0] = 255;
        else
            destination[0] = static_cast<uint8_t>(value * 255.0f + 0.5f);
        break;
    case kChannelFormatByte:
    {
        int8_t result;
        // NaN has to be tested first: it fails every comparison, would pass through std::max
        // unchanged and reach an integer conversion that is undefined for it.
        if (std::isnan(value))
            result = 0;
        else if (value > 1.0f)
            result = 127;
        else
            result = static_cast<int8_t>(std::floor(std::max(value, -1.0f) * 127.0f + 0.5f));
        destination[0] = static_cast<uint8_t>(result);
        break;
    }
    // Half is not a destination format here and nothing is written for it; IsSupportedConversion
    // keeps such pairs from getting this far.
    default:
        break;
    }
}

// The listed conversions: half, colour byte and byte to float; float to
// colour byte and byte.
bool IsSupportedConversion(const uint8_t from, const uint8_t to)
{
    // Equal formats give false as well, float to float included; CopyChannels handles those before
    // it asks.
    if (to == kChannelFormatFloat)
        return from == kChannelFormatFloat16 || from == kChannelFormatColor || from == kChannelFormatByte;
    if (from == kChannelFormatFloat)
        return to == kChannelFormatColor || to == kChannelFormatByte;
    return false;
}

// Copies one channel whose component format is the same on both sides, while the dimensions may
// differ. Surplus source components are dropped and missing ones are zeroed: float x2 to float x3
// copies 8 bytes and clears 4.
void CopySameFormatChannel(const uint32_t vertexCount, const uint8_t* source, const uint32_t sourceStride,
                           const uint32_t sourceSize, uint8_t* destination, const uint32_t destinationStride,
                           const uint32_t destinationSize)
{
    const uint32_t copied = std::min(sourceSize, destinationSize);
    const uint32_t cleared = destinationSize - copied;
    // Both pointers advance by the stream's stride, not the channel's size, so the other channels
    // interleaved in the destination vertex are left as they are.
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        CopyChannelBytes(destination, source, copied);
        if (cleared != 0)
            std::memset(destination + copied, 0, cleared);
        source += sourceStride;
        destination += destinationStride;
    }
}

// Converts one channel component by component through float. Components the source lacks are
// filled in: a half x3 position written to float x4 gets w = 1, while any other channel gets 0
// there.
void ConvertChannel(const uint32_t vertexCount, const int channel, const uint8_t* source, const uint32_t sourceStride,
                    const ChannelInfo& sourceInfo, uint8_t* destination, const uint32_t destinationStride,
                    const ChannelInfo& destinationInfo)
{
    const uint32_t sourceComponentSize = GetChannelFormatSize(sourceInfo.format);
    const uint32_t destinationComponentSize = GetChannelFormatSize(destinationInfo.format);
    const uint32_t converted = std::min(sourceInfo.dimension, destinationInfo.dimension);
    // Position fills a missing w with 1; everything else with 0.
    const float fillValue = channel == kShaderChannelVertex ? 1.0f : 0.0f;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        for (uint32_t component = 0; component < converted; ++component)
        {
            const float value = ConvertComponentToFloat(source + component * sourceComponentSize, sourceInfo.format);
            WriteFloatAsFormat(value, destination + component * destinationComponentSize, destinationInfo.format);
        }
        // Only component 3 takes the fill value, so a two-component position extended to four ends
        // in z = 0, w = 1. The fill goes through WriteFloatAsFormat too and therefore lands in the
        // destination's own encoding.
        for (uint32_t component = converted; component < destinationInfo.dimension; ++component)
            WriteFloatAsFormat(component == 3 ? fillValue : 0.0f, destination + component * destinationComponentSize,
                               destinationInfo.format);
        source += sourceStride;
        destination += destinationStride;
    }
}

// T only supplies the component's width. The work is done on bytes, so the components need no
// alignment.
template <typename T>
void SwapComponents(uint8_t* bytes, const uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* const component = bytes + i * sizeof(T);
        std::reverse(component, component + sizeof(T));
    }
}
} // namespace

uint8_t* AllocateVertexData(const uint32_t dataSize)
{
    // The size is widened before the padding is added, so the sum is formed in size_t. A data size
    // of 0 still yields a block, made of the padding alone.
    const size_t bytes = size_t(dataSize) + kVertexDataPadding;
    uint8_t* const data = static_cast<uint8_t*>(
        MallocWithLabel(bytes, kVertexDataAlignment, MemoryLabel::VertexData, 0, __FILE__, __LINE__));
    std::memset(data, 0, bytes);
    return data;
}

void FreeVertexData(uint8_t* data)
{
    // Takes null, so objects without a block need no test of their own. The label has to be the
    // one the block was allocated with.
    if (data != nullptr)
        FreeWithLabel(data, MemoryLabel::VertexData);
}

void CopyChannels(const uint32_t vertexCount, const uint32_t mask, const VertexStreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                  const VertexStreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                  uint8_t* destinationData)
{
    // The second condition ends the loop after the highest set bit: with mask 0x05 it stops at
    // channel 3, since 8 > 5. A mask of 0 runs no iteration.
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= mask; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[channel];
        const ChannelInfo& to = destinationChannels[channel];
        const VertexStreamInfo& fromStream = sourceStreams[from.stream];
        const VertexStreamInfo& toStream = destinationStreams[to.stream];
        // A channel's first value lies at the stream's start in the block plus the channel's
        // offset inside the vertex; later vertices follow at the stream's stride.
        const uint8_t* source = sourceData + fromStream.offset + from.offset;
        uint8_t* destination = destinationData + toStream.offset + to.offset;
        if (from.format == to.format)
        {
            CopySameFormatChannel(vertexCount, source, fromStream.stride, ChannelByteSize(from), destination,
                                  toStream.stride, ChannelByteSize(to));
        }
        else if (IsSupportedConversion(from.format, to.format))
        {
            ConvertChannel(vertexCount, channel, source, fromStream.stride, from, destination, toStream.stride, to);
        }
        else
        {
            ErrorString("Unsupported conversion of vertex formats");
        }
    }
}

uint32_t BuildChannelLayoutFromMask(const uint32_t mask, const ChannelFormat* formats, ChannelLayout& out)
{
    // With an empty second mask every channel takes its format from the first table, so the second
    // formats argument is never read.
    return BuildChannelLayoutFromMasks(mask, formats, 0, formats, out);
}

// A channel in both masks takes its format from formatsA. Each offset is the sum of the sizes
// before it, so the order of channel numbers is the order in memory.
uint32_t BuildChannelLayoutFromMasks(const uint32_t maskA, const ChannelFormat* formatsA, const uint32_t maskB,
                                     const ChannelFormat* formatsB, ChannelLayout& out)
{
    const uint32_t mask = maskA | maskB;
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= mask; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        const ChannelFormat& format = (maskA & (1u << channel)) != 0 ? formatsA[channel] : formatsB[channel];
        // The offset is stored in one byte, so each channel has to begin below byte 256 of the
        // vertex.
        out.channels[channel] = {0, static_cast<uint8_t>(stride), format.format, format.dimension};
        stride += GetChannelFormatSize(format.format) * format.dimension;
    }
    return stride;
}

// Mask 0x09 with the default formats puts channel 0 at 0 and channel 3 at 12 and returns 20.
// Entries of absent channels are left untouched, and null offsets asks for the stride alone.
uint32_t CalculateChannelOffsets(const uint32_t mask, const ChannelFormat* formats, uint32_t* offsets)
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= mask; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[channel] = stride;
        stride += GetChannelFormatSize(formats[channel].format) * formats[channel].dimension;
    }
    return stride;
}

VertexData::VertexData()
    : m_Channels{}, m_Streams{}, m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
}

// m_Data starts as null, so a source without a block gives a copy without one that still has the
// layout, vertex count and data size. Copying a wrapper made by InitSingleChannel gives an object
// that owns its memory.
VertexData::VertexData(const VertexData& other)
    : m_VertexSize(other.m_VertexSize), m_Data(nullptr), m_CurrentChannels(other.m_CurrentChannels),
      m_VertexCount(other.m_VertexCount), m_DataSize(other.m_DataSize)
{
    std::memcpy(m_Channels, other.m_Channels, sizeof(m_Channels));
    std::memcpy(m_Streams, other.m_Streams, sizeof(m_Streams));
    if (other.m_Data != nullptr)
    {
        m_Data = AllocateVertexData(m_DataSize);
        std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
}

VertexData::~VertexData()
{
    FreeVertexData(m_Data);
}

// Drops only the block: layout, vertex count and data size stay, so a nonzero GetDataSize does not
// prove that data exists. The pointer is cleared so that the destructor does not free it again.
void VertexData::Deallocate()
{
    FreeVertexData(m_Data);
    m_Data = nullptr;
}

// Rebuilds the layout from the source's own stream masks and formats, cut down to copyMask. out
// must be a different object from source, because its block is freed before the source is read.
void VertexData::CopyWithChannels(const VertexData& source, const uint32_t copyMask, VertexData& out)
{
    out.Deallocate();
    std::memcpy(out.m_Channels, source.m_Channels, sizeof(out.m_Channels));
    out.m_CurrentChannels = source.m_CurrentChannels;
    uint32_t streamMasks[kMaxVertexStreams];
    ChannelFormat formats[kShaderChannelCount];
    source.GetStreamChannelMasks(streamMasks);
    source.GetChannelFormats(formats);
    // Starting from no channels makes addMask alone decide the result, so out's formats all come
    // from the array passed in. Bits of copyMask that the source lacks are masked off in the call.
    out.m_CurrentChannels = 0;
    out.UpdateStreams(source.m_VertexCount, copyMask & source.m_CurrentChannels, 0, streamMasks, formats);
    out.m_Data = AllocateVertexData(out.m_DataSize);
    // A source without data still leaves out with a zero-filled block of the new layout's size.
    if (source.m_Data == nullptr)
        return;
    if (out.m_DataSize == source.m_DataSize)
        std::memcpy(out.m_Data, source.m_Data, out.m_DataSize);
    else
        CopyChannels(source.m_VertexCount, out.m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data,
                     out.m_Streams, out.m_Channels, out.m_Data);
}

// Fills in only this channel and stream 0, and takes over the pointer without freeing an earlier
// one, so it belongs on a fresh object. Ten vertices of float x3 give a stride of 12 and a data
// size of 120.
void VertexData::InitSingleChannel(void* data, const uint32_t vertexCount, const int channel,
                                   const ChannelFormat format)
{
    const uint32_t stride = GetChannelFormatSize(format.format) * format.dimension;
    m_Channels[channel] = {0, 0, format.format, format.dimension};
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = static_cast<uint8_t>(stride);
    m_VertexSize = stride;
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_DataSize = vertexCount * stride;
    m_Data = static_cast<uint8_t*>(data);
}

// Exchanges layouts and block pointers without allocating or copying vertices. Pointers into a
// block stay valid, but the block now belongs to the other object.
void VertexData::Swap(VertexData& other)
{
    VertexData& self = *this;
    for (int i = 0; i < kShaderChannelCount; ++i)
        std::swap(self.m_Channels[i], other.m_Channels[i]);
    for (int i = 0; i < kMaxVertexStreams; ++i)
        std::swap(self.m_Streams[i], other.m_Streams[i]);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// Lays out the wanted channels stream by stream, in ascending channel order inside each. Channels
// in addMask take their format from formats; kept ones retain the format already in m_Channels,
// whatever the array says.
void VertexData::UpdateStreams(const uint32_t vertexCount, const uint32_t addMask, const uint32_t removeMask,
                               const uint32_t streamMasks[kMaxVertexStreams],
                               const ChannelFormat formats[kShaderChannelCount])
{
    // Adding wins over removing: with channels 0x03, remove 0x02 and add 0x04 the result is 0x05,
    // and a bit in both masks stays.
    const uint32_t wanted = (m_CurrentChannels & ~removeMask) | addMask;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    uint64_t running = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        VertexStreamInfo& info = m_Streams[stream];
        info = VertexStreamInfo{};
        const uint32_t mask = streamMasks[stream] & wanted;
        info.channelMask = mask;
        if (mask == 0)
            continue;
        // The mask is rebuilt from what the streams accept, so a wanted channel that appears in no
        // stream mask is dropped.
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((mask & (1u << channel)) == 0)
                continue;
            ChannelInfo& channelInfo = m_Channels[channel];
            channelInfo.stream = static_cast<uint8_t>(stream);
            channelInfo.offset = static_cast<uint8_t>(stride);
            if ((addMask & (1u << channel)) != 0)
            {
                channelInfo.format = formats[channel].format;
                channelInfo.dimension = formats[channel].dimension;
            }
            stride += ChannelByteSize(channelInfo);
        }
        // Rounds each stream's start up to 16: three vertices of 12 bytes end at 36, so the next
        // stream begins at 48. The end of the last stream is not rounded.
        running = (running + 15) & ~uint64_t(15);
        info.offset = static_cast<uint32_t>(running);
        running += uint64_t(stride) * vertexCount;
        // The stride has to fit one byte. Eight channels of four floats make 128, so dimensions up
        // to 4 stay within it.
        info.stride = static_cast<uint8_t>(stride);
        m_VertexSize += stride;
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Records of absent channels are reset because MakeStrideIterator reads dimension 0 as
        // absent, and because stale entries would spoil the layout comparison in Resize.
        if ((m_CurrentChannels & (1u << channel)) == 0)
            m_Channels[channel] = ChannelInfo{};
    }
    // The sum is kept in 64 bits and narrowed here, so a caller's layout has to stay below 4 GiB.
    // SetupAfterRead repeats the product in 64 bits for counts that come from a file.
    m_DataSize = static_cast<uint32_t>(running);
}

void VertexData::Resize(const uint32_t vertexCount, const uint32_t addMask, const uint32_t removeMask,
                        const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount])
{
    // UpdateStreams overwrites the layout in place, yet the old block can only be read through the
    // old one, so that is saved first.
    ChannelInfo oldChannels[kShaderChannelCount];
    VertexStreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldChannelMask = m_CurrentChannels;
    const uint32_t oldVertexCount = m_VertexCount;
    const uint32_t oldDataSize = m_DataSize;
    uint8_t* const oldData = m_Data;

    UpdateStreams(vertexCount, addMask, removeMask, streamMasks, formats);
    if (vertexCount == 0)
    {
        // m_Data still points to the old block here. The new channel layout remains in force, with
        // a data size of 0.
        Deallocate();
        return;
    }
    // The block can be resized in place only if every value keeps its position. Stream starts
    // depend on the vertex count: behind a 12-byte stream the next one starts at 48 for four
    // vertices but at 64 for five, so that growth takes the copying path.
    if (oldData != nullptr && std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        m_Data = static_cast<uint8_t*>(ReallocWithLabel(oldData, size_t(m_DataSize) + kVertexDataPadding,
                                                        kVertexDataAlignment, MemoryLabel::VertexData, 0, __FILE__,
                                                        __LINE__));
        // Clearing starts at the old data size, not after the old padding, because growth turns
        // that padding into vertex space. Going from 36 to 60 data bytes clears bytes 36 to 75,
        // the new padding included.
        if (m_DataSize + kVertexDataPadding > oldDataSize)
            std::memset(m_Data + oldDataSize, 0, m_DataSize + kVertexDataPadding - oldDataSize);
        return;
    }
    // The old block must outlive this allocation, since CopyChannels reads one while it writes the
    // other.
    m_Data = AllocateVertexData(m_DataSize);
    if (oldData != nullptr)
    {
        // Only vertices and channels that both layouts have are copied; added ones keep the zeros
        // of the fresh block.
        CopyChannels(std::min(oldVertexCount, vertexCount), oldChannelMask & m_CurrentChannels, oldStreams, oldChannels,
                     oldData, m_Streams, m_Channels, m_Data);
        FreeVertexData(oldData);
    }
}

// Passing these masks back to UpdateStreams keeps the stream arrangement. They hold present
// channels only, so a channel to be added must first be put into one of them.
void VertexData::GetStreamChannelMasks(uint32_t out[kMaxVertexStreams]) const
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        out[stream] = m_Streams[stream].channelMask;
}

void VertexData::GetChannelFormats(ChannelFormat out[kShaderChannelCount]) const
{
    // Absent channels come out with dimension 0, so an entry must be filled in before its channel
    // is added with this array.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        out[channel] = {m_Channels[channel].format, m_Channels[channel].dimension};
}

void VertexData::InitChannelRange(const uint32_t firstVertex, const uint32_t count, const uint32_t mask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // Clamping the count before adding avoids wraparound: with 10 vertices, first 8 and count
    // 0xFFFFFFFF, the end is 10. The early return keeps the subtraction from going below zero.
    const uint32_t end = firstVertex + std::min(count, m_VertexCount - firstVertex);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((mask & m_CurrentChannels & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = m_Channels[channel];
        const VertexStreamInfo& stream = m_Streams[info.stream];
        // In the colour-byte format 0xFF reads back as 1.0, so new colours are opaque white.
        const uint8_t fill = channel == kShaderChannelColor ? 0xFF : 0x00;
        const uint32_t size = ChannelByteSize(info);
        for (uint32_t vertex = firstVertex; vertex < end; ++vertex)
            std::memset(m_Data + stream.offset + info.offset + size_t(vertex) * stream.stride, fill, size);
    }
}

// Bytes are reversed within each component, so x, y and z keep their order, and a second call
// restores the data. Colour and byte components are one byte wide and need no swap.
void VertexData::ByteSwapData()
{
    if (m_Data == nullptr)
        return;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const VertexStreamInfo& streamInfo = m_Streams[stream];
        if (streamInfo.stride == 0)
            continue;
        for (uint32_t vertex = 0; vertex < m_VertexCount; ++vertex)
        {
            uint8_t* const base = m_Data + streamInfo.offset + size_t(vertex) * streamInfo.stride;
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                const ChannelInfo& info = m_Channels[channel];
                if ((streamInfo.channelMask & (1u << channel)) == 0)
                    continue;
                if (info.format == kChannelFormatFloat)
                    SwapComponents<uint32_t>(base + info.offset, info.dimension);
                else if (info.format == kChannelFormatFloat16)
                    SwapComponents<uint16_t>(base + info.offset, info.dimension);
            }
        }
    }
}

// firstVertex is not checked against the vertex count. With a stride of 24 and a channel offset of
// 12 in stream 0, vertex 2 is at byte 60. The pointer leads into the block, so Resize or
// Deallocate can leave it dangling.
StrideIterator VertexData::MakeStrideIterator(const int channel, const uint32_t firstVertex) const
{
    if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr || m_Channels[channel].dimension == 0)
        return {nullptr, 1};
    const ChannelInfo& info = m_Channels[channel];
    const VertexStreamInfo& stream = m_Streams[info.stream];
    return {m_Data + stream.offset + info.offset + size_t(firstVertex) * stream.stride, stream.stride};
}

// Nothing is checked here: both blocks must exist and hold vertexCount vertices, and the
// destination must already be laid out.
void VertexData::CopyChannelsTo(const uint32_t vertexCount, const uint32_t mask, VertexData& destination) const
{
    CopyChannels(vertexCount, mask, m_Streams, m_Channels, m_Data, destination.m_Streams, destination.m_Channels,
                 destination.m_Data);
}

// The offsets count from the start of a vertex in the channel's stream; stream starts and strides
// are not part of the result.
ChannelLayout VertexData::GetChannelLayout() const
{
    ChannelLayout layout;
    std::memcpy(layout.channels, m_Channels, sizeof(layout.channels));
    return layout;
}

// Runs once m_CurrentChannels and m_VertexCount are read, and brings each record form to eight
// channel entries or, failing that, a plain channel mask. With an unknown record count the layout
// ends up without channels.
void VertexData::SetupAfterRead(const ChannelInfo* records, const uint32_t recordCount)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    if (recordCount == kShaderChannelCount)
    {
        std::memcpy(channels, records, sizeof(channels));
    }
    else if (recordCount == 6)
    {
        // The older layout: no texture coordinates 2 and 3, tangent sixth.
        std::memcpy(channels, records, 5 * sizeof(ChannelInfo));
        channels[kShaderChannelTangent] = records[5];
        // A colour-byte record of this layout counts as four components, whatever dimension it
        // holds.
        if (channels[kShaderChannelColor].format == kChannelFormatColor)
            channels[kShaderChannelColor].dimension = 4;
    }
    else if (recordCount == 0)
    {
        // The oldest layout: channel bits only, the tangent at bit 5.
        m_CurrentChannels = (m_CurrentChannels & 0x1F) | ((m_CurrentChannels & 0x20) != 0 ? 0x80 : 0);
    }
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    // Offsets and the stream assignment are recomputed, never trusted. A
    // record that names no valid stream, format or dimension is dropped.
    uint32_t streamMasks[kMaxVertexStreams] = {};
    ChannelFormat formats[kShaderChannelCount] = {};
    uint32_t present = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channels[channel];
        // These limits also protect what follows: the stream number indexes streamMasks, and a
        // dimension of at most 4 keeps the stride within its byte.
        if (info.dimension == 0 || info.dimension > 4 || info.format >= kChannelFormatCount ||
            info.stream >= kMaxVertexStreams)
            continue;
        present |= 1u << channel;
        streamMasks[info.stream] |= 1u << channel;
        formats[channel] = {info.format, info.dimension};
    }
    std::memset(m_Channels, 0, sizeof(m_Channels));
    if (present != 0)
    {
        // Adding present and removing everything else makes the result exactly the valid records;
        // the channel bits read from the file play no part.
        UpdateStreams(m_VertexCount, present, ~present, streamMasks, formats);
    }
    else
    {
        // Without a usable record the channel bits decide, using default formats in one stream.
        // Old bits 0x21 have become 0x81 by now, position and tangent, for a stride of 12 + 16 =
        // 28.
        const uint32_t current = m_CurrentChannels;
        UpdateStreams(m_VertexCount, current, ~current, kSingleStreamLayout, kDefaultChannelFormats);
    }
    // Stream starts add at most 15 bytes each.
    if (uint64_t(m_VertexCount) * m_VertexSize + 64 > kMaxVertexDataSize)
    {
        ErrorString("Vertex data is too large");
        m_CurrentChannels = 0;
        m_VertexCount = 0;
        // With the count and channels at zero this gives an empty layout of data size 0, so
        // ReadBlock does not work from the oversized one.
        UpdateStreams(0, 0, kAllShaderChannels, kSingleStreamLayout, kDefaultChannelFormats);
    }
}

void VertexData::ReadBlock(const uint32_t storedSize)
{
    // Reading into an object that already holds vertices must free them first, as m_Data is
    // replaced below.
    Deallocate();
    // The layout's size comes from the stored vertex count, which only the
    // stored block can vouch for: a block short of it by more than the
    // streams' alignment holds no such vertices, and the data is dropped
    // (its bytes skipped) before anything of the declared size is allocated.
    constexpr uint32_t kStreamAlignmentSlack = kMaxVertexStreams * 15;
    // The first test keeps the unsigned subtraction from wrapping. The slack is 4 x 15 = 60 bytes:
    // a layout of 1000 bytes accepts a stored block of 940 but not one of 939.
    if (m_DataSize > storedSize && m_DataSize - storedSize > kStreamAlignmentSlack)
    {
        ErrorString(FormatString("Vertex data is damaged: %u vertices take %u bytes, the data holds %u", m_VertexCount,
                                 m_DataSize, storedSize));
        m_CurrentChannels = 0;
        m_VertexCount = 0;
        UpdateStreams(0, 0, kAllShaderChannels, kSingleStreamLayout, kDefaultChannelFormats);
        // Leaves m_Data null and the data size 0, so the object reads as an empty mesh.
        return;
    }
    // A block a little short (older files' stream padding) is zero-filled to
    // the layout's size, so that no accessor runs past it.
    m_DataSize = std::max(m_DataSize, storedSize);
    // Transfer next reads storedSize bytes into this block, which is why a stored block longer
    // than the layout raises the data size instead of being cut.
    m_Data = AllocateVertexData(m_DataSize);
}
