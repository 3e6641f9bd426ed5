/*
 * Records each registered address as a single bit at the bottom of a five-level tree under a
 * directory. Adding, removing and looking up share one walk: a directory slot from the top address
 * bits, one entry per level, then a bit in a leaf mask. Each table counts the blocks registered
 * beneath it, so adding raises the counts along the whole path, and removing lowers them and
 * releases tables that reach zero.
 */
#include "Runtime/Core/Memory/PointerRegistry.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
// A table is word 0 = number of registered blocks below it, then its entries.
struct Level
{
    int shift;
    // Must be a power of two, because EntryIndex uses entries - 1 as a bit mask.
    int entries;
};

// Levels below the directory (bits 40-47), top to bottom; the last is the leaf
// whose sixteen entries are 32-bit masks kept in 64-bit words.
constexpr Level kLevels[] = {{32, 256}, {25, 128}, {18, 128}, {13, 32}, {9, 16}};
constexpr int kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);
constexpr int kDirectoryShift = 40;
constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;

size_t TableWords(const int level)
{
    return static_cast<size_t>(kLevels[level].entries) + 1;
}

// The + 1 steps over the count in word 0. For address 0x12345670 the leaf level gives (address >>
// 9) & 15 = 11, hence word 12.
size_t EntryIndex(const uintptr_t address, const int level)
{
    return ((address >> kLevels[level].shift) & static_cast<uintptr_t>(kLevels[level].entries - 1)) + 1;
}

// One mask covers 512 bytes. For address 0x12345670, (address >> 4) & 31 is 7, so the result is 1
// << 7.
uint64_t LeafBit(const uintptr_t address)
{
    return uint64_t(1) << ((address >> 4) & 31);
}

// The limit keeps address >> 40 within the directory's 256 slots. The low four bits must be zero
// because no leaf bit records them: 0x1010 passes, 0x1008 does not.
bool IsRegistrable(const uintptr_t address)
{
    return address < kAddressLimit && (address & 15) == 0;
}
} // namespace

PointerRegistry::PointerRegistry() : m_Directory(), m_BookKeepingBytes(0)
{
}

PointerRegistry::~PointerRegistry()
{
    // Tables still alive belong to leaked blocks; release them with the registry.
    struct Walker
    {
        static void Free(uint64_t* table, const int level)
        {
            // Leaf entries are masks, not pointers, so the recursion must stop above them.
            // Children go first, as their addresses are read from this table.
            if (level + 1 < kLevelCount)
            {
                for (int i = 1; i <= kLevels[level].entries; ++i)
                {
                    if (table[i] != 0)
                        Free(reinterpret_cast<uint64_t*>(table[i]), level + 1);
                }
            }
            LowLevelAllocator::Free(table);
        }
    };
    for (uint64_t*& table : m_Directory)
    {
        if (table != nullptr)
            Walker::Free(table, 0);
        table = nullptr;
    }
}

bool PointerRegistry::Add(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!IsRegistrable(address))
        return false;

    uint64_t* path[kLevelCount];
    bool created[kLevelCount] = {};
    uint64_t** slot = &m_Directory[address >> kDirectoryShift];
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (*slot == nullptr)
        {
            // The zeroed memory matters: a zero word means no child, no bit set and a count of 0.
            uint64_t* const table =
                static_cast<uint64_t*>(LowLevelAllocator::Calloc(TableWords(level), sizeof(uint64_t)));
            if (table == nullptr)
            {
                // Undo the tables made for this pointer, deepest first.
                for (int undo = level - 1; undo >= 0; --undo)
                {
                    // A fresh table has no children, so the tables created here form an unbroken
                    // run at the lower end of the path, and the first older one ends the undo.
                    if (!created[undo])
                        break;
                    LowLevelAllocator::Free(path[undo]);
                    m_BookKeepingBytes -= TableWords(undo) * sizeof(uint64_t);
                    if (undo == 0)
                        m_Directory[address >> kDirectoryShift] = nullptr;
                    else
                        path[undo - 1][EntryIndex(address, undo - 1)] = 0;
                }
                return false;
            }
            *slot = table;
            created[level] = true;
            m_BookKeepingBytes += TableWords(level) * sizeof(uint64_t);
        }
        path[level] = *slot;
        if (level + 1 < kLevelCount)
            slot = reinterpret_cast<uint64_t**>(&path[level][EntryIndex(address, level)]);
    }

    uint64_t& mask = path[kLevelCount - 1][EntryIndex(address, kLevelCount - 1)];
    // A duplicate must not raise the counts, or a single Remove would leave them above zero with
    // no bit set.
    if ((mask & LeafBit(address)) != 0)
        return true;
    mask |= LeafBit(address);
    for (uint64_t* const table : path)
        ++table[0];
    return true;
}

bool PointerRegistry::Remove(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!IsRegistrable(address))
        return false;

    // One walk: the path is kept for the counts and the release of empty tables.
    uint64_t* path[kLevelCount];
    uint64_t* table = m_Directory[address >> kDirectoryShift];
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (table == nullptr)
            return false;
        path[level] = table;
        if (level + 1 < kLevelCount)
            table = reinterpret_cast<uint64_t*>(table[EntryIndex(address, level)]);
    }
    uint64_t& mask = path[kLevelCount - 1][EntryIndex(address, kLevelCount - 1)];
    if ((mask & LeafBit(address)) == 0)
        return false;
    mask &= ~LeafBit(address);

    // Goes from the leaf up, so a parent still exists when its entry is cleared. Tables that stay
    // in use do not end the loop, since every level above must be decremented too.
    for (int level = kLevelCount - 1; level >= 0; --level)
    {
        if (--path[level][0] != 0)
            continue;
        LowLevelAllocator::Free(path[level]);
        m_BookKeepingBytes -= TableWords(level) * sizeof(uint64_t);
        if (level == 0)
            m_Directory[address >> kDirectoryShift] = nullptr;
        else
            path[level - 1][EntryIndex(address, level - 1)] = 0;
    }
    return true;
}

bool PointerRegistry::Contains(const void* pointer) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!IsRegistrable(address))
        return false;
    const uint64_t* table = m_Directory[address >> kDirectoryShift];
    // Ends on the leaf table, or on null when some level has no table for this address.
    for (int level = 0; table != nullptr && level + 1 < kLevelCount; ++level)
        table = reinterpret_cast<const uint64_t*>(table[EntryIndex(address, level)]);
    if (table == nullptr)
        return false;
    return (table[EntryIndex(address, kLevelCount - 1)] & LeafBit(address)) != 0;
}
