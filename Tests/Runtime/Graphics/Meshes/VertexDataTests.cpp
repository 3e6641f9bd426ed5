/*
 * Checks VertexData from layout to storage: offsets and strides computed from channel masks,
 * conversion between formats, resizing, and the binary form with its older channel counts. A mask
 * names channel n by bit n, so 0x85 means channels 0, 2 and 7. Conversion tests fill a source,
 * size a destination with its own formats and call CopyChannelsTo; loading tests pass hand-built
 * bytes to ReadBinary. Many expected numbers follow from the default formats, which take 12 bytes
 * each for channels 0 and 1, 4 for channel 2, 8 for channel 3 and 16 for channel 7.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
constexpr uint32_t kPosNormColorUV = 0x0F;

// A destination holding one channel of the given format, laid out alone.
void MakeSingleChannelData(VertexData& data, const int channel, const ChannelFormat format, const uint32_t count)
{
    // Value-initialised entries serve the other channels, which stay absent because the mask below
    // has just the one bit set.
    ChannelFormat formats[kShaderChannelCount] = {};
    formats[channel] = format;
    data.Resize(count, 1u << channel, 0, kSingleStreamLayout, formats);
}

// Appends the four bytes in the host's own order, so the block suits a reader that does no byte
// swapping.
void AppendWord(std::vector<uint8_t>& bytes, const uint32_t value)
{
    const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// The stored form: mask, count, channel records, then the data block.
std::vector<uint8_t> StoredVertexData(const uint32_t mask, const uint32_t count,
                                      const std::vector<ChannelInfo>& channels, const uint32_t dataSize)
{
    std::vector<uint8_t> bytes;
    AppendWord(bytes, mask);
    AppendWord(bytes, count);
    AppendWord(bytes, static_cast<uint32_t>(channels.size()));
    // Each record takes four bytes in the order stream, offset, format, dimension; the reader
    // depends on this order.
    for (const ChannelInfo& channel : channels)
        bytes.insert(bytes.end(), {channel.stream, channel.offset, channel.format, channel.dimension});
    AppendWord(bytes, dataSize);
    // Byte n holds n + 1, so the small blocks used here contain no zeros and stored data can be
    // told from zero padding: byte 7 reads back as 8, byte 39 as 40.
    for (uint32_t i = 0; i < dataSize; ++i)
        bytes.push_back(static_cast<uint8_t>(i + 1));
    // Pads to a multiple of four, the same rounding the round-trip test expects of WriteBinary.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}
} // namespace

TEST(VertexDataLayout, SingleAndSplitStreamsPlaceChannelsAndStreams)
{
    VertexData single;
    // Each offset is the sum of the sizes before it: 12 + 12 = 24 for channel 2, 24 + 4 = 28 for
    // channel 3, and 28 + 8 = 36 for the stride.
    single.UpdateStreams(5, kPosNormColorUV, 0, kSingleStreamLayout, kDefaultChannelFormats);
    EXPECT_EQ(single.GetChannel(0).offset, 0);
    EXPECT_EQ(single.GetChannel(1).offset, 12);
    EXPECT_EQ(single.GetChannel(2).offset, 24);
    EXPECT_EQ(single.GetChannel(3).offset, 28);
    EXPECT_EQ(single.GetStream(0).stride, 36);
    EXPECT_EQ(single.GetDataSize(), 36u * 5);
    EXPECT_EQ(single.GetVertexSize(), 36u);

    VertexData split;
    split.UpdateStreams(5, kPosNormColorUV, 0, kSplitStreamLayout, kDefaultChannelFormats);
    EXPECT_EQ(split.GetStream(0).stride, 24);
    EXPECT_EQ(split.GetStream(0).channelMask, 0x03u);
    EXPECT_EQ(split.GetStream(1).stride, 12);
    EXPECT_EQ(split.GetStream(1).channelMask, 0x0Cu);
    // 24 x 5 = 120, rounded up to 128; the data ends unrounded.
    EXPECT_EQ(split.GetStream(1).offset, 128u);
    // Offsets count from the start of the channel's own stream, so channel 2 restarts at 0 and
    // channel 3 follows its 4 bytes.
    EXPECT_EQ(split.GetChannel(2).stream, 1);
    EXPECT_EQ(split.GetChannel(2).offset, 0);
    EXPECT_EQ(split.GetChannel(3).offset, 4);
    EXPECT_EQ(split.GetDataSize(), 128u + 60);

    // A wanted channel in no stream mask disappears.
    const uint32_t onlyPosition[kMaxVertexStreams] = {0x01, 0, 0, 0};
    VertexData dropped;
    dropped.UpdateStreams(3, 0x03, 0, onlyPosition, kDefaultChannelFormats);
    EXPECT_EQ(dropped.GetChannelMask(), 0x01u);
    // Dimension 0 is how an absent channel shows up in its record.
    EXPECT_EQ(dropped.GetChannel(1).dimension, 0);
}

TEST(VertexDataLayout, SingleStreamFunctionsOfAMask)
{
    ChannelLayout layout{};
    // Channels 0, 2 and 7 are packed in channel order with no gap for the missing ones, so channel
    // 7 starts at 12 + 4 = 16. The return value is the stride.
    EXPECT_EQ(BuildChannelLayoutFromMask(0x85, kDefaultChannelFormats, layout), 12u + 4 + 16);
    EXPECT_EQ(layout.channels[2].offset, 12);
    EXPECT_EQ(layout.channels[7].offset, 16);
    EXPECT_EQ(layout.channels[1].dimension, 0);
    EXPECT_EQ(BuildChannelLayoutFromMask(0, kDefaultChannelFormats, layout), 0u);

    ChannelFormat halves[kShaderChannelCount] = {};
    halves[3] = {kChannelFormatFloat16, 2};
    ChannelLayout mixed{};
    // Each mask is paired with the format table after it: channel 3 comes from the halves at 2 x 2
    // = 4 bytes, channel 0 from the defaults at 12.
    EXPECT_EQ(BuildChannelLayoutFromMasks(0x08, halves, 0x01, kDefaultChannelFormats, mixed), 12u + 4);
    EXPECT_EQ(mixed.channels[3].format, kChannelFormatFloat16);

    uint32_t offsets[kShaderChannelCount] = {};
    // Channels 0, 2 and 3 give 12 + 4 + 8 = 24; only the entries of channels in the mask are
    // checked.
    EXPECT_EQ(CalculateChannelOffsets(0x0D, kDefaultChannelFormats, offsets), 24u);
    EXPECT_EQ(offsets[2], 12u);
    EXPECT_EQ(offsets[3], 16u);
}

TEST(VertexDataConversion, FloatToColorAndByteTable)
{
    struct Case
    {
        float value;
        uint8_t color;
        int8_t byte;
    };
    // Values are clamped, scaled and rounded to nearest: 0.5 x 255 = 127.5 becomes 128 and 0.5 x
    // 127 = 63.5 becomes 64. Colours clamp to 0..1, signed bytes to -1..1, so the lowest byte is
    // -127 and not -128.
    const std::vector<Case> cases = {
        {0.5f, 128, 64}, {1.0f, 255, 127}, {2.0f, 255, 127}, {-1.0f, 0, -127}, {-3.0f, 0, -127}, {0.0f, 0, 0},
    };
    std::vector<float> values;
    for (const Case& item : cases)
        values.push_back(item.value);
    const uint32_t count = static_cast<uint32_t>(values.size());

    VertexData source;
    // The floats stay owned by the vector, which is why both sources end with ReleaseWithoutFree.
    // Containers sized by Resize need no such call.
    source.InitSingleChannel(values.data(), count, kShaderChannelColor, {kChannelFormatFloat, 1});
    VertexData colors;
    MakeSingleChannelData(colors, kShaderChannelColor, {kChannelFormatColor, 1}, count);
    source.CopyChannelsTo(count, 1u << kShaderChannelColor, colors);

    VertexData normalSource;
    normalSource.InitSingleChannel(values.data(), count, kShaderChannelNormal, {kChannelFormatFloat, 1});
    VertexData bytes;
    MakeSingleChannelData(bytes, kShaderChannelNormal, {kChannelFormatByte, 1}, count);
    normalSource.CopyChannelsTo(count, 1u << kShaderChannelNormal, bytes);

    for (uint32_t i = 0; i < count; ++i)
    {
        // Reading vertex i at byte i relies on a stride of 1: a lone one-byte component is not
        // rounded up to four.
        EXPECT_EQ(colors.GetData()[i], cases[i].color) << cases[i].value;
        EXPECT_EQ(static_cast<int8_t>(bytes.GetData()[i]), cases[i].byte) << cases[i].value;
    }
    source.ReleaseWithoutFree();
    normalSource.ReleaseWithoutFree();
}

TEST(VertexDataConversion, HalfTwoToFloatFourFillsPositionWithOne)
{
    // Half 1.0 = 0x3C00, half -2.0 = 0xC000.
    uint16_t halves[2] = {0x3C00, 0xC000};
    // The same two halves go through both channels, so a difference in the result can come only
    // from the channel index. Missing components become 0, except that the fourth one of a
    // position becomes 1.
    for (const int channel : {kShaderChannelVertex, kShaderChannelTexCoord0})
    {
        VertexData source;
        source.InitSingleChannel(halves, 1, channel, {kChannelFormatFloat16, 2});
        VertexData destination;
        MakeSingleChannelData(destination, channel, {kChannelFormatFloat, 4}, 1);
        source.CopyChannelsTo(1, 1u << channel, destination);
        float out[4];
        std::memcpy(out, destination.GetData(), sizeof(out));
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], -2.0f);
        EXPECT_EQ(out[2], 0.0f);
        EXPECT_EQ(out[3], channel == kShaderChannelVertex ? 1.0f : 0.0f);
        source.ReleaseWithoutFree();
    }
}

TEST(VertexDataConversion, UnsupportedPairLogsAndLeavesTheChannel)
{
    float positions[3] = {1.0f, 2.0f, 3.0f};
    float normals[3] = {0.0f, 1.0f, 0.0f};
    VertexData source;
    const uint32_t streams[kMaxVertexStreams] = {0x03, 0, 0, 0};
    source.Resize(1, 0x03, 0, streams, kDefaultChannelFormats);
    std::memcpy(source.GetData(), positions, 12);
    std::memcpy(source.GetData() + 12, normals, 12);

    // Four halves take 8 bytes, so the normal starts at byte 8 in the destination, against byte 12
    // in the source.
    ChannelFormat formats[kShaderChannelCount] = {};
    formats[0] = {kChannelFormatFloat16, 4};
    formats[1] = {kChannelFormatFloat, 3};
    VertexData destination;
    destination.Resize(1, 0x03, 0, streams, formats);

    // The capture has to exist before the copy, or the message would be missed.
    LogCapture log;
    source.CopyChannelsTo(1, 0x03, destination);
    EXPECT_NE(log.Text().find("Unsupported conversion of vertex formats"), std::string::npos);
    // The first 8 bytes still hold the zeros left by Resize, which shows that the refused channel
    // was not partly written.
    const std::vector<uint8_t> zeros(8, 0);
    EXPECT_EQ(std::memcmp(destination.GetData(), zeros.data(), 8), 0);
    EXPECT_EQ(std::memcmp(destination.GetData() + 8, normals, 12), 0) << "the other channel is still copied";
}

TEST(VertexDataConversion, SameFormatWiderDestinationIsZeroFilled)
{
    float uv[2] = {0.25f, 0.75f};
    VertexData source;
    source.InitSingleChannel(uv, 1, kShaderChannelTexCoord0, {kChannelFormatFloat, 2});
    VertexData destination;
    MakeSingleChannelData(destination, kShaderChannelTexCoord0, {kChannelFormatFloat, 4}, 1);
    // Filling with 0xAB first proves that the copy itself writes the two trailing zeros; fresh
    // storage would be zero anyway.
    std::memset(destination.GetData(), 0xAB, 16);
    source.CopyChannelsTo(1, 1u << kShaderChannelTexCoord0, destination);
    const float expected[4] = {0.25f, 0.75f, 0.0f, 0.0f};
    EXPECT_EQ(std::memcmp(destination.GetData(), expected, 16), 0);
    source.ReleaseWithoutFree();
}

TEST(VertexDataResize, SameLayoutKeepsBytesAndZeroFillsTheGrowthAndPadding)
{
    VertexData data;
    data.Resize(2, 0x05, 0, kSingleStreamLayout, kDefaultChannelFormats);
    // The buffer extends 16 bytes beyond GetDataSize. Marking those bytes too means the next
    // Resize must clear the old padding, since bytes 32 to 47 then become vertex data.
    std::memset(data.GetData(), 0x5A, data.GetDataSize() + 16);
    // The mask adds to the channels already present, so 0 keeps channels 0 and 2: 16 bytes x 4
    // vertices = 64. Likewise, adding 0x02 further down turns 0x05 into 0x07.
    data.Resize(4, 0, 0, kSingleStreamLayout, kDefaultChannelFormats);
    ASSERT_EQ(data.GetDataSize(), 64u);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(data.GetData()[i], 0x5A) << i;
    for (uint32_t i = 32; i < 64 + 16; ++i)
        EXPECT_EQ(data.GetData()[i], 0) << i;

    // A layout change keeps the shared channels' values in their new places.
    float position[3] = {7.0f, 8.0f, 9.0f};
    std::memcpy(data.GetData(), position, 12);
    data.Resize(4, 0x02, 0, kSplitStreamLayout, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), 0x07u);
    EXPECT_EQ(std::memcmp(data.MakeStrideIterator(0).pointer, position, 12), 0);
    // Colour moves from offset 12 of a 16-byte stride to a stream of its own, hence stride 4. The
    // vertices that existed before the growth still carry 0x5A.
    const StrideIterator color = data.MakeStrideIterator(kShaderChannelColor, 1);
    EXPECT_EQ(color.stride, 4u);
    EXPECT_EQ(color.pointer[0], 0x5A);

    // With no vertices there is no buffer, and an iterator gets a null pointer with stride 1; a
    // request for kShaderChannelNone also yields null.
    data.Resize(0, 0, 0, kSplitStreamLayout, kDefaultChannelFormats);
    EXPECT_EQ(data.GetData(), nullptr);
    EXPECT_EQ(data.MakeStrideIterator(0).pointer, nullptr);
    EXPECT_EQ(data.MakeStrideIterator(0).stride, 1u);
    EXPECT_EQ(data.MakeStrideIterator(kShaderChannelNone).pointer, nullptr);
}

TEST(VertexDataResize, InitChannelRangeWhitensColoursAndZeroesTheRest)
{
    VertexData data;
    data.Resize(3, 0x07, 0, kSingleStreamLayout, kDefaultChannelFormats);
    std::memset(data.GetData(), 0x11, data.GetDataSize());
    // The range runs beyond the three vertices held. Vertices 1 and 2 must be set, while vertex 0
    // keeps 0x11.
    data.InitChannelRange(1, 5, 0x06);
    const StrideIterator color = data.MakeStrideIterator(kShaderChannelColor);
    const StrideIterator normal = data.MakeStrideIterator(kShaderChannelNormal);
    EXPECT_EQ(color.pointer[0], 0x11);
    EXPECT_EQ(color.pointer[color.stride + 3], 0xFF);
    EXPECT_EQ(color.pointer[2 * color.stride], 0xFF);
    EXPECT_EQ(normal.pointer[normal.stride], 0x00);
    EXPECT_EQ(data.MakeStrideIterator(0).pointer[data.GetStream(0).stride], 0x11) << "position is not in the mask";
}

TEST(VertexDataSerialize, RoundTripRecomputesTheLayout)
{
    VertexData data;
    data.Resize(3, 0x89, 0, kSplitStreamLayout, kDefaultChannelFormats);
    // Steps of 7 modulo 256 do not repeat within 256 bytes, so misplaced data would show up in the
    // comparison.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetData()[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> bytes = WriteBinary(data);
    // 12 bytes for mask, count and record count, 32 for eight records of four bytes, 4 for the
    // data size, then the data rounded up to four.
    ASSERT_EQ(bytes.size(), 12u + 32 + 4 + ((data.GetDataSize() + 3) & ~3u));

    VertexData read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.GetChannelMask(), 0x89u);
    EXPECT_EQ(read.GetVertexCount(), 3u);
    EXPECT_EQ(read.GetChannelLayout(), data.GetChannelLayout());
    ASSERT_EQ(read.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(read.GetData(), data.GetData(), data.GetDataSize()), 0);
}

TEST(VertexDataSerialize, LegacyChannelCounts)
{
    // Six records: colour-byte colour of dimension 1 becomes 4, record 5 the tangent.
    {
        const std::vector<uint8_t> bytes = StoredVertexData(
            0x27, 2, {{0, 0, 0, 3}, {0, 0, 0, 0}, {0, 0, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}}, 72);
        // Mask 0x27 names bits 0, 1, 2 and 5. Record 1 has dimension 0 and drops out, and bit 5
        // moves to bit 7, giving 0x85. Offsets are recomputed, not taken from the records: the
        // tangent lands at 12 + 4 = 16, and two vertices of 32 bytes need 64 of the 72 stored.
        VertexData read;
        ReadBinary<BinaryReadTransfer>(bytes, read);
        EXPECT_EQ(read.GetChannelMask(), 0x85u);
        EXPECT_EQ(read.GetChannel(kShaderChannelColor).dimension, 4);
        EXPECT_EQ(read.GetChannel(kShaderChannelTangent).dimension, 4);
        EXPECT_EQ(read.GetChannel(kShaderChannelTangent).offset, 16);
        EXPECT_EQ(read.GetDataSize(), 64u + 8) << "a larger stored block is kept whole";
    }
    // No records: bits 0-4 stay, bit 5 becomes the tangent, default formats in one stream.
    {
        const std::vector<uint8_t> bytes = StoredVertexData(0x23, 1, {}, 40);
        VertexData read;
        ReadBinary<BinaryReadTransfer>(bytes, read);
        // Bits 0, 1 and 5 become 0, 1 and 7, so the stride is 12 + 12 + 16 = 40 and the tangent
        // starts at 24.
        EXPECT_EQ(read.GetChannelMask(), 0x83u);
        EXPECT_EQ(read.GetStream(0).stride, 40);
        EXPECT_EQ(read.GetChannel(kShaderChannelTangent).offset, 24);
        EXPECT_EQ(read.GetData()[39], 40);
    }
    // Any other count: no channels, the vertex count stays, the bytes are still read.
    {
        const std::vector<uint8_t> bytes = StoredVertexData(0x01, 4, {{0, 0, 0, 3}, {0, 0, 0, 3}}, 8);
        LogCapture log;
        VertexData read;
        ReadBinary<BinaryReadTransfer>(bytes, read);
        EXPECT_NE(log.Text().find("Unknown shader channel count"), std::string::npos);
        EXPECT_EQ(read.GetChannelMask(), 0u);
        EXPECT_EQ(read.GetVertexCount(), 4u);
        EXPECT_EQ(read.GetData()[7], 8);
    }
}

TEST(VertexDataSerialize, ShortStoredBlockIsPaddedToTheLayout)
{
    // 3 positions need 36 bytes; only 8 are stored.
    const std::vector<uint8_t> bytes = StoredVertexData(0x01, 3, {{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, 8);
    VertexData read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    // The size follows the layout, 3 x 12 = 36. Everything after the 8 stored bytes must be zero,
    // including the 16 bytes of padding past the end.
    ASSERT_EQ(read.GetDataSize(), 36u);
    EXPECT_EQ(read.GetData()[7], 8);
    for (uint32_t i = 8; i < 36 + 16; ++i)
        EXPECT_EQ(read.GetData()[i], 0) << i;

    // Records with a stream, format or dimension out of range are dropped.
    const std::vector<uint8_t> bad =
        StoredVertexData(0x07, 1, {{0, 0, 0, 3}, {9, 0, 0, 3}, {0, 0, 7, 4}, {0, 0, 0, 200}, {}, {}, {}, {}}, 12);
    // Record 1 names stream 9 and record 2 format 7, so of mask 0x07 only bit 0 survives.
    VertexData dropped;
    ReadBinary<BinaryReadTransfer>(bad, dropped);
    EXPECT_EQ(dropped.GetChannelMask(), 0x01u);
}

TEST(VertexDataSerialize, ByteSwapReversesFloatAndHalfComponentsOnly)
{
    ChannelFormat formats[kShaderChannelCount] = {};
    formats[0] = {kChannelFormatFloat, 1};
    formats[2] = {kChannelFormatColor, 4};
    formats[3] = {kChannelFormatFloat16, 2};
    VertexData data;
    data.Resize(1, 0x0D, 0, kSingleStreamLayout, formats);
    const uint8_t before[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::memcpy(data.GetData(), before, 12);
    data.ByteSwapData();
    // Each component is reversed within its own width: the float as four bytes, each half as two,
    // while the single-byte colour components stay in place.
    const uint8_t after[12] = {4, 3, 2, 1, 5, 6, 7, 8, 10, 9, 12, 11};
    EXPECT_EQ(std::memcmp(data.GetData(), after, 12), 0);
}
