/*
 * Two independent hashes over raw bytes, one using 8-byte words and 64-bit state, the other 4-byte
 * words and 32-bit state. Each folds in the whole words, then the leftover bytes, then runs a
 * final mix. Words are read in the host's byte order, so the results depend on it.
 */
#include "Runtime/Core/Hash/MurmurHash.h"

#include <cstring>

uint64_t MurmurHash64A(const void* bytes, const int length, const uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;

    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint64_t h = seed ^ (uint64_t(int64_t(length)) * m);

    const int wordCount = length / 8;
    for (int i = 0; i < wordCount; ++i, data += 8)
    {
        uint64_t k;
        // Copying lets the input start at any address.
        std::memcpy(&k, data, sizeof(k));
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    const int tail = length & 7;
    if (tail != 0)
    {
        // The tail is folded in as a little-endian number: for 11 bytes, one word is mixed and
        // bytes 8 to 10 land in bits 0 to 23.
        for (int i = tail - 1; i >= 0; --i)
            h ^= uint64_t(data[i]) << (8 * i);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

namespace
{
constexpr uint32_t kMurmur2Multiplier = 0x5bd1e995u;

inline void MixInto(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> 24;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* bytes, const int length, const uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t h = seed;

    const int wordCount = length / 4;
    for (int i = 0; i < wordCount; ++i, data += 4)
    {
        uint32_t k;
        std::memcpy(&k, data, sizeof(k));
        MixInto(h, k);
    }

    uint32_t t = 0;
    switch (length & 3)
    {
    case 3:
        t ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        t ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        t ^= uint32_t(data[0]);
        break;
    default:
        break;
    }
    // Runs even when there is no tail and t is 0, because the step still multiplies h; skipping it
    // would change the hash.
    MixInto(h, t);
    MixInto(h, uint32_t(length));

    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}
