#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Header of blocks taken straight from the system heap. The system block holds
// size + alignment - 1 + 8 bytes: a pad up to the alignment, an 8-byte header
// word (requested size << 1, bit 0 set when there is a pad), then the user
// data. A pad stores its length as int32 just below the header word and is
// otherwise filled with 0xAA.
namespace AllocationHeader
{
constexpr size_t kHeaderSize = 8;

// The system block size for a request, or 0 when it overflows.
inline size_t CalculateSystemSize(const size_t size, const size_t alignment)
{
    size_t total = 0;
    if (__builtin_add_overflow(size, alignment - 1 + kHeaderSize, &total) || size > (SIZE_MAX >> 1))
        return 0;
    return total;
}

inline size_t CalculatePadSize(const void* systemBlock, const size_t alignment)
{
    return (alignment - 1) & (0 - reinterpret_cast<uintptr_t>(systemBlock) - kHeaderSize);
}

// Writes header and pad into the system block and answers the user pointer.
inline void* Set(void* systemBlock, const size_t size, const size_t alignment)
{
    const size_t padSize = CalculatePadSize(systemBlock, alignment);
    uint8_t* const user = static_cast<uint8_t*>(systemBlock) + padSize + kHeaderSize;
    const uint64_t word = (static_cast<uint64_t>(size) << 1) | (padSize != 0 ? 1u : 0u);
    std::memcpy(user - kHeaderSize, &word, sizeof(word));
    if (padSize != 0)
    {
        std::memset(systemBlock, 0xAA, padSize);
        const int32_t padLength = static_cast<int32_t>(padSize);
        if (padSize >= sizeof(padLength))
            std::memcpy(user - kHeaderSize - sizeof(padLength), &padLength, sizeof(padLength));
    }
    return user;
}

inline uint64_t GetWord(const void* user)
{
    uint64_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(user) - kHeaderSize, sizeof(word));
    return word;
}

inline size_t GetRequestedSize(const void* user)
{
    return static_cast<size_t>(GetWord(user) >> 1);
}

inline size_t GetPadSize(const void* user)
{
    if ((GetWord(user) & 1) == 0)
        return 0;
    int32_t padLength = 0;
    std::memcpy(&padLength, static_cast<const uint8_t*>(user) - kHeaderSize - sizeof(padLength), sizeof(padLength));
    return static_cast<size_t>(padLength);
}

inline void* GetSystemBlock(void* user)
{
    return static_cast<uint8_t*>(user) - GetPadSize(user) - kHeaderSize;
}
} // namespace AllocationHeader
