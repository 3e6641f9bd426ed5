#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/ViewIDBatchAllocator.h"

using NetKit::BitStream;

namespace
{
NetworkViewID Scene(const uint32_t id, const uint32_t prefix)
{
    return NetworkViewID{prefix, id, NetworkViewID::kSceneKind};
}

NetworkViewID Allocated(const uint32_t id)
{
    return NetworkViewID{0, id, 0};
}
} // namespace

TEST(NetworkViewIDTests, PackedFormsTakeTheBitsOfTheirRange)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    const Case cases[] = {
        {Allocated(0), 16},         {Allocated(16383), 16}, {Allocated(16384), 32}, {Allocated(0x1FFFFFFF), 32},
        {Allocated(0x20000000), 0}, {Scene(1023, 15), 16},  {Scene(1023, 16), 32},  {Scene(1024, 0), 32},
        {Scene(16383, 32767), 32},  {Scene(20000, 0), 0},   {Scene(5, 32768), 0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        c.id.WritePacked(stream);
        stream.Write<int32_t>(-7);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits + 32) << c.id.ToString().c_str();
        if (c.bits == 0)
        {
            // Nothing written: the next field stands where the identifier would have.
            int32_t next = 0;
            EXPECT_TRUE(stream.Read(next));
            EXPECT_EQ(next, -7);
            continue;
        }
        NetworkViewID back{9, 9, 9};
        ASSERT_TRUE(back.ReadPacked(stream));
        EXPECT_EQ(back, c.id);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 32u);
    }
}

TEST(NetworkViewIDTests, PackedBitsMatchTheWire)
{
    // Allocated 5: 0, 1, then 14 bits of the value's low bytes.
    BitStream allocated;
    Allocated(5).WritePacked(allocated);
    EXPECT_EQ(allocated.GetData()[0], 0x41);
    EXPECT_EQ(allocated.GetData()[1], 0x40);
    // Scene 3 with prefix 2: 0, 0, prefix 0010, then id 00000011 00.
    BitStream scene;
    Scene(3, 2).WritePacked(scene);
    EXPECT_EQ(scene.GetData()[0], 0x08);
    EXPECT_EQ(scene.GetData()[1], 0x0C);
}

TEST(NetworkViewIDTests, ReadingFailsShortOfBitsAndLeavesTheFieldsZero)
{
    BitStream fifteen;
    fifteen.WriteBits(reinterpret_cast<const uint8_t*>("\xFF\xFF"), 15);
    NetworkViewID id{3, 4, 5};
    EXPECT_FALSE(id.ReadPacked(fifteen));
    EXPECT_EQ(id, (NetworkViewID{0, 0, 0}));

    // A long form with fewer than 30 further bits fails too.
    BitStream shortLong;
    shortLong.WriteBit(true);
    shortLong.WriteBit(false);
    shortLong.WriteBits(reinterpret_cast<const uint8_t*>("\0\0\0"), 20);
    EXPECT_FALSE(id.ReadPacked(shortLong));

    // The widest form is never written; a reader takes its 64 bits as zeros.
    BitStream widest;
    widest.WriteBit(true);
    widest.WriteBit(true);
    widest.WriteBit(true);
    const uint64_t filler = ~0ull;
    widest.WriteBits(reinterpret_cast<const uint8_t*>(&filler), 61);
    ASSERT_TRUE(id.ReadPacked(widest));
    EXPECT_EQ(id, (NetworkViewID{0, 0, 0}));
    EXPECT_EQ(widest.GetNumberOfUnreadBits(), 0u);
}

TEST(StatePackerTests, DeltaCostsOneBitUnchangedAndTheValueWhenChanged)
{
    int32_t previousInt = 41;
    dynamic_array<uint8_t> previous(MemoryLabel::Network);
    previous.resize_uninitialized(5);
    std::memcpy(previous.data(), &previousInt, 4);
    previous[4] = 1;

    struct Case
    {
        int32_t value;
        bool flag;
        uint32_t bits;
        bool changed;
    };
    // int then bool; a bool is always one bit.
    const Case cases[] = {{41, true, 2, false}, {42, true, 34, true}, {41, false, 2, true}};
    for (const Case& c : cases)
    {
        BitStream stream;
        dynamic_array<uint8_t> newState(MemoryLabel::Network);
        StatePacker packer(stream, &newState, previous.data(), int32_t(previous.size()), false);
        int32_t value = c.value;
        bool flag = c.flag;
        packer.Serialize(value);
        packer.Serialize(flag);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.value;
        EXPECT_EQ(packer.HasChanged(), c.changed) << c.value;
        ASSERT_EQ(newState.size(), 5u);
        int32_t kept = 0;
        std::memcpy(&kept, newState.data(), 4);
        EXPECT_EQ(kept, c.value);
    }

    BitStream plain;
    StatePacker packer(plain, false);
    bool flag = true;
    packer.Serialize(flag);
    EXPECT_EQ(plain.GetNumberOfBitsUsed(), 1u);
}

TEST(StatePackerTests, SmallFloatChangesAccumulateUntilTheyPassMaxDelta)
{
    dynamic_array<uint8_t> previous(MemoryLabel::Network);
    std::vector<bool> sent;
    for (int pass = 1; pass <= 3; ++pass)
    {
        BitStream stream;
        dynamic_array<uint8_t> newState(MemoryLabel::Network);
        StatePacker packer(stream, &newState, previous.data(), int32_t(previous.size()), false);
        float value = 0.3f * float(pass);
        packer.Serialize(value, 0.5f);
        sent.push_back(stream.GetNumberOfBitsUsed() == 33);
        previous = newState;
    }
    // 0.3 stays within 0.5 of the kept 0; 0.6 does not; 0.9 is 0.3 from 0.6.
    EXPECT_EQ(sent, (std::vector<bool>{false, true, false}));

    // A negative maxDelta sends every value.
    BitStream stream;
    dynamic_array<uint8_t> newState(MemoryLabel::Network);
    StatePacker packer(stream, &newState, previous.data(), int32_t(previous.size()), false);
    float same = 0.6f;
    packer.Serialize(same, -1.0f);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 33u);
}

TEST(StatePackerTests, ADeltaPassRoundTripsEveryValueTypeAndRebuildsTheSameState)
{
    struct Record
    {
        bool flag;
        char letter;
        int16_t small;
        int32_t number;
        float single;
        Vector3f position;
        Quaternionf rotation;
        EngineString name;
        NetworkViewID view;
    };
    const auto pack = [](StatePacker& packer, Record& r)
    {
        packer.Serialize(r.flag);
        packer.Serialize(r.letter);
        packer.Serialize(r.small);
        packer.Serialize(r.number);
        packer.Serialize(r.single, 0.0f);
        packer.Serialize(r.position, 0.0f);
        packer.Serialize(r.rotation, 0.0f);
        packer.Serialize(r.name);
        packer.Serialize(r.view);
    };
    Record sentRecord{true,
                      'q',
                      -300,
                      123456,
                      2.5f,
                      Vector3f(1, 0, 3),
                      Quaternionf(0, 0, 0, 1),
                      EngineString("ship"),
                      NetworkViewID{0, 77, 0}};

    // The short previous state (one int) reads as zeros past its end.
    const uint8_t previous[4] = {1, 0, 0, 0};
    BitStream stream;
    dynamic_array<uint8_t> writerState(MemoryLabel::Network);
    StatePacker writer(stream, &writerState, previous, 4, false);
    pack(writer, sentRecord);

    Record received{false, 0, 0, 0, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 0), EngineString(), NetworkViewID{}};
    dynamic_array<uint8_t> readerState(MemoryLabel::Network);
    StatePacker reader(stream, &readerState, previous, 4, true);
    pack(reader, received);
    EXPECT_TRUE(reader.ReadOK());
    EXPECT_EQ(std::string(received.name.c_str()), "ship");
    EXPECT_EQ(received.number, 123456);
    EXPECT_EQ(received.small, -300);
    EXPECT_EQ(received.letter, 'q');
    EXPECT_EQ(received.position.z, 3.0f);
    EXPECT_EQ(received.rotation.w, 1.0f);
    EXPECT_EQ(received.view, sentRecord.view);
    ASSERT_EQ(readerState.size(), writerState.size());
    EXPECT_EQ(std::memcmp(readerState.data(), writerState.data(), writerState.size()), 0);
}

TEST(StatePackerTests, RunningOutOfBitsKeepsThePreviousValuesAndClearsReadOK)
{
    int32_t previousInt = 9;
    BitStream stream;
    stream.WriteBit(true);
    stream.Write<uint16_t>(1);
    dynamic_array<uint8_t> state(MemoryLabel::Network);
    StatePacker reader(stream, &state, reinterpret_cast<const uint8_t*>(&previousInt), 4, true);
    int32_t value = 0;
    reader.Serialize(value);
    EXPECT_FALSE(reader.ReadOK());
    EXPECT_EQ(value, 0);
    float later = 5.0f;
    reader.Serialize(later, 0.0f);
    EXPECT_EQ(later, 0.0f);

    BitStream empty;
    StatePacker plain(empty, true);
    EngineString text("old");
    plain.Serialize(text);
    EXPECT_TRUE(text.empty());
    int32_t untouched = 4;
    plain.Serialize(untouched);
    EXPECT_EQ(untouched, 4);
    EXPECT_FALSE(plain.ReadOK());
}

TEST(StatePackerTests, ALongStringArrivesAsIts4095FirstCharacters)
{
    BitStream stream;
    EngineString text(std::string(5000, 'z').c_str());
    StatePacker writer(stream, false);
    writer.Serialize(text);
    EngineString received;
    StatePacker reader(stream, true);
    reader.Serialize(received);
    EXPECT_EQ(received.size(), 4095u);
}

TEST(ViewIDBatchAllocatorTests, OwnersComeFromTheBatchTheIdentifierFallsIn)
{
    ViewIDBatchAllocator server;
    EXPECT_EQ(server.AddBatchOwner(0), 0u);
    EXPECT_EQ(server.AddBatchOwner(4), 1u);
    EXPECT_EQ(server.FindOwner(Allocated(60)), 4);
    EXPECT_EQ(server.FindOwner(Allocated(49)), 0);
    EXPECT_EQ(server.FindOwner(Allocated(150)), -1);
    EXPECT_EQ(server.FindOwner(Scene(60, 0)), 0);

    ViewIDBatchAllocator client;
    client.Init(50, 100, 1, 7);
    client.FeedBatch(3);
    ASSERT_EQ(client.GetAvailableRanges().size(), 1u);
    EXPECT_EQ(client.GetAvailableRanges()[0].first, 150u);
    EXPECT_EQ(client.FindOwner(Allocated(160)), 7);
    EXPECT_EQ(client.FindOwner(Allocated(10)), 1);

    ViewIDBatchAllocator unsized;
    unsized.Init(0, 100, 1, 7);
    unsized.AddBatchOwner(2);
    EXPECT_EQ(unsized.FindOwner(Allocated(999)), 2);
}

TEST(StatePackerTests, ScriptsSerializeThroughThePackerAsTheirBitStream)
{
    BitStream stream;
    StatePacker writer(stream, false);
    ScriptBitStream& out = writer;
    EXPECT_FALSE(out.IsReading());
    uint16_t character = 0x1241;
    float value = 1.5f;
    EngineString text("hi");
    out.SerializeChar(character);
    out.SerializeFloat(value, 0.0f);
    out.SerializeString(text);
    // A character is 8 bits: its low byte.
    EXPECT_EQ(stream.GetData()[0], 0x41);

    StatePacker reader(stream, true);
    ScriptBitStream& in = reader;
    uint16_t readCharacter = 0;
    float readValue = 0.0f;
    EngineString readText;
    in.SerializeChar(readCharacter);
    in.SerializeFloat(readValue, 0.0f);
    in.SerializeString(readText);
    EXPECT_EQ(readCharacter, 0x41);
    EXPECT_EQ(readValue, 1.5f);
    EXPECT_EQ(std::string(readText.c_str()), "hi");
    EXPECT_TRUE(reader.ReadOK());
}
