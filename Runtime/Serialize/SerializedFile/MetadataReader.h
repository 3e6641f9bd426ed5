#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Serialize/Transfer/ByteSwap.h"

// A bounded cursor over a serialized file's metadata block held in memory. Every read
// checks the bytes left first and fails instead of passing the end; values are
// swapped when the block's byte order is not the host's.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* begin, const uint8_t* end, const bool swap)
        : m_Begin(begin), m_Cursor(begin), m_End(end), m_Swap(swap)
    {
    }

    bool IsSwapped() const { return m_Swap; }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Cursor); }

    // True when count entries of at least entryBytes each can still follow.
    bool Fits(const uint64_t count, const uint64_t entryBytes) const
    {
        return entryBytes == 0 || count <= Remaining() / entryBytes;
    }

    template <class T>
    bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
        {
            return false;
        }
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
        {
            SwapEndianBytes(value);
        }
        return true;
    }

    bool ReadBytes(void* destination, const size_t size)
    {
        if (Remaining() < size)
        {
            return false;
        }
        if (size == 0)
        {
            return true;
        }
        std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return true;
    }

    bool Skip(const size_t size)
    {
        if (Remaining() < size)
        {
            return false;
        }
        m_Cursor += size;
        return true;
    }

    // Never fails: the text ends at its zero byte, or at the end of the block.
    std::string_view ReadString()
    {
        if (m_Cursor == m_End)
        {
            return std::string_view();
        }
        const void* const zero = std::memchr(m_Cursor, 0, Remaining());
        const uint8_t* const stop = zero != nullptr ? static_cast<const uint8_t*>(zero) : m_End;
        const std::string_view text(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(stop - m_Cursor));
        m_Cursor = zero != nullptr ? stop + 1 : m_End;
        return text;
    }

    // Moves to the next multiple of 4 counted from the block's first byte (at most to its end).
    void Align4()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_Begin);
        const size_t padding = (4 - offset % 4) % 4;
        m_Cursor += padding < Remaining() ? padding : Remaining();
    }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};
