#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Buffers/StreamBuffer.h"

// How single values lie in the render command stream. Each value starts at
// the first position that is a multiple of its alignment (8 for addresses,
// 64-bit integers and records holding one; 4 for everything else) and takes
// its size raised to a multiple of 4; a boolean is a 4-byte slot whose first
// byte carries it. Both ends run in one process: bytes are copied as they lie
// in memory.
namespace GfxCommandStream
{
// Data blocks above the stream's in-line limit travel in chunks of this size.
constexpr uint32_t kStreamingChunkSize = 4096;

constexpr uint32_t RoundUpTo4(const uint64_t size)
{
    return static_cast<uint32_t>((size + 3) & ~uint64_t(3));
}

template <class T>
constexpr uint32_t FieldAlignment()
{
    return alignof(T) >= 8 ? 8 : 4;
}

template <class T>
inline void WriteField(StreamBuffer& stream, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream fields are copied byte for byte");
    void* const destination = stream.GetWritePointer(RoundUpTo4(sizeof(T)), FieldAlignment<T>());
    if (destination == nullptr)
        return;
    if constexpr (std::is_same_v<T, bool>)
    {
        const uint32_t word = value ? 1u : 0u;
        std::memcpy(destination, &word, sizeof(word));
    }
    else
    {
        std::memcpy(destination, &value, sizeof(T));
    }
}

// A value that cannot be read (past the end of a view) reads as zero.
template <class T>
inline T ReadField(StreamBuffer& stream)
{
    const void* const source = stream.GetReadPointer(RoundUpTo4(sizeof(T)), FieldAlignment<T>());
    if constexpr (std::is_same_v<T, bool>)
    {
        return source != nullptr && *static_cast<const uint8_t*>(source) != 0;
    }
    else
    {
        T value{};
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        return value;
    }
}

// count elements back to back; in-line, valid until the reader releases.
template <class T>
inline void WriteArray(StreamBuffer& stream, const T* const items, const uint32_t count)
{
    if (count == 0)
        return;
    void* const destination = stream.GetWritePointer(RoundUpTo4(uint64_t(sizeof(T)) * count), FieldAlignment<T>());
    if (destination != nullptr)
        std::memcpy(destination, items, sizeof(T) * count);
}

template <class T>
inline const T* ReadArray(StreamBuffer& stream, const uint32_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<const T*>(stream.GetReadPointer(RoundUpTo4(uint64_t(sizeof(T)) * count), FieldAlignment<T>()));
}

// Bytes padded to a multiple of 4, in-line.
inline void WriteBytes(StreamBuffer& stream, const void* const data, const uint32_t size)
{
    void* const destination = stream.GetWritePointer(RoundUpTo4(size), 4);
    if (destination != nullptr && size != 0)
        std::memcpy(destination, data, size);
}

inline const uint8_t* ReadBytes(StreamBuffer& stream, const uint32_t size)
{
    return static_cast<const uint8_t*>(stream.GetReadPointer(RoundUpTo4(size), 4));
}

// A data block above the in-line limit streams in chunks, except into a
// recording (growable) stream or out of a replayed (read-only) one.
inline bool IsStreamedBlock(const StreamBuffer& stream, const uint64_t size)
{
    return stream.GetMode() == StreamBuffer::kModeThreaded &&
           size > static_cast<uint64_t>(stream.GetStreamingThreshold());
}
} // namespace GfxCommandStream
