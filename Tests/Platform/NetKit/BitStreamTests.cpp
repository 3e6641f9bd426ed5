#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Platform/NetKit/SystemAddress.h"

using NetKit::BitStream;
using NetKit::StringCompressor;
using NetKit::SystemAddress;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStreamTests, NumbersTravelMostSignificantByteFirstAtAnyBitOffset)
{
    BitStream stream;
    stream.Write<int32_t>(0x01020304);
    stream.WriteBit(true);
    stream.Write<uint16_t>(0xABCD);
    stream.Write<float>(1.0f);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0xD5, 0xE6, 0x9F, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 81u);

    int32_t number = 0;
    bool bit = false;
    uint16_t half = 0;
    float single = 0.0f;
    ASSERT_TRUE(stream.Read(number) && stream.ReadBit(bit) && stream.Read(half) && stream.Read(single));
    EXPECT_EQ(number, 0x01020304);
    EXPECT_TRUE(bit);
    EXPECT_EQ(half, 0xABCD);
    EXPECT_EQ(single, 1.0f);
    // Nothing left: a read fails and consumes nothing.
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStreamTests, BitFieldsMoveTheLowBitsOfTheMemoryImage)
{
    // 14 bits of 0x2ABC: the whole low byte, then the low 6 bits of the next.
    BitStream stream;
    stream.WriteBit(false);
    stream.WriteBit(true);
    const uint32_t value = 0x2ABC;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 14);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x6F, 0x2A}));

    stream.IgnoreBits(2);
    uint32_t back = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&back), 14));
    EXPECT_EQ(back, value);
    uint8_t more = 0;
    EXPECT_FALSE(stream.ReadBits(&more, 1));
}

TEST(BitStreamTests, AnAddressTravelsInvertedWithItsPortMostSignificantByteFirst)
{
    SystemAddress address;
    ASSERT_TRUE(address.FromString("127.0.0.1:4660"));
    BitStream stream;
    address.Write(stream);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFE, 0x12, 0x34}));
    SystemAddress back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, address);
    EXPECT_EQ(std::string(back.ToString().c_str()), "127.0.0.1:4660");
    EXPECT_EQ(std::string(back.ToString(false).c_str()), "127.0.0.1");

    for (const char* bad : {"", "localhost", "1.2.3.4:", "1.2.3.4:70000", "1.2.3"})
        EXPECT_FALSE(SystemAddress().FromString(bad)) << bad;
}

TEST(BitStreamTests, StringsRoundTripAndStopAt4095Characters)
{
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.push_back(char(i));
    const std::string long5000(5000, 'k');
    struct Case
    {
        std::string text;
        uint32_t encodeLimit;
        size_t arrives;
    };
    // A sender that ignores the limit still cannot push more than 4095 through.
    const Case cases[] = {{"", 4096, 0},
                          {"OnPlayerConnected", 4096, 17},
                          {everyByte, 4096, 256},
                          {long5000, 4096, 4095},
                          {long5000, 6000, 4095}};
    for (const Case& c : cases)
    {
        BitStream stream;
        StringCompressor::EncodeString(c.text.data(), c.text.size(), c.encodeLimit, stream);
        stream.Write<int32_t>(77);
        EngineString decoded;
        ASSERT_TRUE(StringCompressor::DecodeString(decoded, StringCompressor::kMaxCharacters, stream));
        EXPECT_EQ(std::string(decoded.c_str(), decoded.size()), c.text.substr(0, c.arrives));
        // The reader stands after the whole coded string.
        int32_t after = 0;
        ASSERT_TRUE(stream.Read(after));
        EXPECT_EQ(after, 77);
    }
}

TEST(BitStreamTests, AStringClaimingMoreBitsThanRemainFails)
{
    BitStream stream;
    stream.Write<uint32_t>(1000);
    stream.Write<uint32_t>(0);
    EngineString decoded("kept");
    EXPECT_FALSE(StringCompressor::DecodeString(decoded, StringCompressor::kMaxCharacters, stream));
    EXPECT_TRUE(decoded.empty());
    BitStream empty;
    EXPECT_FALSE(StringCompressor::DecodeString(decoded, StringCompressor::kMaxCharacters, empty));
}
