/*
 * Runs the registered benchmarks through a RatioReporter and then prints how pairs of them
 * compare. The ratios come after the run because the reporter is what receives the results. Each
 * pair is picked by benchmark name, so the strings here are tied to the functions in the other
 * benchmark sources.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Support/RatioReporter.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Names are plain strings that the compiler does not check: renaming a benchmark function
    // means changing its string here too.
    reporter.PrintRatio("Instance-ID lookup (locked map vs std::unordered_map)", "BM_InstanceIDToPointerLocked",
                        "BM_StdUnorderedMapFind");
    reporter.PrintRatio("Update pass over 10,000 behaviours (BehaviourManager vs std::vector loop)",
                        "BM_BehaviourManagerUpdate", "BM_VectorVirtualUpdate");
    reporter.PrintRatio("World positions of 10,000 nodes after 100 moves (cached matrices vs naive from the root)",
                        "BM_WorldPositionsCachedMatrices", "BM_WorldPositionsNaiveFromRoot");
    reporter.PrintRatio("World positions of 10,000 nodes after 100 moves (parent walk vs naive from the root)",
                        "BM_WorldPositionsParentWalk", "BM_WorldPositionsNaiveFromRoot");
    reporter.PrintRatio("Copying a 100-game-object hierarchy (Instantiate vs building it directly)",
                        "BM_Instantiate100GameObjects", "BM_Build100GameObjectsDirectly");
    reporter.PrintRatio("Unloading 100,000 unused objects, main-thread time (UnloadUnusedAssets vs DestroyObjectNow "
                        "one by one)",
                        "BM_UnloadUnusedAssets100k", "BM_DestroyObjectNow100k");
    // Has the same second benchmark as the ratio above, so the two figures can be compared
    // directly.
    reporter.PrintRatio("Unloading 100,000 unused objects, the floor (list, mark, unregister and queue only, vs "
                        "DestroyObjectNow one by one)",
                        "BM_UnloadBareLoop100k", "BM_DestroyObjectNow100k");
    // The key must be spelled as in the state.counters entries of the two benchmarks.
    const double instantiated = reporter.Counter("BM_Instantiate100GameObjects", "objects/s");
    const double built = reporter.Counter("BM_Build100GameObjectsDirectly", "objects/s");
    // Prints only when both rates are positive; a command-line filter can leave either benchmark
    // out of the run.
    if (instantiated > 0.0 && built > 0.0)
        std::printf("Instantiate: %.0f game objects/s; direct build: %.0f game objects/s\n", instantiated, built);
    benchmark::Shutdown();
    return 0;
}
