#include "Runtime/Serialize/TypeTrees/CommonString.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint32_t kBucketCount = 19;
constexpr size_t kEntryCount = 100;

uint32_t CommonStringHash(const char* text)
{
    uint32_t hash = 0;
    for (; *text != '\0'; ++text)
    {
        const uint32_t mixed = hash * 16 + static_cast<uint8_t>(*text);
        hash = mixed ^ ((mixed >> 28) * 0x10000010u);
    }
    return hash;
}

struct CommonStringTable
{
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };
    // Entries grouped by bucket; bucketStart[b]..bucketStart[b + 1] index into entries.
    std::array<Entry, kEntryCount> entries;
    std::array<uint32_t, kBucketCount + 1> bucketStart;

    CommonStringTable()
    {
        std::array<Entry, kEntryCount> unsorted;
        std::array<uint32_t, kBucketCount> counts = {};
        size_t count = 0;
        for (size_t offset = 0; offset < kCommonStringBufferSize;
             offset += std::strlen(kCommonStringBuffer + offset) + 1)
        {
            const char* text = kCommonStringBuffer + offset;
            unsorted[count] = {CommonStringHash(text), text};
            ++counts[unsorted[count].hash % kBucketCount];
            ++count;
        }
        bucketStart[0] = 0;
        for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket)
        {
            bucketStart[bucket + 1] = bucketStart[bucket] + counts[bucket];
        }
        std::array<uint32_t, kBucketCount> fill = {};
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t bucket = unsorted[i].hash % kBucketCount;
            entries[bucketStart[bucket] + fill[bucket]++] = unsorted[i];
        }
    }
};

const CommonStringTable& GetCommonStringTable()
{
    static const CommonStringTable table;
    return table;
}
} // namespace

const char* CommonStringLookup(const char* text)
{
    if (IsCommonString(text))
    {
        return text;
    }
    const CommonStringTable& table = GetCommonStringTable();
    const uint32_t hash = CommonStringHash(text);
    const uint32_t bucket = hash % kBucketCount;
    for (uint32_t i = table.bucketStart[bucket]; i < table.bucketStart[bucket + 1]; ++i)
    {
        if (table.entries[i].hash == hash && std::strcmp(table.entries[i].text, text) == 0)
        {
            return table.entries[i].text;
        }
    }
    return nullptr;
}

bool CommonStringEquals(const char* a, const char* b)
{
    if (IsCommonString(a) && IsCommonString(b))
    {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}
