#pragma once

#include <cstddef>
#include <cstring>

// Two-level segregated-fit allocator over one memory area whose control
// structure sits at the area's start. 8-byte alignment, 32 second-level lists,
// blocks up to 2^32 bytes, 8 bytes of overhead per block.
namespace Tlsf
{
using Pool = void*;

// Bytes of the control structure and the smallest area a pool accepts.
size_t ControlSize();
size_t MinimumPoolSize();

// Null (after printing the minimum) when the area is too small.
Pool Create(void* memory, size_t bytes);
void Destroy(Pool pool);

void* AllocateAligned(Pool pool, size_t alignment, size_t size);
void Free(Pool pool, void* pointer);
void* ReallocateAligned(Pool pool, void* pointer, size_t alignment, size_t size);
// The block's size word without its two flag bits, just before the pointer.
inline size_t BlockSize(const void* pointer)
{
    size_t word = 0;
    std::memcpy(&word, static_cast<const unsigned char*>(pointer) - sizeof(size_t), sizeof(word));
    return word & ~size_t(3);
}

// Number of inconsistencies found in the free lists and bitmaps, and in the
// physical block chain (with the live and free block counts).
int Check(Pool pool);
int WalkPool(Pool pool, size_t* usedBlocks, size_t* freeBlocks);
} // namespace Tlsf
