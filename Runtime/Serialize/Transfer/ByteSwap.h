#pragma once

#include <cstdint>
#include <cstring>

// Reverses the bytes of a scalar in place: 16-bit values swap their two bytes,
// 32-bit values reverse four, 64-bit values reverse each half and exchange them.
template <class T>
inline void SwapEndianBytes(T& data)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        std::memcpy(&bits, &data, 2);
        bits = __builtin_bswap16(bits);
        std::memcpy(&data, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &data, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&data, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        std::memcpy(&bits, &data, 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(&data, &bits, 8);
    }
}
