#pragma once

#include <cstddef>
#include <cstdint>

// One bit per 16 bytes of the 48-bit address space, in a radix tree whose
// tables are created on first use and freed when their last bit clears.
// Levels below the directory: bits 32-39, 25-31, 18-24, 13-17, then a leaf of
// sixteen 32-bit masks (bits 9-12 pick the mask, bits 4-8 the bit). Not locked:
// the owner serialises access.
class PointerRegistry
{
public:
    PointerRegistry();
    ~PointerRegistry();
    PointerRegistry(const PointerRegistry&) = delete;
    PointerRegistry& operator=(const PointerRegistry&) = delete;

    // False when a table could not be created or the pointer is outside the
    // 48-bit space or not 16-byte aligned; nothing changes then.
    bool Add(const void* pointer);
    // False when the pointer was not registered.
    bool Remove(const void* pointer);
    bool Contains(const void* pointer) const;

    // Bytes of the tables currently held.
    size_t GetBookKeepingBytes() const { return m_BookKeepingBytes; }

private:
    static constexpr int kDirectoryEntries = 256;

    uint64_t* m_Directory[kDirectoryEntries];
    size_t m_BookKeepingBytes;
};
