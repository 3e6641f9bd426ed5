/*
 * Turns 16 bytes from a replaceable random source into four words, and prints those words as text.
 */
#include "Runtime/Core/Paths/GUID.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <sys/random.h>

namespace
{
void SystemRandomGUIDBytes(uint8_t out[16])
{
    size_t filled = 0;
    while (filled < 16)
    {
        // getrandom may deliver fewer bytes than asked for, so the loop continues after those
        // already filled; an error leaves the rest to std::random_device.
        const ssize_t got = ::getrandom(out + filled, 16 - filled, 0);
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    if (filled < 16)
    {
        std::random_device device;
        for (size_t i = filled; i < 16; ++i)
            out[i] = uint8_t(device());
    }
}

std::atomic<RandomGUIDBytesSource> gRandomGUIDBytesSource{&SystemRandomGUIDBytes};
} // namespace

GUID GUID::FromBytes(const uint8_t bytes[16])
{
    GUID guid;
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* const b = bytes + word * 4;
        // Shifting makes the result independent of the host's byte order: bytes 01 02 03 04 give
        // 0x04030201, printed as "04030201".
        guid.data[word] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    return guid;
}

EngineString GUIDToString(const GUID& guid)
{
    // Four words of 8 digits, plus the terminator that snprintf writes and the returned string
    // leaves out.
    char text[33];
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    return EngineString(text, 32);
}

void SetRandomGUIDBytesSource(const RandomGUIDBytesSource source)
{
    gRandomGUIDBytesSource.store(source != nullptr ? source : &SystemRandomGUIDBytes);
}

void GenerateRandomGUIDBytes(uint8_t out[16])
{
    gRandomGUIDBytesSource.load()(out);
}
