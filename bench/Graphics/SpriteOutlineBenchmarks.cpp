/*
 * Times two tracers over one synthetic 512 x 512 alpha mask and prints their ratio. The mask is
 * built once into a shared static pixel array, so both benchmarks trace the same shapes and its
 * construction stays outside both timed loops. One loop runs the engine's generator directly on
 * the pixels; the other first packs the alpha into potrace's bit rows. Each publishes its outline
 * count as a counter, so a difference in the work done shows beside the times.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <potracelib.h>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kMaskSide = 512;

// A sprite-like alpha mask: a large disc with three round holes and a ring of
// twelve small blobs around it.
bool OutlineMaskSolid(const int x, const int y)
{
    // Compares squared distances, so no root is needed and a pixel exactly on the circle counts as
    // inside.
    auto inside = [](const int px, const int py, const int cx, const int cy, const int r)
    { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; };
    // The three holes lie wholly within the disc and do not touch each other. The blobs' centres
    // are about 216 from the middle, so their inner edge at about 202 clears the disc's 170. That
    // makes 13 outer boundaries and 3 hole boundaries.
    if (inside(x, y, 256, 256, 170))
        return !(inside(x, y, 200, 210, 30) || inside(x, y, 310, 220, 25) || inside(x, y, 256, 320, 40));
    static const int kBlobs[12][2] = {{256, 40},  {364, 69},  {443, 148}, {472, 256}, {443, 364}, {364, 443},
                                      {256, 472}, {148, 443}, {69, 364},  {40, 256},  {69, 148},  {148, 69}};
    for (const auto& blob : kBlobs)
    {
        if (inside(x, y, blob[0], blob[1], 14))
            return true;
    }
    return false;
}

const std::vector<ColorRGBA32>& OutlineMaskPixels()
{
    static const std::vector<ColorRGBA32> pixels = []
    {
        std::vector<ColorRGBA32> result(size_t(kMaskSide) * kMaskSide);
        for (int y = 0; y < kMaskSide; ++y)
        {
            for (int x = 0; x < kMaskSide; ++x)
                result[size_t(y) * kMaskSide + size_t(x)] =
                    ColorRGBA32(255, 255, 255, OutlineMaskSolid(x, y) ? 255 : 0);
        }
        return result;
    }();
    return pixels;
}

// The outline generation the sprite code runs: holes on, extrude 1, edge
// collapse at a requested detail of 0.25, points moved out by one pixel.
void BM_SpriteOutlineGenerate(benchmark::State& state)
{
    const std::vector<ColorRGBA32>& pixels = OutlineMaskPixels();
    SpriteOutlineGenerator generator;
    for (auto _ : state)
    {
        generator.Generate(pixels.data(), kMaskSide, kMaskSide, 0, true, 1, 1, 0.75f, 1.0f);
        benchmark::DoNotOptimize(generator.GetOutlineCount());
    }
    state.counters["outlines"] = double(generator.GetOutlineCount());
}
BENCHMARK(BM_SpriteOutlineGenerate)->Unit(benchmark::kMicrosecond);

// potrace on the same mask (default parameters), including the packing of
// the alpha into its bitmap, as the engine includes reading the pixels.
void BM_PotraceTrace(benchmark::State& state)
{
    const std::vector<ColorRGBA32>& pixels = OutlineMaskPixels();
    constexpr int kWordBits = int(sizeof(potrace_word) * 8);
    // Rounds up to whole words: with 64-bit words, (512 + 63) / 64 = 8 words per row.
    const int wordsPerRow = (kMaskSide + kWordBits - 1) / kWordBits;
    std::vector<potrace_word> words(size_t(wordsPerRow) * kMaskSide);
    potrace_bitmap_t bitmap;
    bitmap.w = kMaskSide;
    bitmap.h = kMaskSide;
    // potrace counts the row stride in words, not bytes.
    bitmap.dy = wordsPerRow;
    bitmap.map = words.data();
    potrace_param_t* const param = potrace_param_default();
    int paths = 0;
    for (auto _ : state)
    {
        // The packing below only sets bits, so bits left from the previous iteration must be
        // cleared first.
        std::fill(words.begin(), words.end(), potrace_word(0));
        for (int y = 0; y < kMaskSide; ++y)
        {
            // potrace's rows run bottom-up; the outlines are the same shapes.
            potrace_word* row = words.data() + size_t(y) * size_t(wordsPerRow);
            const ColorRGBA32* source = pixels.data() + size_t(y) * kMaskSide;
            for (int x = 0; x < kMaskSide; ++x)
            {
                // The leftmost pixel is the highest bit of a word: with 64-bit words, x = 65 goes
                // to word 1, bit 62.
                if (source[x].a > 0)
                    row[x / kWordBits] |= potrace_word(1) << (kWordBits - 1 - x % kWordBits);
            }
        }
        potrace_state_t* const traced = potrace_trace(param, &bitmap);
        paths = 0;
        if (traced != nullptr && traced->status == POTRACE_STATUS_OK)
        {
            // potrace lists each hole as a path of its own, so holes are counted like outer
            // outlines.
            for (const potrace_path_t* path = traced->plist; path != nullptr; path = path->next)
                ++paths;
        }
        potrace_state_free(traced);
        benchmark::DoNotOptimize(paths);
    }
    potrace_param_free(param);
    state.counters["outlines"] = double(paths);
}
BENCHMARK(BM_PotraceTrace)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Outlining a 512 x 512 alpha mask (sprite outline generator vs potrace_trace)",
                        "BM_SpriteOutlineGenerate", "BM_PotraceTrace");
    return 0;
}
