/*
 * Wraps the save text in a small binary envelope and unwraps it again. Encode writes a fixed
 * header, a string record with a length prefix, the text and an end byte; Decode walks the same
 * layout front to back and stops at the first part that does not fit. Both share the constants
 * below, so a change of layout has to be made on both sides.
 */
#include "Game/Shared/Save/SaveFileFormat.h"

namespace game::framework::SaveFileFormat
{
namespace
{
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kMessageEnd = 11;
constexpr size_t kHeaderSize = 17;

void PutInt32(std::string& out, const int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((bits >> shift) & 0xffu);
}

int32_t Int32At(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}
} // namespace

std::string Encode(const std::string_view utf8Text)
{
    std::string out;
    // 32 covers the overhead: 17 header bytes, 5 for record type and id, at most 5 for the length
    // and 1 end byte make 28.
    out.reserve(utf8Text.size() + 32);
    out += static_cast<char>(kSerializedStreamHeader);
    PutInt32(out, 1);  // root object id
    PutInt32(out, -1); // header id
    PutInt32(out, 1);  // major version
    PutInt32(out, 0);  // minor version
    out += static_cast<char>(kBinaryObjectString);
    PutInt32(out, 1); // object id
    uint32_t length = static_cast<uint32_t>(utf8Text.size());
    // Seven bits go into each byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xac 0x02. The loop runs at least once, so empty text still gets its single 0 byte.
    do
    {
        const uint8_t low = static_cast<uint8_t>(length & 0x7fu);
        length >>= 7;
        out += static_cast<char>(length != 0 ? (low | 0x80u) : low);
    } while (length != 0);
    out += utf8Text;
    out += static_cast<char>(kMessageEnd);
    return out;
}

DecodeResult Decode(const uint8_t* bytes, const size_t size, std::string_view& text)
{
    text = std::string_view();
    if (size < kHeaderSize)
        return DecodeResult::kTruncated;
    // Offsets 9 and 13 hold the version; the two ids at offsets 1 and 5 are not compared.
    if (bytes[0] != kSerializedStreamHeader || Int32At(bytes + 9) != 1 || Int32At(bytes + 13) != 0)
        return DecodeResult::kBadHeader;
    size_t offset = kHeaderSize;
    if (offset >= size)
        return DecodeResult::kTruncated;
    if (bytes[offset] != kBinaryObjectString)
        return DecodeResult::kNotAString;
    offset += 1 + 4; // record type, object id
    if (offset > size)
        return DecodeResult::kTruncated;

    // At most five bytes; the fifth holds the top four bits of a 32-bit length.
    uint64_t length = 0;
    for (int index = 0;; ++index)
    {
        if (offset >= size)
            return DecodeResult::kTruncated;
        const uint8_t byte = bytes[offset++];
        // The fifth byte is shifted by 28, which leaves room for four bits. The test also refuses
        // a continuation bit, so a sixth byte is never read.
        if (index == 4 && byte > 0x0f)
            return DecodeResult::kBadLength;
        length |= static_cast<uint64_t>(byte & 0x7fu) << (7 * index);
        if ((byte & 0x80u) == 0)
            break;
    }
    // offset is at most size here, so the subtraction cannot wrap; comparing with the bytes left
    // also avoids a sum that could overflow.
    if (length > static_cast<uint64_t>(INT32_MAX) || length > size - offset)
        return DecodeResult::kBadLength;
    text = std::string_view(reinterpret_cast<const char*>(bytes + offset), static_cast<size_t>(length));
    offset += static_cast<size_t>(length);
    if (offset >= size || bytes[offset] != kMessageEnd)
    {
        // The view is emptied so that a failure hands out no text.
        text = std::string_view();
        return DecodeResult::kMissingEnd;
    }
    if (offset + 1 != size)
    {
        text = std::string_view();
        return DecodeResult::kTrailingBytes;
    }
    return DecodeResult::kOk;
}

// The phrases are fragments because SaveData puts them in parentheses inside its log message.
const char* DescribeDecodeResult(const DecodeResult result)
{
    switch (result)
    {
    case DecodeResult::kOk:
        return "ok";
    case DecodeResult::kTruncated:
        return "the stream ends inside a record";
    case DecodeResult::kBadHeader:
        return "no serialization header of version 1.0";
    case DecodeResult::kNotAString:
        return "the stored object is not a string";
    case DecodeResult::kBadLength:
        return "the string's length runs past the file";
    case DecodeResult::kMissingEnd:
        return "no message end after the string";
    case DecodeResult::kTrailingBytes:
        return "bytes follow the message end";
    }
    return "unknown";
}
} // namespace game::framework::SaveFileFormat
