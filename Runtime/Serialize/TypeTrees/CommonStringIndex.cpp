/*
 * Builds and serves a hash table that maps text to the equal entry of the common-string buffer.
 * Create fills the table completely before it publishes the global pointer, and Destroy withdraws
 * the pointer before freeing anything. Entries point into the constant buffer and own no text, so
 * only the buckets and the object itself are freed.
 */
#include "Runtime/Serialize/TypeTrees/CommonStringIndex.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

namespace
{

CommonStringIndex* gCommonStringIndex = nullptr;

} // namespace

CommonStringIndex::CommonStringIndex()
{
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.set_memory_label(MemoryLabel::String);
}

uint32_t CommonStringIndex::Hash(const char* text)
{
    uint32_t hash = 0;
    for (; *text != '\0'; ++text)
    {
        // Bytes 0x80 to 0xFF count as -128 to -1.
        hash = hash * 16 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*text)));
        // Folds the top four bits back into bits 4 to 7 and clears them, so the hash stays below
        // 2^28 and the next multiplication by 16 loses nothing. For "int" the steps are 0x69,
        // 0x6FE and 0x7054, which is 28756 and falls into bucket 28756 % 19 = 9.
        const uint32_t high = hash & 0xF0000000u;
        hash = (hash ^ (high >> 24)) & ~high;
    }
    return hash;
}

void CommonStringIndex::Build()
{
    // The buffer's last entry, the empty string, is indexed like the others.
    for (size_t offset = 0; offset < kCommonStringBufferSize;)
    {
        const char* const text = kCommonStringBuffer + offset;
        const size_t length = std::strlen(text);
        const uint32_t hash = Hash(text);
        m_Buckets[hash % kBucketCount].push_back(Entry{hash, text});
        offset += length + 1;
    }
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.shrink_to_fit();
}

const char* CommonStringIndex::Find(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (IsCommonString(text))
        return text;

    const uint32_t hash = Hash(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
    {
        // Different hashes can share a bucket, so the stored hash rules out most of them before
        // the text comparison decides.
        if (entry.hash == hash && std::strcmp(entry.string, text) == 0)
            return entry.string;
    }
    return nullptr;
}

void CommonStringIndex::Create(void*)
{
    if (gCommonStringIndex != nullptr)
        return;
    void* const memory = NewWithLabel(sizeof(CommonStringIndex), MemoryLabel::String, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    CommonStringIndex* const index = ::new (memory) CommonStringIndex();
    index->Build();
    gCommonStringIndex = index;
}

void CommonStringIndex::Destroy(void*)
{
    CommonStringIndex* const index = gCommonStringIndex;
    if (index == nullptr)
        return;
    gCommonStringIndex = nullptr;
    // Buckets go last first, as they were made in order.
    for (uint32_t bucket = kBucketCount; bucket-- > 0;)
        index->m_Buckets[bucket].clear_dealloc();
    void* const memory = index;
    index->~CommonStringIndex();
    DeleteWithLabel(memory, MemoryLabel::String);
}

CommonStringIndex* GetCommonStringIndex()
{
    return gCommonStringIndex;
}

void RegisterCommonStringIndexInitCleanup()
{
    InitCleanupRegistrar registrar(&CommonStringIndex::Create, &CommonStringIndex::Destroy, 0, nullptr);
}
