#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Instance-ID lookup (locked map vs std::unordered_map)", "BM_InstanceIDToPointerLocked",
                        "BM_StdUnorderedMapFind");
    reporter.PrintRatio("Update pass over 10,000 behaviours (BehaviourManager vs std::vector loop)",
                        "BM_BehaviourManagerUpdate", "BM_VectorVirtualUpdate");
    benchmark::Shutdown();
    return 0;
}
