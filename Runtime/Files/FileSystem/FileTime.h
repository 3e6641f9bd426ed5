#pragma once

#include <cstdint>
#include <ctime>

// The engine's 8-byte time stamp: seconds since 1970 split into a 16-bit high
// part and a 32-bit low part, with a 16-bit field left zero between them.
struct FileTime
{
    uint16_t high;
    uint16_t reserved;
    uint32_t low;

    static FileTime Zero() { return FileTime{0, 0, 0}; }

    static FileTime FromTimeT(const time_t seconds)
    {
        const uint64_t value = static_cast<uint64_t>(seconds);
        return FileTime{static_cast<uint16_t>(value >> 32), 0, static_cast<uint32_t>(value)};
    }

    static FileTime Now() { return FromTimeT(time(nullptr)); }

    uint64_t Seconds() const { return (static_cast<uint64_t>(high) << 32) | low; }
    bool IsZero() const { return high == 0 && low == 0; }
};

static_assert(sizeof(FileTime) == 8, "FileTime is an 8-byte value");
