// 100,000 GI keys added to a lazily sorted hash set, sorted and hashed,
// against inserting them into a std::set; prints the engine/peer ratios of
// this program's benchmarks.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <random>
#include <set>
#include <vector>

#include "Runtime/GI/SortedHashContainers.h"

namespace
{
constexpr size_t kKeyCount = 100000;

// Built on the first call and kept, so both benchmarks use one list. They fetch it ahead of their
// timed loops, which keeps key generation out of the results; the fixed seed repeats the keys from
// run to run.
const std::vector<Hash128>& Keys()
{
    static const std::vector<Hash128> keys = []
    {
        std::vector<Hash128> values;
        values.reserve(kKeyCount);
        std::mt19937_64 random(7);
        for (size_t i = 0; i < kKeyCount; ++i)
            values.emplace_back(random(), random());
        return values;
    }();
    return keys;
}

void BM_SortedHashSetAddSortHash(benchmark::State& state)
{
    const std::vector<Hash128>& keys = Keys();
    for (auto _ : state)
    {
        SortedHashSet set;
        for (const Hash128& key : keys)
            set.Add(key);
        // Asking for the hash after the last Add brings the deferred sort into the timed
        // iteration.
        benchmark::DoNotOptimize(set.GetContentHash());
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_SortedHashSetAddSortHash)->Unit(benchmark::kMillisecond);

// Gives std::set the engine's key order as a type. Keys of which neither is less than the other
// count as duplicates and are stored once.
struct KeyOrder
{
    bool operator()(const Hash128& a, const Hash128& b) const { return GIKeyLess(a, b); }
};

void BM_StdSetInsert(benchmark::State& state)
{
    const std::vector<Hash128>& keys = Keys();
    for (auto _ : state)
    {
        std::set<Hash128, KeyOrder> set;
        for (const Hash128& key : keys)
            set.insert(key);
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_StdSetInsert)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter has to see the run before PrintRatio can look up results by benchmark name, so
    // the strings below must match the registered functions.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("100,000 GI keys (sorted hash set add, sort and hash vs std::set insert)",
                        "BM_SortedHashSetAddSortHash", "BM_StdSetInsert");
    // The label's pass counts and image size are written out by hand and must follow kDilations,
    // kHalvings and kSize.
    reporter.PrintRatio("GI meta pass, 8 dilations and 2 halvings of 512 x 512 (engine vs plain block average)",
                        "BM_GIDilateAndDownsample", "BM_PlainBlockAverage");
    benchmark::Shutdown();
    return 0;
}
