#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::framework
{
// The save file's bytes: the object formatter's stream of one string object
// (serialization header, one string record, message end), integers
// little-endian, the text in UTF-8 after its 7-bit variable-length byte count.
namespace SaveFileFormat
{
// The record's bytes around the UTF-8 text.
std::string Encode(std::string_view utf8Text);

enum class DecodeResult
{
    kOk,
    kTruncated,     // the stream ends inside a record
    kBadHeader,     // no serialization header of version 1.0 first
    kNotAString,    // the first record is no string object
    kBadLength,     // the length runs past the file or its encoding is over-long
    kMissingEnd,    // no message end after the string
    kTrailingBytes, // bytes after the message end
};

// Reads a stream that holds exactly one string object; every length is
// bounded by the bytes there are. On kOk, text views the UTF-8 bytes.
DecodeResult Decode(const uint8_t* bytes, size_t size, std::string_view& text);
const char* DescribeDecodeResult(DecodeResult result);
} // namespace SaveFileFormat
} // namespace game::framework
