#pragma once

#include <cstdint>
#include <cstring>

// The eight vertex channels a shader can read, as mask bits and indices.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

// The component type of a vertex channel.
enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    // Unsigned bytes normalised to 0..1.
    kChannelFormatColor = 2,
    // Signed bytes normalised to -1..1.
    kChannelFormatByte = 3,
    // Never converted.
    kChannelFormatUInt32 = 4,
    kChannelFormatCount = 5,
};

// Bytes of one component; 0 for a value outside the table.
inline uint32_t GetChannelFormatSize(const uint32_t format)
{
    constexpr uint8_t kSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};
    return format < kChannelFormatCount ? kSizes[format] : 0;
}

// Where one channel sits in a vertex: all four bytes zero for an absent
// channel. The size of a channel in a vertex is size(format) x dimension.
struct ChannelInfo
{
    uint8_t stream;    // 0..3
    uint8_t offset;    // bytes into one vertex of that stream
    uint8_t format;    // vertex channel format
    uint8_t dimension; // components 1..4; 0 when absent
};

// A vertex layout: one ChannelInfo per shader channel. Layouts are map keys
// of the vertex declaration caches, ordered by a plain bytewise comparison.
struct ChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];

    // Bytes of one channel in a vertex (0 when absent).
    uint32_t GetChannelSize(const int channel) const
    {
        return GetChannelFormatSize(channels[channel].format) * channels[channel].dimension;
    }

    bool operator<(const ChannelLayout& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
    bool operator==(const ChannelLayout& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
static_assert(sizeof(ChannelLayout) == 32, "a vertex layout is eight four-byte channel records");

// The device interface's name for a layout.
using VertexChannelsInfo = ChannelLayout;
