#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// A hash index over the common-string buffer: given any C string it answers
// the buffer's own copy of an equal string, or null, so that callers can keep
// a pointer into the buffer (or an offset) instead of a copy. Built by the
// init pass and freed by the cleanup pass; read-only in between, so any
// thread may call Find without a lock.
class CommonStringIndex
{
public:
    static constexpr uint32_t kBucketCount = 19;

    struct Entry
    {
        uint32_t hash;
        const char* string;
    };

    // The init and cleanup functions of the index (userData unused).
    static void Create(void* userData);
    static void Destroy(void* userData);

    // The ELF hash over the string's bytes taken as signed 8-bit values.
    static uint32_t Hash(const char* text);

    // The buffer's copy of text, or null. A null text answers null; a pointer
    // already inside the buffer (also into the middle of a name) comes back
    // unchanged.
    const char* Find(const char* text) const;

    const dynamic_array<Entry>& GetBucket(const uint32_t bucket) const { return m_Buckets[bucket]; }

private:
    CommonStringIndex();
    ~CommonStringIndex() = default;

    void Build();

    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// The index, or null before the init pass and after the cleanup pass.
CommonStringIndex* GetCommonStringIndex();

// Registers Create and Destroy with the init/cleanup table at order 0.
void RegisterCommonStringIndexInitCleanup();
