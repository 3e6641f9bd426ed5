/*
 * Packs selected channels of a vertex range into one tightly interleaved stream, transforming
 * positions and, on request, normals and tangents on the way. Callers size the output with
 * BuildPackedChannelLayout, check the range with IsVertexRangeInside and then run
 * TransformVertices, which does no bounds checks of its own. All three walk the channels in the
 * same order and skip the same ones, which keeps layout, check and written bytes in agreement.
 * TransformVertices turns the channels into a list of steps, tries two specialised loops for
 * common layouts and falls back to a general loop.
 */
#include "Runtime/Graphics/Device/VertexTransform.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/VertexChannelCopy.h"

namespace
{
// Points take the translation of the matrix, directions do not. The two three-component operations
// cover the first 12 bytes of a channel; the general loop copies what follows.
enum VertexChannelOperation : uint8_t
{
    kVertexCopy,
    kVertexPoint2,
    kVertexPoint3,
    kVertexDirection3,
};

// One channel of the packed output: where it is read and how it is written.
struct VertexChannelStep
{
    const uint8_t* source; // the channel in the first vertex of the range
    uint32_t sourceStride;
    uint32_t size; // bytes written
    VertexChannelOperation operation;
};

// The matrix is stored by columns, with the translation in elements 12 to 14; its bottom row is
// not used, so there is no perspective divide. With no rotation and a translation of (5, 0, 0),
// the point (1, 2, 3) becomes (6, 2, 3). The copies through local arrays allow unaligned vertex
// data.
inline void TransformPoint3(const Matrix4x4f& m, uint8_t* const destination, const uint8_t* const source)
{
    float in[3];
    std::memcpy(in, source, sizeof(in));
    const float out[3] = {
        m[0] * in[0] + m[4] * in[1] + m[8] * in[2] + m[12],
        m[1] * in[0] + m[5] * in[1] + m[9] * in[2] + m[13],
        m[2] * in[0] + m[6] * in[1] + m[10] * in[2] + m[14],
    };
    std::memcpy(destination, out, sizeof(out));
}

// Treats the missing z as 0, so the third column drops out, and discards the z the matrix would
// produce.
inline void TransformPoint2(const Matrix4x4f& m, uint8_t* const destination, const uint8_t* const source)
{
    float in[2];
    std::memcpy(in, source, sizeof(in));
    const float out[2] = {
        m[0] * in[0] + m[4] * in[1] + m[12],
        m[1] * in[0] + m[5] * in[1] + m[13],
    };
    std::memcpy(destination, out, sizeof(out));
}

// The result is not normalised: a uniform scale of 2 turns (0, 0, 1) into (0, 0, 2).
inline void TransformDirection3(const Matrix4x4f& m, uint8_t* const destination, const uint8_t* const source)
{
    float in[3];
    std::memcpy(in, source, sizeof(in));
    const float out[3] = {
        m[0] * in[0] + m[4] * in[1] + m[8] * in[2],
        m[1] * in[0] + m[5] * in[1] + m[9] * in[2],
        m[2] * in[0] + m[6] * in[1] + m[10] * in[2],
    };
    std::memcpy(destination, out, sizeof(out));
}

// The common layout: one interleaved stream starting with a float3
// position, optionally a float3 normal that is turned, then channels copied
// as they lie. Writing it with constant sizes lets the compiler keep the
// matrix in registers and inline every copy.
template <bool kNormal, uint32_t kTailBytes>
void TransformInterleavedVertices(const Matrix4x4f& m, uint8_t* destination, const uint8_t* source,
                                  const uint32_t sourceStride, const uint32_t vertexCount)
{
    // Position takes 12 bytes and a turned normal 12 more. The tail begins at this same offset in
    // source and destination, which is why this loop needs channels without gaps.
    constexpr uint32_t kHeadBytes = kNormal ? 24 : 12;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        TransformPoint3(m, destination, source);
        if constexpr (kNormal)
            TransformDirection3(m, destination + 12, source + 12);
        if constexpr (kTailBytes > 0)
            std::memcpy(destination + kHeadBytes, source + kHeadBytes, kTailBytes);
        // The output advances by the packed size, the input by its own stride. With a normal and
        // an 8-byte tail that is 32 bytes written per vertex, even if the source stride is 48.
        destination += kHeadBytes + kTailBytes;
        source += sourceStride;
    }
}

// Maps the run-time tail size to a loop compiled for it. False means that nothing was written, so
// the caller can still take another path.
template <bool kNormal>
bool TransformInterleavedByTail(const Matrix4x4f& m, uint8_t* const destination, const uint8_t* const source,
                                const uint32_t sourceStride, const uint32_t vertexCount, const uint32_t tailBytes)
{
    switch (tailBytes)
    {
    case 0:
        TransformInterleavedVertices<kNormal, 0>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 4:
        TransformInterleavedVertices<kNormal, 4>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 8:
        TransformInterleavedVertices<kNormal, 8>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 12:
        TransformInterleavedVertices<kNormal, 12>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 16:
        TransformInterleavedVertices<kNormal, 16>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 20:
        TransformInterleavedVertices<kNormal, 20>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 24:
        TransformInterleavedVertices<kNormal, 24>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 28:
        TransformInterleavedVertices<kNormal, 28>(m, destination, source, sourceStride, vertexCount);
        return true;
    case 32:
        TransformInterleavedVertices<kNormal, 32>(m, destination, source, sourceStride, vertexCount);
        return true;
    default:
        return false;
    }
}

// A float3 position (a float3 normal turned after it) and one channel of the
// same stream copied from wherever it lies in the vertex: the channels the
// mask leaves out between them are skipped.
template <bool kNormal, uint32_t kCopyBytes>
void TransformWithOneCopiedChannel(const Matrix4x4f& m, uint8_t* destination, const uint8_t* source,
                                   const uint32_t sourceStride, const uint32_t vertexCount, const size_t copyOffset)
{
    // The head is laid out as in the contiguous loop; only the copied channel has separate source
    // and destination offsets.
    constexpr uint32_t kHeadBytes = kNormal ? 24 : 12;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        TransformPoint3(m, destination, source);
        if constexpr (kNormal)
            TransformDirection3(m, destination + 12, source + 12);
        // With position at 0, normal at 12, an unselected 4-byte channel at 24 and the wanted one
        // at 28, copyOffset is 28 while the bytes land at 24.
        std::memcpy(destination + kHeadBytes, source + copyOffset, kCopyBytes);
        destination += kHeadBytes + kCopyBytes;
        source += sourceStride;
    }
}

// As with the tail sizes, false is returned before any write, leaving the general loop free to do
// the work.
template <bool kNormal>
bool TransformWithOneCopiedChannelBySize(const Matrix4x4f& m, uint8_t* const destination, const uint8_t* const source,
                                         const uint32_t sourceStride, const uint32_t vertexCount,
                                         const size_t copyOffset, const uint32_t copyBytes)
{
    switch (copyBytes)
    {
    case 4:
        TransformWithOneCopiedChannel<kNormal, 4>(m, destination, source, sourceStride, vertexCount, copyOffset);
        return true;
    case 8:
        TransformWithOneCopiedChannel<kNormal, 8>(m, destination, source, sourceStride, vertexCount, copyOffset);
        return true;
    case 12:
        TransformWithOneCopiedChannel<kNormal, 12>(m, destination, source, sourceStride, vertexCount, copyOffset);
        return true;
    case 16:
        TransformWithOneCopiedChannel<kNormal, 16>(m, destination, source, sourceStride, vertexCount, copyOffset);
        return true;
    default:
        return false;
    }
}

// Only float channels are ever transformed; a position in another format is copied unchanged, as
// is a float position with a single component. Normals and tangents need both their flag and at
// least three components, so a four-component tangent is turned in xyz.
VertexChannelOperation ChooseOperation(const int channel, const ChannelInfo& info, const int32_t flags)
{
    if (info.format != kChannelFormatFloat)
        return kVertexCopy;
    if (channel == kShaderChannelVertex)
        return info.dimension >= 3 ? kVertexPoint3 : (info.dimension == 2 ? kVertexPoint2 : kVertexCopy);
    const bool turned = (channel == kShaderChannelNormal && (flags & kTransformNormals) != 0) ||
                        (channel == kShaderChannelTangent && (flags & kTransformTangents) != 0);
    return turned && info.dimension >= 3 ? kVertexDirection3 : kVertexCopy;
}
} // namespace

uint32_t BuildPackedChannelLayout(const ChannelLayout& source, const uint32_t channelMask, ChannelLayout& out)
{
    // Cleared before source is read, so out must not be the same object as source.
    out = ChannelLayout{};
    uint32_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = source.channels[channel];
        if ((channelMask & (1u << channel)) == 0 || info.dimension == 0)
            continue;
        // The offset is stored in eight bits, so each packed channel has to start at byte 255 or
        // lower. Channels of 12, 12 and 8 bytes get offsets 0, 12 and 24, and the returned stride
        // is 32.
        out.channels[channel] = ChannelInfo{0, uint8_t(offset), info.format, info.dimension};
        offset += source.GetChannelSize(channel);
    }
    return offset;
}

bool IsVertexRangeInside(const VertexBufferData& data, const uint32_t channelMask, const uint32_t firstVertex,
                         const uint32_t vertexCount)
{
    // The sum is made in 64 bits; in 32 bits a first vertex near the top of the range could wrap
    // to a small number and pass.
    if (uint64_t(firstVertex) + vertexCount > data.vertexCount)
        return false;
    // An empty range is accepted before the pointer test, so it passes even with no data block.
    if (vertexCount == 0)
        return true;
    if (data.data == nullptr)
        return false;
    const uint64_t lastVertex = uint64_t(firstVertex) + vertexCount - 1;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = data.channels.channels[channel];
        if ((channelMask & (1u << channel)) == 0 || info.dimension == 0)
            continue;
        // Must come before the stream lookup below, which indexes the array with this value.
        if (info.stream >= VertexBufferData::kMaxStreams)
            return false;
        const VertexStreamInfo& stream = data.streams[info.stream];
        // Measures to the end of the channel in the last vertex, not to a full stride. For ten
        // vertices with stride 32, stream offset 0 and a 12-byte channel at offset 12, the end is
        // 9 * 32 + 12 + 12 = 312, so 312 bytes suffice although ten strides take 320.
        const uint64_t end =
            stream.offset + lastVertex * stream.stride + info.offset + data.channels.GetChannelSize(channel);
        if (end > data.dataSize)
            return false;
    }
    return true;
}

void TransformVertices(const VertexBufferData& data, const uint32_t channelMask, const Matrix4x4f& matrix,
                       uint8_t* destination, const uint32_t firstVertex, const uint32_t vertexCount,
                       const int32_t flags)
{
    // Steps are gathered in channel order, which is also the order in which they are written to
    // the output.
    VertexChannelStep steps[kShaderChannelCount];
    int stepCount = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = data.channels.channels[channel];
        if ((channelMask & (1u << channel)) == 0 || info.dimension == 0)
            continue;
        const VertexStreamInfo& stream = data.streams[info.stream];
        // The first vertex is already part of the pointer, so the loops below count from zero.
        steps[stepCount++] = VertexChannelStep{
            data.data + stream.offset + size_t(firstVertex) * stream.stride + info.offset,
            stream.stride,
            data.channels.GetChannelSize(channel),
            ChooseOperation(channel, info, flags),
        };
    }

    // A local copy: writes through the byte pointer cannot alias it.
    Matrix4x4f m = matrix;

    // Fast path: the steps lie back to back in one stream, position first.
    if (stepCount > 0 && steps[0].operation == kVertexPoint3 && steps[0].size == 12)
    {
        // Decided by operation, not by channel: a turned three-float tangent in second place
        // counts too. A four-float one has 16 bytes and does not.
        const bool normal = stepCount > 1 && steps[1].operation == kVertexDirection3 && steps[1].size == 12;
        bool contiguous = true;
        uint32_t tailBytes = 0;
        for (int i = 1; i < stepCount && contiguous; ++i)
        {
            // Each step must start where the previous one ends and share its stride. A turned
            // channel is allowed only in second place, because the specialised loops copy
            // everything after the head untouched.
            contiguous = steps[i].sourceStride == steps[0].sourceStride &&
                         steps[i].source == steps[i - 1].source + steps[i - 1].size &&
                         (steps[i].operation == kVertexCopy || (i == 1 && normal));
            if (steps[i].operation == kVertexCopy)
                tailBytes += steps[i].size;
        }
        if (contiguous)
        {
            const bool done = normal ? TransformInterleavedByTail<true>(m, destination, steps[0].source,
                                                                        steps[0].sourceStride, vertexCount, tailBytes)
                                     : TransformInterleavedByTail<false>(m, destination, steps[0].source,
                                                                         steps[0].sourceStride, vertexCount, tailBytes);
            // A tail size without a compiled loop, such as 36 bytes, gets past this point and ends
            // in the general loop.
            if (done)
                return;
        }
        // Not back to back: one copied channel after the position (and the
        // turned normal) with other channels of the stream in between.
        const int copyStep = normal ? 2 : 1;
        // The copied channel must lie within the same vertex as the position. The pointer
        // comparison rules out a negative distance before it is used; an 8-byte channel at offset
        // 40 with stride 48 just fits, as 40 + 8 = 48.
        if (!contiguous && stepCount == copyStep + 1 && steps[copyStep].operation == kVertexCopy &&
            steps[copyStep].sourceStride == steps[0].sourceStride &&
            (!normal || steps[1].source == steps[0].source + 12) && steps[copyStep].source >= steps[0].source &&
            steps[copyStep].source - steps[0].source + steps[copyStep].size <= steps[0].sourceStride)
        {
            const size_t copyOffset = size_t(steps[copyStep].source - steps[0].source);
            const bool done =
                normal
                    ? TransformWithOneCopiedChannelBySize<true>(m, destination, steps[0].source, steps[0].sourceStride,
                                                                vertexCount, copyOffset, steps[copyStep].size)
                    : TransformWithOneCopiedChannelBySize<false>(m, destination, steps[0].source, steps[0].sourceStride,
                                                                 vertexCount, copyOffset, steps[copyStep].size);
            if (done)
                return;
        }
    }

    // Handles every remaining mix, including channels from different streams, since each step
    // carries its own pointer and stride.
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        for (int i = 0; i < stepCount; ++i)
        {
            const VertexChannelStep& step = steps[i];
            const uint8_t* const source = step.source + size_t(vertex) * step.sourceStride;
            switch (step.operation)
            {
            case kVertexPoint3:
                TransformPoint3(m, destination, source);
                // The fourth component of a position is carried over as it is and does not scale
                // the translation. For a 16-byte channel, 4 bytes are copied here.
                if (step.size > 12)
                    std::memcpy(destination + 12, source + 12, step.size - 12);
                break;
            case kVertexPoint2:
                TransformPoint2(m, destination, source);
                break;
            case kVertexDirection3:
                TransformDirection3(m, destination, source);
                if (step.size > 12)
                    std::memcpy(destination + 12, source + 12, step.size - 12);
                break;
            case kVertexCopy:
                CopyChannelBytes(destination, source, step.size);
                break;
            }
            // After the last step of a vertex the pointer has moved by exactly the stride
            // BuildPackedChannelLayout returns for the same mask.
            destination += step.size;
        }
    }
}
