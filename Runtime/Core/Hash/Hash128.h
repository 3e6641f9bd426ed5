#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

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
    // The order of hash-keyed maps: bytes 0-7 and 8-15 as two unsigned 64-bit
    // little-endian integers, the first compared first.
    bool operator<(const Hash128& o) const
    {
        const uint64_t first = LittleEndianHalf(0), otherFirst = o.LittleEndianHalf(0);
        if (first != otherFirst)
            return first < otherFirst;
        return LittleEndianHalf(1) < o.LittleEndianHalf(1);
    }

    // Serialized as "Hash128": "bytes[0]" .. "bytes[15]" (UInt8), never byte-swapped.
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
        {
            transfer.Transfer(hashData.bytes[i], kNames[i]);
        }
    }

private:
    uint64_t LittleEndianHalf(const int half) const
    {
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | hashData.bytes[half * 8 + i];
        return value;
    }
};

// 32 lowercase hexadecimal digits, the bytes in memory order.
EngineString Hash128ToString(const Hash128& hash);
