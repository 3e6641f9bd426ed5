/*
 * Divides work in two ways. The configure functions cut one run of items into consecutive ranges,
 * with the number of jobs given or worked out from the worker count. The builder packs the items
 * of many owners into blocks of fixed capacity, splitting an owner where a block fills up, and
 * carries a partly filled block over to the next call.
 */
#include "Runtime/Core/Jobs/BlockRange.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
int CeilDivide(const int numerator, const int denominator)
{
    return (numerator + denominator - 1) / denominator;
}
} // namespace

int ConfigureBlockRanges(BlockRange* ranges, const int count, int jobCount)
{
    if (count <= 0)
        return 0;
    jobCount = std::max(jobCount, 1);
    const int perRange = CeilDivide(count, jobCount);
    // Recomputed because rounding up can need fewer ranges than jobs: 9 items for 6 jobs give 2
    // per range, so 5 ranges, the last holding 1.
    const int rangeCount = CeilDivide(count, perRange);
    for (int i = 0; i < rangeCount; ++i)
    {
        const int start = i * perRange;
        ranges[i].startIndex = static_cast<uint64_t>(start);
        ranges[i].rangeSize = static_cast<uint64_t>(std::min(perRange, count - start));
        ranges[i].rangesTotal = static_cast<uint64_t>(rangeCount);
    }
    return rangeCount;
}

int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, const int count, const int minimumItemsPerJob)
{
    return ConfigureBlockRangesWithMinIndices(ranges, count, minimumItemsPerJob, GetJobQueueWorkerThreadCount());
}

int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, const int count, int minimumItemsPerJob,
                                       const uint32_t workerCount)
{
    if (count <= 0)
        return 0;
    minimumItemsPerJob = std::max(minimumItemsPerJob, 1);
    // Without workers everything stays in one range.
    int jobCount = 1;
    if (workerCount > 0)
    {
        // Capping the worker count first keeps the cast and the arithmetic within int; 3 workers
        // give 8.
        const int byWorkers = static_cast<int>(std::min<uint32_t>(workerCount, 1024)) * 2 + 2;
        jobCount = std::min({byWorkers, CeilDivide(count, minimumItemsPerJob), kMaxBlockRanges});
    }
    return ConfigureBlockRanges(ranges, count, jobCount);
}

// Starts as if a block were full, so the first item added opens block 0.
BlockRangeBuilder::BlockRangeBuilder(const int32_t blockCapacity, const MemoryLabel label)
    : m_CurrentBlock(-1), m_ItemsInBlock(std::max(blockCapacity, 1)), m_OwnerCounter(0), m_Blocks(label),
      m_BlockCapacity(std::max(blockCapacity, 1))
{
}

// Offsets count within one owner's items. With capacity 10, adding 6 and then 7 gives ranges
// {0,6}, {0,4} and {4,3} with owners 0, 1 and 1; the first two share block 0.
BlockRangeBuilder::Added BlockRangeBuilder::AddItems(const int32_t itemCount, dynamic_array<Range>& ranges,
                                                     dynamic_array<int32_t>& owners)
{
    const Added added = {static_cast<int32_t>(ranges.size()), 0};
    Added result = added;
    int32_t offset = 0;
    while (offset < itemCount)
    {
        if (m_ItemsInBlock >= m_BlockCapacity)
        {
            ++m_CurrentBlock;
            // Records the index of the range pushed next, so every call must append to the same
            // ranges array.
            m_Blocks.push_back(Block{static_cast<int32_t>(ranges.size()), 0});
            m_ItemsInBlock = 0;
        }
        const int32_t size = std::min(m_BlockCapacity - m_ItemsInBlock, itemCount - offset);
        ranges.push_back(Range{offset, size});
        owners.push_back(m_OwnerCounter);
        ++m_Blocks[static_cast<size_t>(m_CurrentBlock)].rangeCount;
        m_ItemsInBlock += size;
        offset += size;
        ++result.rangeCount;
    }
    // Advances even when no items were added, so owner numbers match the order of calls.
    ++m_OwnerCounter;
    return result;
}
