#include "Runtime/Core/Containers/MemoryPool.h"

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
constexpr int kMinimumBlockSize = 8;
constexpr int kBubbleGranularity = 4096;

using StaticMemoryPoolList = dynamic_array<MemoryPool*>;
StaticMemoryPoolList* s_StaticMemoryPools = nullptr;

void*& NextFree(void* block)
{
    return *static_cast<void**>(block);
}

void CreateStaticMemoryPoolList(void*)
{
    if (s_StaticMemoryPools != nullptr)
        return;
    s_StaticMemoryPools = NewWithLabel<StaticMemoryPoolList>(MemoryLabel::PoolAlloc, MemoryLabel::PoolAlloc);
}

void DestroyStaticMemoryPoolList(void*)
{
    if (s_StaticMemoryPools == nullptr)
        return;
    for (MemoryPool* const pool : *s_StaticMemoryPools)
        DeleteWithLabel(pool, MemoryLabel::PoolAlloc);
    DeleteWithLabel(s_StaticMemoryPools, MemoryLabel::PoolAlloc);
    s_StaticMemoryPools = nullptr;
}
} // namespace

MemoryPool::MemoryPool(bool, const char*, const int blockSize, const int bubbleSize, const MemoryLabel label,
                       const int alignment)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize),
      m_BubbleSize(((bubbleSize + kBubbleGranularity - 1) / kBubbleGranularity) * kBubbleGranularity),
      m_BlocksPerBubble(0), m_Bubbles(label), m_HeadOfFreeList(nullptr), m_AllowBubbles(true), m_Alignment(alignment),
      m_Label(label)
{
    // A bubble holds at least one block.
    if (m_BubbleSize < m_BlockSize)
        m_BubbleSize = ((m_BlockSize + kBubbleGranularity - 1) / kBubbleGranularity) * kBubbleGranularity;
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    for (void* const bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
}

void MemoryPool::AllocNewBubble()
{
    if (!m_AllowBubbles)
        return;
    char* const bubble =
        static_cast<char*>(MallocWithLabel(static_cast<size_t>(m_BubbleSize), static_cast<size_t>(m_Alignment), m_Label,
                                           kAllocateOptionNone, __FILE__, __LINE__));
    ErrorAndReturnIf(bubble == nullptr, "out of memory!");
    m_Bubbles.push_back(bubble);

    // Blocks are linked in address order; the last one continues the old list.
    for (int i = 0; i + 1 < m_BlocksPerBubble; ++i)
        NextFree(bubble + i * m_BlockSize) = bubble + (i + 1) * m_BlockSize;
    NextFree(bubble + (m_BlocksPerBubble - 1) * m_BlockSize) = m_HeadOfFreeList;
    m_HeadOfFreeList = bubble;
}

// An oversized request, or an empty free list that needs a new bubble.
void* MemoryPool::AllocateSlow(const size_t bytes)
{
    ErrorAndReturnValueIf(bytes > static_cast<size_t>(m_BlockSize),
                          FormatTempString("requested larger amount than block size! requested: %d, blocksize: %d",
                                           static_cast<int>(bytes), m_BlockSize)
                              .c_str(),
                          nullptr);
    if (m_HeadOfFreeList == nullptr)
        AllocNewBubble();
    void* const block = m_HeadOfFreeList;
    if (block != nullptr)
        m_HeadOfFreeList = NextFree(block);
    return block;
}

void MemoryPool::RegisterStaticMemoryPool(MemoryPool* pool)
{
    if (s_StaticMemoryPools != nullptr)
        s_StaticMemoryPools->push_back(pool);
}

void MemoryPool::RegisterStaticMemoryPoolInitCleanup()
{
    RegisterInitCleanupCallbacks(CreateStaticMemoryPoolList, DestroyStaticMemoryPoolList, 0, nullptr);
}

size_t MemoryPool::GetStaticMemoryPoolCount()
{
    return s_StaticMemoryPools != nullptr ? s_StaticMemoryPools->size() : 0;
}
