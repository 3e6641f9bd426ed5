#pragma once

#include <cstdint>
#include <string>

// 128-bit hash: two 64-bit halves (first, second); all zero by default.
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint64_t u64[2];
    } hashData;

    Hash128() : hashData{} {}
    Hash128(const uint64_t first, const uint64_t second)
    {
        hashData.u64[0] = first;
        hashData.u64[1] = second;
    }

    bool operator==(const Hash128& o) const
    {
        return hashData.u64[0] == o.hashData.u64[0] && hashData.u64[1] == o.hashData.u64[1];
    }
    bool operator!=(const Hash128& o) const { return !(*this == o); }
};

// 32 lowercase hexadecimal digits, the bytes in memory order.
std::string Hash128ToString(const Hash128& hash);
