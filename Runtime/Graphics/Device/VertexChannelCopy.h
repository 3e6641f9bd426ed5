#pragma once

#include <cstdint>
#include <cstring>

// Copies one vertex channel. Fixed-size cases for the common channel sizes let
// the compiler emit single moves instead of a library call per vertex.
inline void CopyChannelBytes(uint8_t* const destination, const uint8_t* const source, const uint32_t size)
{
    switch (size)
    {
    case 4:
        std::memcpy(destination, source, 4);
        break;
    case 8:
        std::memcpy(destination, source, 8);
        break;
    case 12:
        std::memcpy(destination, source, 12);
        break;
    case 16:
        std::memcpy(destination, source, 16);
        break;
    default:
        std::memcpy(destination, source, size);
        break;
    }
}
