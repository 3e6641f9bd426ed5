/*
 * Hands out memory by moving a cursor through the last block of a linked chain, and adds a block
 * when a request does not fit. Each block is one heap allocation that starts with its own header,
 * followed by 16-aligned data. Earlier blocks are not gone back to, so the tail left in them stays
 * unused, but pointers into them hold until Reset frees the chain.
 */
#include "Runtime/Core/Blob/ChainedAllocator.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace zivizad::memory
{
namespace
{
// The three header words plus the worst slack before the 16-aligned data area.
constexpr uint64_t kBlockOverhead = 39;
constexpr uint64_t kBlockHeaderSize = 24;

// alignment must be a power of two for the mask to work: 0x1009 with 16 gives 0x1010.
uint8_t* AlignUp(uint8_t* const pointer, const uint64_t alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    return reinterpret_cast<uint8_t*>((address + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1));
}
} // namespace

static_assert(sizeof(void*) * 3 == kBlockHeaderSize, "block header is three words");

ChainedAllocator::ChainedAllocator(const uint64_t blockSize) : m_BlockSize(blockSize)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Reset();
}

bool ChainedAllocator::AddBlock(const uint64_t capacity)
{
    if (capacity > UINT64_MAX - kBlockOverhead)
    {
        return false;
    }
    void* const memory = MallocWithLabel(static_cast<size_t>(capacity + kBlockOverhead), 16, MemoryLabel::Animation,
                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        return false;
    }
    Block* const block = static_cast<Block*>(memory);
    block->next = nullptr;
    // For memory at 0x1000 the header ends at 0x1018 and the data starts at 0x1020, using 8 of the
    // 15 slack bytes.
    block->dataStart = AlignUp(static_cast<uint8_t*>(memory) + kBlockHeaderSize, 16);
    block->capacity = capacity;

    if (m_Last != nullptr)
    {
        m_Last->next = block;
    }
    else
    {
        m_First = block;
    }
    m_Last = block;
    m_Cursor = block->dataStart;
    return true;
}

void* ChainedAllocator::Allocate(const uint64_t size, const uint64_t alignment)
{
    if (m_Last == nullptr && !AddBlock(m_BlockSize))
    {
        return nullptr;
    }

    // Room for the worst alignment, whatever the cursor's: the rule the stored blob
    // sizes were computed with.
    if (size > UINT64_MAX - alignment)
    {
        return nullptr;
    }
    // Size 10 with alignment 8 asks for 17 bytes, even if the cursor is already aligned. This also
    // keeps the cursor within the capacity, so capacity - used cannot wrap.
    const uint64_t needed = size + alignment - 1;
    const uint64_t used = static_cast<uint64_t>(m_Cursor - m_Last->dataStart);
    if (needed > m_Last->capacity - used && !AddBlock(std::max(m_BlockSize, needed)))
    {
        return nullptr;
    }

    uint8_t* const result = AlignUp(m_Cursor, alignment);
    m_Cursor = result + size;
    return result;
}

// Starts a new block even if the current one has room left. size must include the alignment - 1
// bytes that Allocate adds: on an empty chain, Reserve(100) and then Allocate(100, 16) needs 115
// and opens a second block.
void ChainedAllocator::Reserve(const uint64_t size)
{
    if (size == 0)
    {
        return;
    }
    // A failed block leaves the chain as it was: the next Allocate tries again and
    // reports the failure to its caller.
    AddBlock(m_Last == nullptr ? size : std::max(m_BlockSize, size));
}

void ChainedAllocator::Reset()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        // Read before the free, as the header lies inside the block.
        Block* const next = block->next;
        FreeWithLabel(block, MemoryLabel::Animation);
        block = next;
    }
    m_First = nullptr;
    m_Last = nullptr;
    m_Cursor = nullptr;
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        ++count;
    }
    return count;
}

uint64_t ChainedAllocator::GetLastBlockCapacity() const
{
    return m_Last != nullptr ? m_Last->capacity : 0;
}

bool ChainedAllocator::Contains(const void* const pointer) const
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(pointer);
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        // The whole capacity counts, whether handed out yet or not.
        if (bytes >= block->dataStart && bytes < block->dataStart + block->capacity)
        {
            return true;
        }
    }
    return false;
}
} // namespace zivizad::memory
