/*
 * Compares the job-based sort with std::sort over several entry types, sizes and worker counts. A
 * caller passes an array, a context and a fence; the sort builds its comparator from the context
 * and may spread the work over jobs, so in general the result is ready only once the fence is
 * synced. Inputs of fewer than 64 entries use no sorting job and are in order when the call
 * returns. Whatever the context points at must stay alive until the sort is finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/JobSort.h"

namespace
{

// Five entry types and orders, as the render loops instantiate the sort five
// times: plain keys, multi-word keys, descending floats, keys looked up
// through the context, and a wide record.

struct IntAscending
{
    explicit IntAscending(const JobSortContext&) {}
    bool operator()(const int32_t a, const int32_t b) const { return a < b; }
};

struct PassEntry
{
    uint32_t pass;
    uint32_t index;
    uint32_t flags;
};

// Flags go first and descending, then pass and index ascending. Key 10 makes pass 0 and flags 1,
// key 3 makes pass 3 and flags 0, so key 10 sorts ahead. The test stores the key itself as the
// index, so no two entries tie.
struct PassEntryOrder
{
    explicit PassEntryOrder(const JobSortContext&) {}
    bool operator()(const PassEntry& a, const PassEntry& b) const
    {
        if (a.flags != b.flags)
            return a.flags > b.flags;
        if (a.pass != b.pass)
            return a.pass < b.pass;
        return a.index < b.index;
    }
};

struct FloatDescending
{
    explicit FloatDescending(const JobSortContext&) {}
    bool operator()(const float a, const float b) const { return a > b; }
};

// Entries are indices into a table of distances that the context points at.
struct IndexByDistance
{
    explicit IndexByDistance(const JobSortContext& context) : distances(static_cast<const double*>(context.first)) {}
    bool operator()(const uint32_t a, const uint32_t b) const { return distances[a] < distances[b]; }
    const double* distances;
};

// Only the key is compared, so the payload shows whether whole records are moved along with their
// keys.
struct WideRecord
{
    uint64_t key;
    uint64_t payload[3];
};

struct WideRecordOrder
{
    explicit WideRecordOrder(const JobSortContext&) {}
    bool operator()(const WideRecord& a, const WideRecord& b) const { return a.key < b.key; }
};

// Sorts on the job system and waits for the final job.
template <class Entry, class Compare>
void SortAndWait(std::vector<Entry>& entries, const JobSortContext context = JobSortContext{nullptr, nullptr})
{
    JobFence fence;
    StartJobSort<Entry, Compare>(entries.data(), static_cast<uint32_t>(entries.size()), context, fence);
    // The jobs work directly on the caller's vector, so it must not be resized or freed before
    // this returns.
    SyncJobFence(fence);
}

template <class Entry, class Compare>
void ExpectSameAsStandardSort(std::vector<Entry> entries, const JobSortContext context, const char* name)
{
    std::vector<Entry> expected = entries;
    std::sort(expected.begin(), expected.end(), Compare(context));
    SortAndWait<Entry, Compare>(entries, context);
    ASSERT_EQ(entries.size(), expected.size());
    // An empty vector may have a null data pointer, which memcmp must not be given even for a
    // length of zero.
    if (entries.empty())
        return;
    // Bytes are compared rather than values; this works since the keys are unique and the entry
    // types have no padding.
    EXPECT_EQ(std::memcmp(entries.data(), expected.data(), sizeof(Entry) * entries.size()), 0)
        << name << ", " << entries.size() << " entries";
}

class JobSortTests : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { InitializeJobSystem(GetParam()); }
    void TearDown() override { CleanupJobSystem(); }
};

TEST_P(JobSortTests, EveryOrderEqualsTheStandardSortForUniqueKeys)
{
    std::mt19937 random(1234);
    // The sizes sit on both sides of points where the number of jobs changes, such as 63 and 64 or
    // 127 and 128, plus the trivial sizes and a large one.
    for (const uint32_t count : {0u, 1u, 2u, 31u, 32u, 63u, 64u, 65u, 127u, 128u, 513u, 10000u})
    {
        // Unique keys: a shuffled range, so that the unstable sort has one answer.
        std::vector<uint32_t> keys(count);
        for (uint32_t i = 0; i < count; ++i)
            keys[i] = i * 7 + 3;
        std::shuffle(keys.begin(), keys.end(), random);

        std::vector<int32_t> ints(keys.begin(), keys.end());
        std::vector<PassEntry> passes;
        std::vector<float> floats;
        std::vector<uint32_t> indices;
        std::vector<double> distances;
        std::vector<WideRecord> records;
        for (uint32_t i = 0; i < count; ++i)
        {
            passes.push_back(PassEntry{keys[i] % 5, keys[i], keys[i] % 3});
            floats.push_back(static_cast<float>(keys[i]) * 0.5f - 100.0f);
            indices.push_back(i);
            distances.push_back(static_cast<double>(keys[i]));
            records.push_back(WideRecord{keys[i], {i, i, i}});
        }
        const JobSortContext none{nullptr, nullptr};
        ExpectSameAsStandardSort<int32_t, IntAscending>(ints, none, "ints");
        ExpectSameAsStandardSort<PassEntry, PassEntryOrder>(passes, none, "pass entries");
        ExpectSameAsStandardSort<float, FloatDescending>(floats, none, "floats");
        // The table of distances stays as it is; only the indices are reordered. The table is
        // complete by now, so its address no longer moves.
        ExpectSameAsStandardSort<uint32_t, IndexByDistance>(indices, JobSortContext{distances.data(), nullptr},
                                                            "indices");
        ExpectSameAsStandardSort<WideRecord, WideRecordOrder>(records, none, "records");
    }
}

TEST_P(JobSortTests, EqualEntriesTerminateAndStaySorted)
{
    std::vector<int32_t> equal(100000, 42);
    SortAndWait<int32_t, IntAscending>(equal);
    EXPECT_TRUE(std::all_of(equal.begin(), equal.end(), [](const int32_t value) { return value == 42; }));

    // Few distinct values in many copies, and a descending run: the partition
    // and the heap-sort fallback keep both bounded.
    std::vector<int32_t> fewValues(50000);
    for (size_t i = 0; i < fewValues.size(); ++i)
        fewValues[i] = static_cast<int32_t>((i * 2654435761u) % 3);
    std::vector<int32_t> descending(50000);
    for (size_t i = 0; i < descending.size(); ++i)
        descending[i] = static_cast<int32_t>(descending.size() - i);
    for (std::vector<int32_t>* entries : {&fewValues, &descending})
    {
        SortAndWait<int32_t, IntAscending>(*entries);
        EXPECT_TRUE(std::is_sorted(entries->begin(), entries->end()));
    }
}

// Runs each case with a job system of no workers and of four, so the sort must not depend on a
// worker being there to pick up its jobs.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSortTests, testing::Values(0, 4),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::to_string(info.param) + "Workers"; });

TEST(JobSortJobCountTests, FewerThanSixtyFourEntriesUseNoJobAndTheCountGrowsPerDoubling)
{
    struct Case
    {
        uint32_t count;
        int jobs;
    };
    // 64 entries give the first job and each doubling adds one: 128 gives 2, 256 gives 3, 512
    // gives 4. There it stops, and the largest 32-bit count still gives 4, so the calculation must
    // not overflow.
    const Case cases[] = {{0, 0},   {1, 0},   {63, 0},  {64, 1},  {127, 1},    {128, 2},
                          {255, 2}, {256, 3}, {511, 3}, {512, 4}, {100000, 4}, {0xFFFFFFFFu, 4}};
    for (const Case& test : cases)
        EXPECT_EQ(CalculateJobSortMaxJobs(test.count), test.jobs) << test.count;
}

// Notes whether any comparison ran away from the thread that started the sort.
struct ThreadNotingOrder
{
    explicit ThreadNotingOrder(const JobSortContext& context)
        : caller(static_cast<const std::thread::id*>(context.first)),
          elsewhere(static_cast<std::atomic<bool>*>(const_cast<void*>(context.second)))
    {
    }
    bool operator()(const int32_t a, const int32_t b) const
    {
        // Comparisons could run on several threads at once, hence the atomic; relaxed order is
        // enough for a flag that is only ever set here and is read after the fence is synced.
        if (std::this_thread::get_id() != *caller)
            elsewhere->store(true, std::memory_order_relaxed);
        return a < b;
    }
    const std::thread::id* caller;
    std::atomic<bool>* elsewhere;
};

TEST(JobSortJobCountTests, SixtyThreeEntriesNeverLeaveTheCallingThread)
{
    InitializeJobSystem(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    std::vector<int32_t> entries(63);
    // 37 and 63 share no factor, so this is a permutation of 0 to 62, starting 0, 37, 11, 48.
    for (int32_t i = 0; i < 63; ++i)
        entries[static_cast<size_t>(i)] = (i * 37) % 63;

    JobFence fence;
    StartJobSort<int32_t, ThreadNotingOrder>(entries.data(), 63, JobSortContext{&caller, &elsewhere}, fence);
    // Every comparison is done before the call returns: the final job only frees.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    SyncJobFence(fence);
    EXPECT_FALSE(elsewhere.load());
    CleanupJobSystem();
}

TEST(JobSortJobCountTests, WithoutAJobQueueTheSortFinishesOnTheCallingThread)
{
    std::vector<int32_t> entries = {5, 3, 9, 1};
    JobFence fence;
    StartJobSort<int32_t, IntAscending>(entries.data(), 4, JobSortContext{nullptr, nullptr}, fence);
    // This test starts no job system, so no job was queued and there is nothing to sync.
    EXPECT_FALSE(fence.HasGroup());
    EXPECT_EQ(entries, (std::vector<int32_t>{1, 3, 5, 9}));
}

} // namespace
