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

    bool operator<(const ChannelLayout& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
    bool operator==(const ChannelLayout& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
static_assert(sizeof(ChannelLayout) == 32, "a vertex layout is eight four-byte channel records");

// The device interface's name for a layout.
using VertexChannelsInfo = ChannelLayout;
