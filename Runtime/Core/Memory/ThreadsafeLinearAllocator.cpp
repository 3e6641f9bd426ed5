/*
 * Serves short-lived allocations by advancing an atomic offset in the current block, and takes a
 * mutex only to change blocks. Allocate claims a range and FinishAllocation writes a header in
 * front of the returned pointer, from which Deallocate learns where the memory came from. A block
 * is rewound as a whole once its live count is zero; single ranges are not reused. When no block
 * is free the current index becomes -1 and requests go to the overflow allocator, until a
 * Deallocate empties a block and makes it current again.
 */
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Two 64-bit words: the size at pointer - 16 and the tag at pointer - 8.
constexpr size_t kHeaderSize = 16;
// Tag layout from the low end: bits 0-7 block index, bit 8 overflow, bits 9-31 distance, bits
// 32-59 marker, bits 60-63 frame slot.
constexpr uint64_t kOverflowBit = uint64_t(1) << 8;
constexpr int kDistanceShift = 9;
constexpr uint64_t kDistanceMask = (uint64_t(1) << 23) - 1;
constexpr int kMarkerShift = 32;
constexpr uint64_t kMarkerMask = (uint64_t(1) << 28) - 1;
constexpr uint64_t kLiveMarker = 0xD06F00D;
constexpr uint64_t kFreedMarker = 0xDCDCDCD;
constexpr int kFrameSlotShift = 60;
constexpr int kFrameSlotCount = 4;

uint64_t ReadTag(const void* pointer)
{
    uint64_t tag = 0;
    // Copied bytewise because an alignment below 8 can leave the header at an address unfit for a
    // direct 64-bit access.
    std::memcpy(&tag, static_cast<const uint8_t*>(pointer) - 8, sizeof(tag));
    return tag;
}

void WriteTag(void* pointer, const uint64_t tag)
{
    std::memcpy(static_cast<uint8_t*>(pointer) - 8, &tag, sizeof(tag));
}

uint64_t ReadSize(const void* pointer)
{
    uint64_t size = 0;
    std::memcpy(&size, static_cast<const uint8_t*>(pointer) - kHeaderSize, sizeof(size));
    return size;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(const int blockSize, const int maxBlocks, const char* name)
    : BaseAllocator(name),
      m_Blocks(static_cast<Block*>(LowLevelAllocator::Calloc(static_cast<size_t>(maxBlocks), sizeof(Block)))),
      m_CurrentBlockIndex(-1), m_BlockCount(0), m_OverflowCount(0), m_BlockSize(blockSize),
      m_MaxBlocks(m_Blocks != nullptr ? std::min(maxBlocks, 256) : 0), m_FrameSlot(0), m_FrameLiveCounts()
{
    // Every entry gets its atomics constructed up front, though block memory is only obtained on
    // demand by SelectNewBlock.
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{{nullptr}, {0}, {0}};
    AutoLock lock(m_Mutex);
    // -1 matches no block, so nothing is skipped. If the first block cannot be obtained the index
    // stays -1 and requests overflow.
    SelectNewBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    AutoLock lock(m_Mutex);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory.load());
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    LowLevelAllocator::Free(m_Blocks);
}

// Called with the mutex held.
bool ThreadsafeLinearAllocator::SelectNewBlock(const int fullIndex)
{
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        // A block with live allocations cannot be rewound, since its offset restarts at 0 and
        // would hand out the same bytes again.
        if (i == fullIndex || m_Blocks[i].liveCount.load() != 0)
            continue;
        // The offset is rewound before the index is published, because Allocate reads the index
        // without the mutex.
        m_Blocks[i].usedOffset.store(0);
        m_CurrentBlockIndex.store(i);
        return true;
    }
    if (count >= m_MaxBlocks)
        return false;
    uint8_t* const memory = static_cast<uint8_t*>(LowLevelAllocator::Malloc(static_cast<size_t>(m_BlockSize)));
    if (memory == nullptr)
        return false;
    // The entry is filled in before the count and the index are raised: Contains and the size
    // counters read up to the count without the lock.
    m_Blocks[count].memory.store(memory);
    m_Blocks[count].usedOffset.store(0);
    m_Blocks[count].liveCount.store(0);
    m_BlockCount.fetch_add(1);
    m_CurrentBlockIndex.store(count);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(const size_t size, const int alignment)
{
    // The distance to the raw start must fit its 23 tag bits.
    if (alignment <= 0 || static_cast<uint64_t>(alignment) + 15 > kDistanceMask)
        return nullptr;
    // The extra alignment + 15 bytes leave room for the header and the worst padding: 100 bytes at
    // alignment 16 need 131.
    size_t need = 0;
    if (__builtin_add_overflow(size, static_cast<size_t>(alignment) + 15, &need))
        return nullptr;
    if (need >= static_cast<size_t>(m_BlockSize))
        return AllocateOverflow(need, size, alignment);

    // Fits, since need is below the block size, which is an int.
    const int32_t needBytes = static_cast<int32_t>(need);
    for (;;)
    {
        const int32_t index = m_CurrentBlockIndex.load();
        if (index < 0)
            return AllocateOverflow(need, size, alignment);

        Block& block = m_Blocks[index];
        // Counted before the range is claimed, so a SelectNewBlock that looks at the block after
        // this sees it in use and does not rewind it.
        block.liveCount.fetch_add(1);
        // With 200 bytes used and 131 needed, end is 331 and the raw start is offset 200. A claim
        // that fails is not taken back from the offset, which can therefore pass the block size.
        const int32_t end = block.usedOffset.fetch_add(needBytes) + needBytes;
        if (end <= m_BlockSize && end > 0)
            return FinishAllocation(block.memory.load() + (end - needBytes), size, alignment,
                                    static_cast<uint64_t>(index));
        block.liveCount.fetch_sub(1);

        // The overflow allocation is made after the lock is released: this
        // mutex is never held while another allocator's lock is taken.
        bool exhausted = false;
        {
            AutoLock lock(m_Mutex);
            // If another thread has already switched blocks the index differs, and the loop just
            // retries with the new one.
            if (m_CurrentBlockIndex.load() == index && !SelectNewBlock(index))
            {
                int32_t expected = index;
                m_CurrentBlockIndex.compare_exchange_strong(expected, -1);
                exhausted = true;
            }
        }
        if (exhausted)
            return AllocateOverflow(need, size, alignment);
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(const size_t need, const size_t size, const int alignment)
{
    // Raised before the memory exists and lowered only after it is freed, so Contains does not
    // skip the overflow allocator while such a pointer is out.
    m_OverflowCount.fetch_add(1);
    uint8_t* const raw = static_cast<uint8_t*>(MallocWithLabel(need, kDefaultMemoryAlignment, MemoryLabel::TempOverflow,
                                                               kAllocateOptionNone, __FILE__, __LINE__));
    if (raw == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    return FinishAllocation(raw, size, alignment, kOverflowBit);
}

void* ThreadsafeLinearAllocator::FinishAllocation(uint8_t* raw, const size_t size, const int alignment,
                                                  const uint64_t location)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    // Alignment must be a power of two. The result lies 16 to alignment + 15 bytes past the raw
    // start, so the header fits: at alignment 16, 0x1008 + 31 = 0x1027 rounds down to 0x1020, a
    // distance of 24.
    const uintptr_t user = (start + static_cast<uintptr_t>(alignment) + 15) & ~static_cast<uintptr_t>(alignment - 1);
    const uint64_t distance = user - start;
    // Read once, so the tag and the counter raised below name the same slot even if
    // FrameMaintenance rotates in between.
    const int32_t slot = m_FrameSlot.load();
    // Block 3, distance 24 and slot 1 give 0x1D06F00D00003003.
    const uint64_t tag = location | (distance << kDistanceShift) | (kLiveMarker << kMarkerShift) |
                         (static_cast<uint64_t>(slot) << kFrameSlotShift);
    void* const pointer = reinterpret_cast<void*>(user);
    const uint64_t requested = size;
    std::memcpy(static_cast<uint8_t*>(pointer) - kHeaderSize, &requested, sizeof(requested));
    WriteTag(pointer, tag);
    m_FrameLiveCounts[slot].fetch_add(1);
    return pointer;
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    const uint64_t tag = ReadTag(pointer);
    ErrorAndReturnIf(((tag >> kMarkerShift) & kMarkerMask) != kLiveMarker,
                     "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
    // Marked freed before the memory is given up; the local copy of the tag still drives the rest.
    WriteTag(pointer, (tag & ~(kMarkerMask << kMarkerShift)) | (kFreedMarker << kMarkerShift));
    // Uses the slot the allocation was made in, not the current one.
    m_FrameLiveCounts[tag >> kFrameSlotShift].fetch_sub(1);

    if ((tag & kOverflowBit) != 0)
    {
        const uint64_t distance = (tag >> kDistanceShift) & kDistanceMask;
        FreeWithLabel(static_cast<uint8_t*>(pointer) - distance, MemoryLabel::TempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }

    const int32_t index = static_cast<int32_t>(tag & 0xFF);
    // While some block is current, an emptied one is left for SelectNewBlock to find. Only when
    // the index is -1 must it be restarted here.
    if (m_Blocks[index].liveCount.fetch_sub(1) - 1 != 0 || m_CurrentBlockIndex.load() != -1)
        return;
    // The block may have been recycled and filled again since its count was
    // seen reaching zero: only a block that is still empty restarts.
    AutoLock lock(m_Mutex);
    if (m_CurrentBlockIndex.load() == -1 && m_Blocks[index].liveCount.load() == 0)
    {
        m_Blocks[index].usedOffset.store(0);
        m_CurrentBlockIndex.store(index);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, const size_t size, const int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    const uint64_t storedSize = ReadSize(pointer);
    // Shrinking keeps the pointer and the stored size, so GetPtrSize goes on reporting the old
    // one. A size of 0 takes this path too and frees nothing.
    if (storedSize >= size && (reinterpret_cast<uintptr_t>(pointer) & static_cast<uintptr_t>(alignment - 1)) == 0)
        return pointer;
    void* const moved = Allocate(size, alignment);
    // On failure the old allocation stays live and still belongs to the caller.
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min<uint64_t>(size, storedSize));
    Deallocate(pointer);
    return moved;
}

bool ThreadsafeLinearAllocator::Contains(const void* pointer) const
{
    const uint8_t* const address = static_cast<const uint8_t*>(pointer);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* const memory = m_Blocks[i].memory.load();
        // The block's whole range counts, headers and unclaimed bytes included.
        if (address >= memory && address < memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load() <= 0)
        return false;
    const BaseAllocator* const overflow = GetMemoryManager().GetAllocator(MemoryLabel::TempOverflow);
    return overflow != nullptr && overflow->Contains(pointer);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* pointer) const
{
    return static_cast<size_t>(ReadSize(pointer));
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        // Counts the claimed part of a block, with headers, padding and ranges already freed. The
        // clamp is for offsets pushed past the end by failed claims.
        if (m_Blocks[i].liveCount.load() > 0)
            total += static_cast<size_t>(std::clamp(m_Blocks[i].usedOffset.load(), 0, m_BlockSize));
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_BlockSize) * static_cast<size_t>(m_BlockCount.load());
}

void ThreadsafeLinearAllocator::FrameMaintenance(const bool cleanup)
{
    const int32_t slot = m_FrameSlot.load();
    // With slot 2 current, slot 1 is zeroed and slot 3 becomes current; slot 2 keeps its count
    // until the next call.
    m_FrameLiveCounts[(slot + kFrameSlotCount - 1) % kFrameSlotCount].store(0);
    m_FrameSlot.store((slot + 1) % kFrameSlotCount);
    if (!cleanup)
        return;

    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (m_Blocks[i].liveCount.load() != 0)
        {
            ErrorString(
                "There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            // One report is enough, so the scan stops at the first block in use.
            return;
        }
    }
}
