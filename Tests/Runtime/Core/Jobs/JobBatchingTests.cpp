/*
 * Checks jobs scheduled in groups and the arithmetic that cuts an index count into ranges. The job
 * tests run once for each worker count, collect work through a batch dispatcher or a fence list,
 * and compare atomic counters with the number of items scheduled. The range tests call the
 * splitting functions directly and start a job system just where the worker count has to come from
 * it.
 */
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "JobSystemFixture.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobFenceList.h"

namespace
{
struct ListStage
{
    std::atomic<int> items{0};
};

void CountItem(void* userData, uint32_t)
{
    static_cast<ListStage*>(userData)->items.fetch_add(1);
}

struct Range
{
    uint64_t start;
    uint64_t size;
};
} // namespace

using JobBatchingTests = JobSystemTest;

TEST_P(JobBatchingTests, DispatcherPublishesEveryThirdJobAndTheRestOnDestruction)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(4);
    {
        JobBatchDispatcher dispatcher(0, 3);
        dispatcher.ScheduleJob(fences[0], &Increment, &counter);
        dispatcher.ScheduleJob(fences[1], &Increment, &counter);
        // Two jobs stay below the batch size of 3 and are still held back. The third call
        // publishes all three, which brings the count back to 0.
        EXPECT_EQ(dispatcher.GetCollectedGroupCount(), 2);
        dispatcher.ScheduleJob(fences[2], &Increment, &counter);
        EXPECT_EQ(dispatcher.GetCollectedGroupCount(), 0);
        dispatcher.ScheduleJob(fences[3], &Increment, &counter);
        // The fourth job opens a new batch that never fills, so the dispatcher's destructor has to
        // publish it. That is why the syncs come after the closing brace.
        EXPECT_EQ(dispatcher.GetCollectedGroupCount(), 1);
    }
    for (JobFence& fence : fences)
        SyncJobFence(fence);
    EXPECT_EQ(counter.load(), 4);
}

TEST_P(JobBatchingTests, CollectedJobWaitedForBeforeItsBatchIsPublishedStillRuns)
{
    std::atomic<int> counter{0};
    JobFence first;
    JobFence dependent;
    {
        JobBatchDispatcher dispatcher(0, -1);
        dispatcher.ScheduleJob(first, &Increment, &counter);
        // A dependent scheduled directly starts the collected group.
        ScheduleJobDepends(dependent, &Increment, &counter, first);
        // This wait happens while the dispatcher is still in scope, so its destructor can't be
        // what gets the first job running.
        SyncJobFence(dependent);
        EXPECT_EQ(counter.load(), 2);
    }
    // The dispatcher is gone by now. A count still at 2 shows that its destruction did not run the
    // collected job a second time.
    SyncJobFence(first);
    EXPECT_EQ(counter.load(), 2);
}

TEST_P(JobBatchingTests, CombinedFenceListCompletesAfterEveryGroup)
{
    ListStage stages[3];
    JobFence list;
    AllocateJobFenceList(list, 3);
    for (ListStage& stage : stages)
        ScheduleJobForEachIntoFenceList(list, &CountItem, &stage, 100, JobFence());
    // Combining follows the last group added. From then on one sync on the list has to cover all 3
    // x 100 items.
    CombineJobFenceList(list);
    SyncJobFence(list);
    for (ListStage& stage : stages)
        EXPECT_EQ(stage.items.load(), 100);
}

TEST_P(JobBatchingTests, FullFenceListWaitsForTheExtraGroupInsteadOfOverflowing)
{
    ListStage stages[2];
    JobFence list;
    AllocateJobFenceList(list, 1);
    ScheduleJobForEachIntoFenceList(list, &CountItem, &stages[0], 10, JobFence());
    ScheduleJobForEachIntoFenceList(list, &CountItem, &stages[1], 10, JobFence());
    // Read before any combine or sync: the first group took the only slot, so the second call must
    // itself have waited until its 10 items were done.
    EXPECT_EQ(stages[1].items.load(), 10);
    CombineJobFenceList(list);
    SyncJobFence(list);
    EXPECT_EQ(stages[0].items.load(), 10);
}

INSTANTIATE_WITH_WORKER_COUNTS(JobBatchingTests);

namespace
{
// Returns just the ranges that were filled, so the vector's size is the range count. Each of them
// must also carry that same total.
std::vector<Range> Configure(const int count, const int jobs)
{
    BlockRange ranges[kMaxBlockRanges];
    const int n = ConfigureBlockRanges(ranges, count, jobs);
    std::vector<Range> result;
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(ranges[i].rangesTotal, static_cast<uint64_t>(n));
        result.push_back(Range{ranges[i].startIndex, ranges[i].rangeSize});
    }
    return result;
}
} // namespace

TEST(BlockRangeTests, ConfigureSplitsIntoEqualRangesWithTheRestLast)
{
    const std::vector<Range> ranges = Configure(10, 4);
    ASSERT_EQ(ranges.size(), 4u);
    // 10 items for 4 jobs round up to 3 per range: starts 0, 3, 6 and 9, with 1 item left for the
    // last.
    const Range expected[] = {{0, 3}, {3, 3}, {6, 3}, {9, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].start, expected[i].start);
        EXPECT_EQ(ranges[i].size, expected[i].size);
    }
    // No items give no ranges, while a job count of 0 still gives one range for the 5 items.
    EXPECT_TRUE(Configure(0, 4).empty());
    EXPECT_EQ(Configure(5, 0).size(), 1u);
}

TEST(BlockRangeTests, MinimumIndicesFollowTheWorkerCount)
{
    struct Case
    {
        uint32_t workers;
        int expectedRanges;
        uint64_t expectedSize;
        uint64_t expectedLast;
    };
    // With 7 workers, 1000 items in 16 ranges round up to 63 each; 15 of them take 945 and leave
    // 55. With 3 workers, 8 ranges of 125 fit exactly.
    const Case cases[] = {{0, 1, 1000, 1000}, {3, 8, 125, 125}, {7, 16, 63, 55}};
    for (const Case& c : cases)
    {
        BlockRange ranges[kMaxBlockRanges];
        const int n = ConfigureBlockRangesWithMinIndices(ranges, 1000, 8, c.workers);
        ASSERT_EQ(n, c.expectedRanges) << c.workers << " workers";
        EXPECT_EQ(ranges[0].rangeSize, c.expectedSize);
        EXPECT_EQ(ranges[n - 1].rangeSize, c.expectedLast);
    }

    InitializeJobSystem(3);
    BlockRange ranges[kMaxBlockRanges];
    // Without a worker argument the count comes from the running job system, so 3 workers give the
    // 8 ranges of the second case above.
    EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 1000, 8), 8);
    CleanupJobSystem();
}

TEST(BlockRangeTests, BuilderFillsBlocksAcrossOwners)
{
    BlockRangeBuilder builder(10);
    dynamic_array<BlockRangeBuilder::Range> ranges;
    dynamic_array<int32_t> owners;

    // Both calls append to the same two arrays, and the builder remembers how full its last block
    // is. The owner number is the order of the calls.
    const BlockRangeBuilder::Added first = builder.AddItems(7, ranges, owners);
    const BlockRangeBuilder::Added second = builder.AddItems(15, ranges, owners);

    EXPECT_EQ(first.firstRange, 0);
    EXPECT_EQ(first.rangeCount, 1);
    EXPECT_EQ(second.firstRange, 1);
    EXPECT_EQ(second.rangeCount, 3);
    // Owner 1 fills the 3 free items of block 0, all of block 1, 2 of block 2.
    const int32_t expected[][2] = {{0, 7}, {0, 3}, {3, 10}, {13, 2}};
    ASSERT_EQ(ranges.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].offset, expected[i][0]);
        EXPECT_EQ(ranges[i].size, expected[i][1]);
    }
    EXPECT_EQ(std::vector<int32_t>(owners.begin(), owners.end()), (std::vector<int32_t>{0, 1, 1, 1}));
    ASSERT_EQ(builder.GetBlocks().size(), 3u);
    // Block 0 is shared by both owners (7 + 3 items), so it has two ranges and block 1 starts at
    // range 2.
    EXPECT_EQ(builder.GetBlocks()[0].rangeCount, 2);
    EXPECT_EQ(builder.GetBlocks()[1].firstRange, 2);
    EXPECT_EQ(builder.GetBlocks()[2].rangeCount, 1);
}
