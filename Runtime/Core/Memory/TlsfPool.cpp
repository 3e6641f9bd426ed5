/*
 * Manages a caller-supplied stretch of memory as a two-level segregated fit heap, whose control
 * structure sits at the start of that memory. Free blocks hang in lists by size class, and two
 * levels of bitmaps find a fitting list without a search through blocks. Allocation takes a block
 * out of its list, splits off what is not needed and marks it used; freeing marks it, merges it
 * with free neighbours and files the result. Flags in the size words and the back pointers tie
 * physical neighbours together and must change in step. Create has to run first, and nothing here
 * takes a lock, so callers must serialise access to a pool.
 */
#include "Runtime/Core/Memory/TlsfPool.h"

#include "Runtime/Core/Memory/AddressPoisoning.h"
#include "Runtime/Core/Memory/Alignment.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kSecondLevelLog2 = 5;
// Each power-of-two range of sizes is cut into 32 classes.
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
constexpr int kAlignLog2 = 3;
constexpr size_t kAlign = size_t(1) << kAlignLog2;
constexpr int kFirstLevelMax = 32;
constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
// Sizes below 256 share first level 0, in steps of 8 bytes, because a range cut into 32 parts
// would give steps finer than the alignment.
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;

// Block sizes are multiples of 8, so the low bits of the size word are free to hold these flags.
constexpr size_t kFreeBit = 1;
constexpr size_t kPreviousFreeBit = 2;

// The previous-physical pointer is valid only while the previous block is
// free (it lies in that block's last bytes); a used block's data starts right
// after the size word.
struct BlockHeader
{
    BlockHeader* previousPhysical;
    // Counts the data bytes, without this word itself; the two low bits are the flags.
    size_t size;
    // Both list links lie in the data area, so they hold values only while the block is free.
    BlockHeader* nextFree;
    BlockHeader* previousFree;
};

constexpr size_t kBlockOverhead = sizeof(size_t);
// Data starts 16 bytes into the header, on top of the list links.
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// 24 bytes: a free block must hold two list links and, in its last 8 bytes, the back pointer of
// the block after it.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;
// One size word for the first block and one for the sentinel at the end.
constexpr size_t kPoolOverhead = 2 * kBlockOverhead;

struct Control
{
    // Stands for the end of every free list. Its own links may be written freely, which spares the
    // list code its null tests.
    BlockHeader nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};

// 32 for the null block, 4 + 25 * 4 for the bitmaps and 25 * 32 * 8 for the list heads.
static_assert(sizeof(Control) == 6536, "control structure layout");

[[gnu::always_inline]] inline int FindLastSet(const size_t value)
{
    // Index of the highest set bit, 8 for 256. Zero is handled apart because the builtin is
    // undefined for it.
    return value == 0 ? -1 : 63 - __builtin_clzll(value);
}

[[gnu::always_inline]] inline int FindFirstSet(const uint32_t value)
{
    return value == 0 ? -1 : __builtin_ctz(value);
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~(kFreeBit | kPreviousFreeBit);
}

void SetBlockSize(BlockHeader* block, const size_t size)
{
    // Keeps the flags; size must be a multiple of 8 or it would spill into them.
    block->size = size | (block->size & (kFreeBit | kPreviousFreeBit));
}

bool IsLast(const BlockHeader* block)
{
    // Only the sentinel that closes the pool has size 0.
    return BlockSize(block) == 0;
}

bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}

void SetFree(BlockHeader* block)
{
    block->size |= kFreeBit;
}

void SetUsed(BlockHeader* block)
{
    block->size &= ~kFreeBit;
}

bool IsPreviousFree(const BlockHeader* block)
{
    return (block->size & kPreviousFreeBit) != 0;
}

void SetPreviousFree(BlockHeader* block)
{
    block->size |= kPreviousFreeBit;
}

void SetPreviousUsed(BlockHeader* block)
{
    block->size &= ~kPreviousFreeBit;
}

BlockHeader* BlockFromPointer(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(pointer)) -
                                          kBlockStartOffset);
}

void* BlockToPointer(const BlockHeader* block)
{
    return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(block)) + kBlockStartOffset;
}

BlockHeader* OffsetToBlock(const void* pointer, const ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(pointer)) + offset);
}

[[gnu::always_inline]] inline BlockHeader* NextBlock(const BlockHeader* block)
{
    // The next header starts in the last 8 bytes of this block's data: with data at 0x1010 and
    // size 64 it is at 0x1048, and its size word at 0x1050. Not meant for the sentinel, whose size
    // of 0 would lead backwards.
    return OffsetToBlock(BlockToPointer(block), static_cast<ptrdiff_t>(BlockSize(block) - kBlockOverhead));
}

[[gnu::always_inline]] inline BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* const next = NextBlock(block);
    // This writes into the last 8 bytes of the block's data, so those bytes must no longer, or not
    // yet, hold user data.
    next->previousPhysical = block;
    return next;
}

[[gnu::always_inline]] inline void MarkAsFree(BlockHeader* block)
{
    // The free state is recorded twice, in the block and in its successor, so that a later Free of
    // the successor can find this block.
    BlockHeader* const next = LinkNext(block);
    SetPreviousFree(next);
    SetFree(block);
}

[[gnu::always_inline]] inline void MarkAsUsed(BlockHeader* block)
{
    // The back pointer is left alone, as that word now belongs to the user's data.
    BlockHeader* const next = NextBlock(block);
    SetPreviousUsed(next);
    SetUsed(block);
}

size_t AlignDown(const size_t value, const size_t alignment)
{
    return value - (value & (alignment - 1));
}

uintptr_t AlignPointer(const uintptr_t pointer, const size_t alignment)
{
    // Rounds up; alignment must be a power of two.
    return (pointer + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
}

// 0 for a request of 0 bytes or one at or above the largest block.
[[gnu::always_inline]] inline size_t AdjustRequestSize(const size_t size, const size_t alignment)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, alignment);
    if (aligned >= kBlockSizeMax)
        return 0;
    // 13 bytes become 16 and then 24; 100 become 104.
    return std::max(aligned, kBlockSizeMin);
}

[[gnu::always_inline]] inline void MappingInsert(const size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
        return;
    }
    const int log2 = FindLastSet(size);
    // The shift leaves the top bit and the five bits after it, and the xor drops the top bit. For
    // 460, log2 is 8, 460 >> 3 is 57, and the class is first level 1, second level 25.
    secondLevel = static_cast<int>(size >> (log2 - kSecondLevelLog2)) ^ kSecondLevelCount;
    firstLevel = log2 - (kFirstLevelShift - 1);
}

// Rounds the request up to the next class so that any block found fits.
[[gnu::always_inline]] inline void MappingSearch(size_t size, int& firstLevel, int& secondLevel)
{
    if (size >= kSecondLevelCount)
        size += (size_t(1) << (FindLastSet(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

[[gnu::always_inline]] inline BlockHeader* SearchSuitableBlock(Control* control, int& firstLevel, int& secondLevel)
{
    // Keeps the wanted class and the larger ones of the same first level.
    uint32_t secondMap = control->secondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (secondMap == 0)
    {
        // Nothing there, so any block of a higher first level will do, and the lowest set bits
        // give the smallest such class.
        const uint32_t firstMap = control->firstLevelBitmap & (~0u << (firstLevel + 1));
        if (firstMap == 0)
            return nullptr;
        // The levels are passed back to the caller, which needs the class the block was found in
        // to unlink it. A set first-level bit implies a non-zero second-level map.
        firstLevel = FindFirstSet(firstMap);
        secondMap = control->secondLevelBitmap[firstLevel];
    }
    secondLevel = FindFirstSet(secondMap);
    return control->blocks[firstLevel][secondLevel];
}

[[gnu::always_inline]] inline void RemoveFreeBlock(Control* control, BlockHeader* block, const int firstLevel,
                                                   const int secondLevel)
{
    BlockHeader* const previous = block->previousFree;
    BlockHeader* const next = block->nextFree;
    // Either neighbour may be the null block, where the write does no harm.
    next->previousFree = previous;
    previous->nextFree = next;
    if (control->blocks[firstLevel][secondLevel] != block)
        return;
    control->blocks[firstLevel][secondLevel] = next;
    if (next != &control->nullBlock)
        return;
    // The list is now empty. Its bit has to go, and the first-level bit with the last of its row,
    // or a search would end at an empty list.
    control->secondLevelBitmap[firstLevel] &= ~(1u << secondLevel);
    if (control->secondLevelBitmap[firstLevel] == 0)
        control->firstLevelBitmap &= ~(1u << firstLevel);
}

[[gnu::always_inline]] inline void InsertFreeBlock(Control* control, BlockHeader* block, const int firstLevel,
                                                   const int secondLevel)
{
    BlockHeader* const current = control->blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &control->nullBlock;
    current->previousFree = block;
    // New blocks go to the head, so the one freed last is reused first.
    control->blocks[firstLevel][secondLevel] = block;
    control->firstLevelBitmap |= 1u << firstLevel;
    control->secondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

[[gnu::always_inline]] inline void BlockRemove(Control* control, BlockHeader* block)
{
    int firstLevel = 0;
    int secondLevel = 0;
    // The list is derived from the current size, so a block has to be removed before its size
    // changes.
    MappingInsert(BlockSize(block), firstLevel, secondLevel);
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
}

[[gnu::always_inline]] inline void BlockInsert(Control* control, BlockHeader* block)
{
    int firstLevel = 0;
    int secondLevel = 0;
    MappingInsert(BlockSize(block), firstLevel, secondLevel);
    InsertFreeBlock(control, block, firstLevel, secondLevel);
}

[[gnu::always_inline]] inline bool CanSplit(const BlockHeader* block, const size_t size)
{
    // What is left over must hold a size word and the 24-byte minimum: 32 bytes beyond size.
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

// The remaining block's header is new memory: it is written, never read. The
// block after a split free block already knows its predecessor is free.
[[gnu::always_inline]] inline BlockHeader* Split(BlockHeader* block, const size_t size)
{
    BlockHeader* const remaining = OffsetToBlock(BlockToPointer(block), static_cast<ptrdiff_t>(size - kBlockOverhead));
    // Taken before the block's size is changed. Splitting 256 at 64 leaves 184, as 8 bytes go to
    // the new size word.
    const size_t remainingSize = BlockSize(block) - (size + kBlockOverhead);
    const bool wasFree = IsFree(block);
    remaining->size = remainingSize | kFreeBit;
    SetBlockSize(block, size);
    BlockHeader* const next = LinkNext(remaining);
    if (!wasFree)
        SetPreviousFree(next);
    return remaining;
}

[[gnu::always_inline]] inline BlockHeader* Absorb(BlockHeader* previous, BlockHeader* block)
{
    // The absorbed block's size word becomes data: 64 and 40 make 112. Adding multiples of 8
    // leaves the flags of the first block as they were.
    previous->size += BlockSize(block) + kBlockOverhead;
    LinkNext(previous);
    return previous;
}

[[gnu::always_inline]] inline BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    if (!IsPreviousFree(block))
        return block;
    // Readable only because the flag was set; otherwise this word is user data of the block
    // before.
    BlockHeader* const previous = block->previousPhysical;
    BlockRemove(control, previous);
    return Absorb(previous, block);
}

[[gnu::always_inline]] inline BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* const next = NextBlock(block);
    // The sentinel is marked used, so merging stops at the end of the pool.
    if (!IsFree(next))
        return block;
    BlockRemove(control, next);
    return Absorb(block, next);
}

[[gnu::always_inline]] inline void TrimFree(Control* control, BlockHeader* block, const size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* const remaining = Split(block, size);
    // The block is still free at this point, so the remainder gets a back pointer and the flag.
    // MarkAsUsed clears the flag when PrepareUsed goes on.
    LinkNext(block);
    SetPreviousFree(remaining);
    BlockInsert(control, remaining);
}

void TrimUsed(Control* control, BlockHeader* block, const size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    SetPreviousUsed(remaining);
    // The block behind may already be free, and two free neighbours must not stay unmerged.
    remaining = MergeNext(control, remaining);
    BlockInsert(control, remaining);
}

[[gnu::always_inline]] inline BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, const size_t size)
{
    if (!CanSplit(block, size))
        return block;
    // Keeping size - 8 bytes in front puts the remainder's data exactly size bytes after the old
    // data start.
    BlockHeader* const remaining = Split(block, size - kBlockOverhead);
    SetPreviousFree(remaining);
    LinkNext(block);
    // The front part goes back to the lists; the caller carries on with the remainder, which is in
    // no list yet.
    BlockInsert(control, block);
    return remaining;
}

[[gnu::always_inline]] inline BlockHeader* LocateFree(Control* control, const size_t size)
{
    if (size == 0)
        return nullptr;
    int firstLevel = 0;
    int secondLevel = 0;
    MappingSearch(size, firstLevel, secondLevel);
    // Rounding up a request just below 4 GiB can give first level 25, one past the last row.
    if (firstLevel >= kFirstLevelCount)
        return nullptr;
    BlockHeader* const block = SearchSuitableBlock(control, firstLevel, secondLevel);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    // Unlinked but still flagged free; PrepareUsed does the marking.
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
    return block;
}

[[gnu::always_inline]] inline void* PrepareUsed(Control* control, BlockHeader* block, const size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return BlockToPointer(block);
}

BlockHeader* FirstPoolBlock(Control* control)
{
    // Starting 8 bytes early puts the first size word directly behind the control structure.
    return OffsetToBlock(reinterpret_cast<uint8_t*>(control) + sizeof(Control),
                         -static_cast<ptrdiff_t>(kBlockOverhead));
}
} // namespace

namespace Tlsf
{
size_t ControlSize()
{
    return sizeof(Control);
}

size_t MinimumPoolSize()
{
    return sizeof(Control) + kPoolOverhead + kBlockSizeMin;
}

Pool Create(void* memory, const size_t bytes)
{
    if (bytes < MinimumPoolSize())
    {
        std::printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(MinimumPoolSize()));
        return nullptr;
    }
    // Of 8192 bytes, 6536 go to the control structure and 16 to the two size words, which leaves
    // 1640.
    const size_t poolBytes = AlignDown(bytes - sizeof(Control) - kPoolOverhead, kAlign);
    if (poolBytes > kBlockSizeMax)
        return nullptr;

    Control* const control = static_cast<Control*>(memory);
    // The null block links to itself and all heads point to it, which is the empty state the list
    // functions rely on.
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.previousFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        control->secondLevelBitmap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // The first block's previous-physical word overlaps the control's end; it
    // is never read because the block is never preceded by a free one.
    BlockHeader* const block = FirstPoolBlock(control);
    // The plain assignment also clears the flags, which the memory may hold in any state.
    block->size = poolBytes;
    SetFree(block);
    SetPreviousUsed(block);
    BlockInsert(control, block);

    // Found through the block's size, so that must be set by now. The sentinel is used, to stop
    // merging, and knows that the block before it is free.
    BlockHeader* const sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPreviousFree(sentinel);
    return control;
}

// Nothing to release: control structure and blocks lie in the memory the caller gave to Create.
void Destroy(Pool)
{
}

void* AllocateAligned(Pool pool, const size_t alignment, const size_t size)
{
    Control* const control = static_cast<Control*>(pool);
    const size_t adjusted = AdjustRequestSize(size, kAlign);
    if (adjusted == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;

    // Room for a leading free block when the aligned start has to move.
    constexpr size_t kGapMinimum = sizeof(BlockHeader);
    // 100 bytes at alignment 64: 104 + 64 + 32 = 200, rounded up to 256.
    const size_t withGap = AdjustRequestSize(adjusted + alignment + kGapMinimum, alignment);
    const size_t searchSize = alignment <= kAlign ? adjusted : withGap;
    if (searchSize == 0)
        return nullptr;

    BlockHeader* block = LocateFree(control, searchSize);
    if (block == nullptr)
        return nullptr;

    const uintptr_t pointer = reinterpret_cast<uintptr_t>(BlockToPointer(block));
    uintptr_t aligned = AlignPointer(pointer, alignment);
    size_t gap = aligned - pointer;
    // A gap below 32 bytes cannot become a free block, so the start moves on by at least one
    // alignment step. Data at 0x1030 with alignment 64 has gap 16; the start goes from 0x1040 to
    // 0x1080 and the gap to 80.
    if (gap != 0 && gap < kGapMinimum)
    {
        const size_t offset = std::max(kGapMinimum - gap, alignment);
        aligned = AlignPointer(aligned + offset, alignment);
        gap = aligned - pointer;
    }
    // The gap becomes a free block of its own, so it is not lost.
    if (gap != 0)
        block = TrimFreeLeading(control, block, gap);
    return PrepareUsed(control, block, adjusted);
}

void Free(Pool pool, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* const control = static_cast<Control*>(pool);
    BlockHeader* block = BlockFromPointer(pointer);
    // Marking writes the back pointer and flag the neighbours rely on; merging then rewrites the
    // back pointer for the grown block. A 40-byte block between free ones of 64 and 128 ends as
    // one of 248, which is filed only once, at its final size.
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* ReallocateAligned(Pool pool, void* pointer, const size_t alignment, const size_t size)
{
    if (pointer != nullptr && size == 0)
    {
        Free(pool, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return AllocateAligned(pool, alignment, size);

    Control* const control = static_cast<Control*>(pool);
    BlockHeader* const block = BlockFromPointer(pointer);
    const BlockHeader* const next = NextBlock(block);
    const size_t currentSize = BlockSize(block);
    // What the block would have together with its successor: 64 and 120 give 192. This counts only
    // if the successor is free, which is tested below.
    const size_t combined = currentSize + BlockSize(next) + kBlockOverhead;
    const size_t adjusted = AdjustRequestSize(size, kAlign);
    // Too large a request fails here and leaves the old block untouched.
    if (adjusted == 0)
        return nullptr;

    const bool isAligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    // Moves when the address does not suit the alignment or the block cannot grow into its
    // successor. A free block in front is not considered.
    if (!isAligned || (adjusted > currentSize && (!IsFree(next) || adjusted > combined)))
    {
        void* const moved = AllocateAligned(pool, alignment, size);
        // The old block is freed only after the copy, so a failure here leaves it valid.
        if (moved == nullptr)
            return nullptr;
        // The copy is checked by the address checker's own memcpy.
        UnpoisonBlock(moved, BlockSize(BlockFromPointer(moved)));
        std::memcpy(moved, pointer, std::min(currentSize, size));
        Free(pool, pointer);
        return moved;
    }

    if (adjusted > currentSize)
    {
        MergeNext(control, block);
        // The block was used all along, but the one after the absorbed part still has its
        // previous-free flag set, and this clears it.
        MarkAsUsed(block);
    }
    // Gives back the surplus after growing as well as shrinking; less than 32 spare bytes stay in
    // the block.
    TrimUsed(control, block, adjusted);
    return pointer;
}

// Compares the bitmaps with the lists and tests each listed block. The result is a number of
// failed tests, 0 for a consistent pool; one wrong first-level bit counts once for every
// second-level class.
int Check(Pool pool)
{
    Control* const control = static_cast<Control*>(pool);
    int errors = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            const bool firstBit = (control->firstLevelBitmap & (1u << i)) != 0;
            const bool secondBit = (control->secondLevelBitmap[i] & (1u << j)) != 0;
            const BlockHeader* block = control->blocks[i][j];
            if (!firstBit && control->secondLevelBitmap[i] != 0)
                ++errors;
            if (!secondBit)
            {
                if (block != &control->nullBlock)
                    ++errors;
                continue;
            }
            if (block == &control->nullBlock)
                ++errors;
            while (block != &control->nullBlock)
            {
                int firstLevel = 0;
                int secondLevel = 0;
                // Free neighbours are merged, so a listed block must have used blocks on both
                // sides, and the one after it must carry the previous-free flag.
                if (!IsFree(block) || IsPreviousFree(block))
                    ++errors;
                if (!IsPreviousFree(NextBlock(block)) || IsFree(NextBlock(block)))
                    ++errors;
                if (BlockSize(block) < kBlockSizeMin)
                    ++errors;
                MappingInsert(BlockSize(block), firstLevel, secondLevel);
                // A block filed under a class other than its size gives would not be found by
                // BlockRemove.
                if (firstLevel != i || secondLevel != j)
                    ++errors;
                block = block->nextFree;
            }
        }
    }
    return errors;
}

int WalkPool(Pool pool, size_t* usedBlocks, size_t* freeBlocks)
{
    Control* const control = static_cast<Control*>(pool);
    int errors = 0;
    size_t used = 0;
    size_t free = 0;
    // The first block has no predecessor and counts as following a used one.
    bool previousFree = false;
    const BlockHeader* block = FirstPoolBlock(control);
    // Walks the blocks in address order, used and free, up to the sentinel of size 0.
    while (!IsLast(block))
    {
        if (IsPreviousFree(block) != previousFree)
            ++errors;
        if (IsFree(block) && previousFree)
            ++errors;
        if (BlockSize(block) < kBlockSizeMin || (BlockSize(block) & (kAlign - 1)) != 0)
            ++errors;
        previousFree = IsFree(block);
        (previousFree ? free : used) += 1;
        block = NextBlock(block);
    }
    // The sentinel's flag must match the last real block too, and the loop ends before testing it.
    if (IsPreviousFree(block) != previousFree)
        ++errors;
    // Either count may be left out by passing null.
    if (usedBlocks != nullptr)
        *usedBlocks = used;
    if (freeBlocks != nullptr)
        *freeBlocks = free;
    return errors;
}
} // namespace Tlsf
