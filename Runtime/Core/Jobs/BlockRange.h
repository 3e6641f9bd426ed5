#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// A range of items for one parallel job.
struct BlockRange
{
    uint64_t startIndex;
    uint64_t rangeSize;
    uint64_t rangesTotal;
};

// Splits count items into at most jobCount ranges of equal size (the last
// takes the rest); answers the number of ranges written.
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
// The same with a job count from the worker count: 1 without workers, else
// min(2 x workers + 2, ceil(count / minimumItemsPerJob), 16). The array must
// hold 16 ranges.
int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int count, int minimumItemsPerJob);
int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int count, int minimumItemsPerJob, uint32_t workerCount);

constexpr int kMaxBlockRanges = 16;

// Splits the items of successive owners into ranges that fill blocks of a
// fixed capacity; one owner's items may span several blocks.
class BlockRangeBuilder
{
public:
    struct Range
    {
        int32_t offset; // within the owner's items
        int32_t size;
    };
    struct Block
    {
        int32_t firstRange;
        int32_t rangeCount;
    };
    struct Added
    {
        int32_t firstRange;
        int32_t rangeCount;
    };

    // The block table carries the label.
    explicit BlockRangeBuilder(int32_t blockCapacity, MemoryLabel label = MemoryLabel::JobScheduler);

    // Appends the owner's ranges and, per range, the owner's number.
    Added AddItems(int32_t itemCount, dynamic_array<Range>& ranges, dynamic_array<int32_t>& owners);

    const dynamic_array<Block>& GetBlocks() const { return m_Blocks; }
    int32_t GetOwnerCount() const { return m_OwnerCounter; }

private:
    int32_t m_CurrentBlock;
    int32_t m_ItemsInBlock;
    int32_t m_OwnerCounter;
    dynamic_array<Block> m_Blocks;
    int32_t m_BlockCapacity;
};
