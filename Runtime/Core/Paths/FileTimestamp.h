#pragma once

#include <cstdint>

// A seconds count since 1970 split as stored in files: bits 32 to 47, a word
// that is always 0, then bits 0 to 31.
struct FileTimestamp
{
    uint16_t secondsHigh;
    uint16_t reserved;
    uint32_t secondsLow;

    void Clear()
    {
        secondsHigh = 0;
        reserved = 0;
        secondsLow = 0;
    }
    void SetSeconds(int64_t seconds);
    void SetNow();
    int64_t GetSeconds() const { return (int64_t(secondsHigh) << 32) | int64_t(secondsLow); }

    bool operator==(const FileTimestamp& o) const
    {
        return secondsHigh == o.secondsHigh && reserved == o.reserved && secondsLow == o.secondsLow;
    }
};

static_assert(sizeof(FileTimestamp) == 8, "FileTimestamp is stored as 8 bytes");
