/*
 * Serializes values one after another in either direction, with the presence of a new-state buffer
 * choosing delta mode. In that mode each value is fetched from the previous state, compared or
 * replaced, and appended to the new state, which can serve as the previous state of the next
 * message. Neither the stream nor the state carries field names or types, so both ends must
 * serialize the same fields in the same order and start from matching previous states.
 */
#include "Runtime/Network/StatePacker.h"

#include <cmath>
#include <cstring>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
// A view identifier travels packed; a number most significant byte first.
template <class T>
void WriteValue(NetKit::BitStream& stream, const T& value)
{
    if constexpr (std::is_same_v<T, NetworkViewID>)
        value.WritePacked(stream);
    else
        stream.Write(value);
}

template <class T>
bool ReadValue(NetKit::BitStream& stream, T& value)
{
    if constexpr (std::is_same_v<T, NetworkViewID>)
        return value.ReadPacked(stream);
    else
        return stream.Read(value);
}

template <class T>
bool Unchanged(const T& value, const T& previous, const float maxDelta)
{
    // The limit is inclusive: with previous 1.0 and maxDelta 0.5, 1.5 counts as unchanged and 1.75
    // does not. A NaN compares false and is therefore sent.
    if constexpr (std::is_same_v<T, float>)
        return maxDelta >= 0.0f && std::fabs(value - previous) <= maxDelta;
    else
    {
        (void)maxDelta;
        return value == previous;
    }
}
} // namespace

// A null state or a negative length becomes length 0, so the readers of the previous state need
// only a bounds check.
StatePacker::StatePacker(NetKit::BitStream& stream, dynamic_array<uint8_t>* const newState,
                         const uint8_t* const previousState, const int32_t previousLength, const bool reading)
    : m_Stream(stream), m_ReadPosition(0), m_PreviousState(previousState),
      m_PreviousLength(previousState != nullptr && previousLength > 0 ? previousLength : 0), m_NewState(newState),
      m_WritePosition(0), m_Changed(false), m_Reading(reading), m_ReadOK(true)
{
}

StatePacker::StatePacker(NetKit::BitStream& stream, const bool reading)
    : StatePacker(stream, nullptr, nullptr, 0, reading)
{
}

// Yields zero when the previous state does not hold the whole value, so on a first pass without
// one a 0 is already unchanged. The position advances regardless, which keeps later fields in
// step: with 6 bytes stored, a first int32_t reads bytes 0 to 3, a second one yields 0 and leaves
// the position at 8.
template <class T>
T StatePacker::ReadPrevious()
{
    T value{};
    if (m_ReadPosition >= 0 && int64_t(m_ReadPosition) + int64_t(sizeof(T)) <= m_PreviousLength)
        std::memcpy(&value, m_PreviousState + m_ReadPosition, sizeof(T));
    m_ReadPosition += int32_t(sizeof(T));
    return value;
}

template <class T>
void StatePacker::AppendNew(const T& value)
{
    const size_t start = m_NewState->size();
    m_NewState->resize_uninitialized(start + sizeof(T));
    // Values are packed without padding, so the destination may be unaligned and has to be copied
    // to bytewise. The pointer is fetched after the resize, which may move the buffer.
    std::memcpy(m_NewState->data() + start, &value, sizeof(T));
    m_WritePosition += int32_t(sizeof(T));
}

template <class T>
void StatePacker::SerializeWithDelta(T& value, const float maxDelta)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
            m_ReadOK &= ReadValue(m_Stream, value);
        else
        {
            WriteValue(m_Stream, value);
            m_Changed = true;
        }
        return;
    }

    const T previous = ReadPrevious<T>();
    if (!m_Reading)
    {
        if (Unchanged(value, previous, maxDelta))
        {
            m_Stream.WriteBit(false);
            // Keeps the reference the receiver holds, not the current value, so slow drift adds up
            // until it is sent. With maxDelta 0.5 and reference 1.0, 1.4 goes unsent and 1.8 is
            // sent; had 1.4 been stored, 1.8 would look unchanged.
            AppendNew(previous);
            return;
        }
        m_Stream.WriteBit(true);
        WriteValue(m_Stream, value);
        AppendNew(value);
        m_Changed = true;
        return;
    }

    bool sent = false;
    if (!m_Stream.ReadBit(sent))
    {
        // With no flag bit left, the previous value stands in and the failure stays recorded for
        // ReadOK, since later reads can only clear that flag further.
        m_ReadOK = false;
        value = previous;
    }
    else if (sent)
        m_ReadOK &= ReadValue(m_Stream, value);
    else
        value = previous;
    // Mirrors what the writer appended, the previous value or the sent one, so both ends hold the
    // same reference for the next message.
    AppendNew(value);
}

void StatePacker::Serialize(bool& value)
{
    // One bit in either mode; in delta mode the previous byte only decides
    // whether the value changed.
    const bool delta = m_NewState != nullptr;
    const uint8_t previous = delta ? ReadPrevious<uint8_t>() : 0;
    if (m_Reading)
    {
        // Starts from the current value, which stays in place when the stream has run out.
        bool bit = value;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_ReadOK = false;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!delta || (previous != 0) != value)
            m_Changed = true;
    }
    // Stored as one byte, matching the uint8_t read from the previous state above.
    if (delta)
        AppendNew<uint8_t>(value ? 1 : 0);
}

void StatePacker::Serialize(char& value)
{
    SerializeWithDelta(value, 0.0f);
}

// The caller's variable is narrowed even when writing: 0x20AC becomes 0xAC. Going back through
// uint8_t prevents sign extension, which could turn 0xE9 into 0xFFE9.
void StatePacker::SerializeChar(uint16_t& value)
{
    char character = char(value & 0xFF);
    Serialize(character);
    value = uint8_t(character);
}

void StatePacker::Serialize(int16_t& value)
{
    SerializeWithDelta(value, 0.0f);
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeWithDelta(value, 0.0f);
}

void StatePacker::Serialize(float& value, const float maxDelta)
{
    SerializeWithDelta(value, maxDelta);
}

// Each component has its own flag and its own comparison, so moving along one axis sends one
// number and two 0 bits.
void StatePacker::Serialize(Vector3f& value, const float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void StatePacker::Serialize(Quaternionf& value, const float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    SerializeWithDelta(value, 0.0f);
}

void StatePacker::Serialize(EngineString& value)
{
    using NetKit::StringCompressor;
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            if (!StringCompressor::DecodeString(value, StringCompressor::kMaxCharacters, m_Stream))
                value.clear();
        }
        else
        {
            StringCompressor::EncodeString(value.c_str(), value.size(), StringCompressor::kMaxCharacters, m_Stream);
            m_Changed = true;
        }
        return;
    }

    // The previous string: a length, then its bytes; empty when cut short.
    EngineString previous;
    const int32_t length = ReadPrevious<int32_t>();
    if (length > 0 && int64_t(m_ReadPosition) + length <= m_PreviousLength)
        previous.append(reinterpret_cast<const char*>(m_PreviousState + m_ReadPosition), size_t(length));
    // Skips the stored length even if the bytes were cut short, while a negative length never
    // moves the position backwards.
    if (length > 0)
        m_ReadPosition += length;

    if (!m_Reading)
    {
        // Sizes are compared first, so memcmp only runs over strings of equal length.
        const bool same =
            previous.size() == value.size() && std::memcmp(previous.c_str(), value.c_str(), value.size()) == 0;
        m_Stream.WriteBit(!same);
        if (!same)
        {
            StringCompressor::EncodeString(value.c_str(), value.size(), StringCompressor::kMaxCharacters, m_Stream);
            m_Changed = true;
        }
    }
    else
    {
        bool sent = false;
        EngineString decoded;
        // A 0 flag, a missing flag and a failed decode all end in the previous string; decoding
        // into a temporary keeps partial text out of the caller's value.
        if (m_Stream.ReadBit(sent) && sent &&
            StringCompressor::DecodeString(decoded, StringCompressor::kMaxCharacters, m_Stream))
            value = decoded;
        else
            value = previous;
    }
    // Same layout as read above: "ab" adds 4 bytes of length and 2 of text.
    AppendNew<int32_t>(int32_t(value.size()));
    const size_t start = m_NewState->size();
    m_NewState->resize_uninitialized(start + value.size());
    if (value.size() != 0)
        std::memcpy(m_NewState->data() + start, value.c_str(), value.size());
    m_WritePosition += int32_t(value.size());
}

// Neither reads the previous state nor appends to the new one, and writing counts as a change
// whatever the bytes are.
void StatePacker::Serialize(uint8_t* const bytes, const size_t length)
{
    if (m_Reading)
        m_ReadOK &= m_Stream.ReadBytes(bytes, length);
    else
    {
        m_Stream.WriteBytes(bytes, length);
        m_Changed = true;
    }
}
