#pragma once

#include <cstddef>
#include <cstdint>

// The common reflected CRC-32 (polynomial 0xEDB88320), split so that archive
// code can run it across several buffers: init, update any number of times,
// finalize.
inline uint32_t CRC32Init()
{
    return 0xFFFFFFFFu;
}

// No inversion before or after; zero bytes leave crc unchanged.
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);

inline uint32_t CRC32Finalize(const uint32_t crc)
{
    return ~crc;
}
