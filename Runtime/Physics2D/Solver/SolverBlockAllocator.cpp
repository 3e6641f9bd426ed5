/*
 * Hands out small blocks from per-size free lists, which are refilled by cutting large chunks into
 * equal blocks. Requests above kMaxBlockSize go straight to SolverAlloc and SolverFree. Freed
 * small blocks return to their list for reuse, and the chunks themselves are released only by the
 * destructor. Blocks carry no header, so the caller must pass Free the size it gave Allocate.
 */
#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"

#include <array>
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

// View of an unused block: the link lies in the block's own memory and is overwritten once the
// block is in use.
struct SolverBlock
{
    SolverBlock* next;
};

namespace
{
// Must stay in ascending order, since the table builder moves through it one class at a time.
constexpr int32_t kBlockSizes[SolverBlockAllocator::kSizeClassCount] = {16,  32,  64,  96,  128, 160, 192,
                                                                        224, 256, 320, 384, 448, 512, 640};

// Request size (1..640) to size class.
constexpr std::array<uint8_t, SolverBlockAllocator::kMaxBlockSize + 1> BuildSizeClassTable()
{
    std::array<uint8_t, SolverBlockAllocator::kMaxBlockSize + 1> table{};
    int32_t sizeClass = 0;
    for (int32_t size = 1; size <= SolverBlockAllocator::kMaxBlockSize; ++size)
    {
        // One step is enough because size grows by 1 and the classes lie further apart. Size 16
        // stays in class 0, 17 moves to class 1 (32 bytes), and 100 lands in the 128 class.
        if (size > kBlockSizes[sizeClass])
            ++sizeClass;
        table[size] = static_cast<uint8_t>(sizeClass);
    }
    return table;
}

constexpr std::array<uint8_t, SolverBlockAllocator::kMaxBlockSize + 1> kSizeClassOfSize = BuildSizeClassTable();
static_assert(kBlockSizes[SolverBlockAllocator::kSizeClassCount - 1] == SolverBlockAllocator::kMaxBlockSize);
} // namespace

int32_t SolverBlockAllocator::GetSizeClassBlockSize(const int32_t size)
{
    if (size <= 0 || size > kMaxBlockSize)
        return 0;
    return kBlockSizes[kSizeClassOfSize[size]];
}

SolverBlockAllocator::SolverBlockAllocator() : m_ChunkCount(0), m_ChunkSpace(kChunkArrayIncrement), m_FreeLists()
{
    m_Chunks = static_cast<Chunk*>(SolverAlloc(m_ChunkSpace * sizeof(Chunk)));
    std::memset(static_cast<void*>(m_Chunks), 0, m_ChunkSpace * sizeof(Chunk));
}

SolverBlockAllocator::~SolverBlockAllocator()
{
    // Releases every small block at once, including those still in use. Larger allocations are not
    // tracked here and need their own Free.
    for (int32_t i = 0; i < m_ChunkCount; ++i)
        SolverFree(m_Chunks[i].blocks);
    SolverFree(m_Chunks);
}

void* SolverBlockAllocator::Allocate(const int32_t size)
{
    if (size <= 0)
        return nullptr;
    if (size > kMaxBlockSize)
        return SolverAlloc(static_cast<size_t>(size));

    const int32_t sizeClass = kSizeClassOfSize[size];
    if (SolverBlock* const head = m_FreeLists[sizeClass])
    {
        m_FreeLists[sizeClass] = head->next;
        return head;
    }

    if (m_ChunkCount == m_ChunkSpace)
    {
        // The chunk records move to a larger array, but the chunks they point to stay put, so
        // blocks already handed out remain valid.
        Chunk* const oldChunks = m_Chunks;
        m_ChunkSpace += kChunkArrayIncrement;
        m_Chunks = static_cast<Chunk*>(SolverAlloc(m_ChunkSpace * sizeof(Chunk)));
        std::memcpy(static_cast<void*>(m_Chunks), oldChunks, m_ChunkCount * sizeof(Chunk));
        std::memset(static_cast<void*>(m_Chunks + m_ChunkCount), 0, kChunkArrayIncrement * sizeof(Chunk));
        SolverFree(oldChunks);
    }

    Chunk* const chunk = m_Chunks + m_ChunkCount;
    const int32_t blockSize = kBlockSizes[sizeClass];
    char* const memory = static_cast<char*>(SolverAlloc(kChunkSize));
    chunk->blockSize = blockSize;
    chunk->blocks = reinterpret_cast<SolverBlock*>(memory);
    // Rounds down, so a remainder too small for a whole block is left unused.
    const int32_t blockCount = kChunkSize / blockSize;
    for (int32_t i = 0; i < blockCount - 1; ++i)
        reinterpret_cast<SolverBlock*>(memory + blockSize * i)->next =
            reinterpret_cast<SolverBlock*>(memory + blockSize * (i + 1));
    reinterpret_cast<SolverBlock*>(memory + blockSize * (blockCount - 1))->next = nullptr;
    // The first block goes to the caller, so the free list starts at the second.
    m_FreeLists[sizeClass] = chunk->blocks->next;
    ++m_ChunkCount;
    return chunk->blocks;
}

void SolverBlockAllocator::Free(void* pointer, const int32_t size)
{
    if (size <= 0 || pointer == nullptr)
        return;
    if (size > kMaxBlockSize)
    {
        SolverFree(pointer);
        return;
    }
    // A size from another class would put the block in the wrong list, and a later Allocate could
    // return one that is too small.
    const int32_t sizeClass = kSizeClassOfSize[size];
    SolverBlock* const block = static_cast<SolverBlock*>(pointer);
    block->next = m_FreeLists[sizeClass];
    m_FreeLists[sizeClass] = block;
}
