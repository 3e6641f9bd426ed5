#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Bilinear downscale 2048^2 to 1024^2 BGRA32 (engine vs pixman)", "BM_BlitDownscaleBilinear",
                        "BM_PixmanDownscaleBilinear");
    reporter.PrintRatio("ARGB32 to RGBA32 2048^2 (engine vs memcpy)", "BM_ConvertARGB32ToRGBA32", "BM_MemcpyImage");
    reporter.PrintRatio("Texture-ID lookups, 100,000 identifiers (device texture map vs std::unordered_map)",
                        "BM_DeviceTextureMapFind", "BM_UnorderedMapTextureFind");
    benchmark::Shutdown();
    return 0;
}
