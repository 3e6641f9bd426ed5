/*
 * Hashes a string byte by byte, then stirs the result with shifts, adds and xors.
 */
#include "Runtime/Core/Hash/FNVHash.h"

uint32_t HashStringFNV(const char* text)
{
    uint32_t h = 2166136261u;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // Byte 0xE9 becomes 0xFFFFFFE9, so it also flips the upper 24 bits.
        const uint32_t b = uint32_t(int32_t(static_cast<signed char>(*p)));
        h = (h ^ b) * 16777619u;
    }

    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
