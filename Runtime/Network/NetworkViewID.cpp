/*
 * Packs a view identifier into 16 or 32 bits and unpacks it again. The first bit selects the long
 * form, which adds a second bit that is written as 0; then comes a bit telling allocated from
 * scene, and after it the number fields. ReadPacked consumes exactly the bits WritePacked lays
 * down, so a changed width or order on one side has to be matched on the other.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// Exclusive, unlike the limits below: 1023 is the largest value that fits in 10 bits.
constexpr uint32_t kShortSceneID = 1024;
constexpr uint32_t kShortScenePrefix = 15;
constexpr uint32_t kLongSceneID = 16383;
constexpr uint32_t kLongScenePrefix = 32767;
constexpr uint32_t kShortAllocatedID = 16383;
constexpr uint32_t kLongAllocatedID = 0x1FFFFFFF;

void WriteField(NetKit::BitStream& stream, const uint32_t value, const uint32_t bitCount)
{
    // Hands over the value's own memory, which relies on a little-endian machine to put the
    // low-order byte first.
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), bitCount);
}

void ReadField(NetKit::BitStream& stream, uint32_t& value, const uint32_t bitCount)
{
    // Fewer than 32 bits are read, so bytes the read does not reach would otherwise keep their old
    // contents.
    value = 0;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&value), bitCount);
}
} // namespace

EngineString NetworkViewID::ToString() const
{
    if (kind == kSceneKind)
        return FormatString("SceneID: %u Level Prefix: %u", id, levelPrefix);
    return FormatString("AllocatedID: %u", id);
}

void NetworkViewID::WritePacked(NetKit::BitStream& stream) const
{
    if (kind != 0)
    {
        // Scene 1023 with prefix 15 takes 1+1+4+10 = 16 bits; scene 1024, or prefix 16, moves to
        // 1+1+1+15+14 = 32.
        if (id < kShortSceneID && levelPrefix <= kShortScenePrefix)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, levelPrefix, 4);
            WriteField(stream, id, 10);
        }
        else if (id <= kLongSceneID && levelPrefix <= kLongScenePrefix)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, levelPrefix, 15);
            WriteField(stream, id, 14);
        }
        return;
    }
    // The level prefix is not sent for allocated identifiers, so it reads back as 0.
    if (id <= kShortAllocatedID)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id, 14);
    }
    else if (id <= kLongAllocatedID)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id, 29);
    }
}

bool NetworkViewID::ReadPacked(NetKit::BitStream& stream)
{
    *this = NetworkViewID{0, 0, 0};
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    stream.ReadBit(longForm);
    bool widest = false;
    if (longForm)
    {
        stream.ReadBit(widest);
        // Counts what follows the two bits already read: the allocated bit plus 29 bits of fields,
        // or plus 61.
        if (stream.GetNumberOfUnreadBits() < (widest ? 62u : 30u))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    kind = allocated ? 0 : kSceneKind;
    if (widest)
    {
        // Never written: its fields are skipped and read as 0.
        stream.IgnoreBits(61);
        return true;
    }
    if (!longForm)
    {
        if (allocated)
            ReadField(stream, id, 14);
        else
        {
            ReadField(stream, levelPrefix, 4);
            ReadField(stream, id, 10);
        }
        return true;
    }
    if (allocated)
        ReadField(stream, id, 29);
    else
    {
        ReadField(stream, levelPrefix, 15);
        ReadField(stream, id, 14);
    }
    return true;
}
