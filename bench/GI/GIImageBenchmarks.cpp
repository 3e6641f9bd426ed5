/*
 * Times the engine's dilation and downsampling of a GI image against plain loops doing the same
 * kind of work. Both sides start from the same generated pixels and restore two working buffers at
 * the start of every iteration, because the passes overwrite them. The restoring copies are
 * therefore part of both timings. Pass count, halving count and image size are shared constants,
 * so the two sides stay comparable when one is changed.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/GI/GIImageProcessing.h"

namespace
{
constexpr int32_t kSize = 512;
constexpr int kDilations = 8;
constexpr int kHalvings = 2;

// A 512 x 512 meta-pass read-back with 30% of its texels covered, in
// scattered runs as chart islands leave them.
std::vector<uint8_t> CoveredImage()
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    // A xorshift generator: the state must not be zero, or it would stay zero. The fixed start
    // gives both benchmarks the same image.
    uint32_t seed = 2463534242u;
    for (int32_t i = 0; i < kSize * kSize; ++i)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        if (seed % 100 < 30)
        {
            uint8_t* const p = &pixels[size_t(i) * 4];
            p[0] = uint8_t(seed >> 8);
            p[1] = uint8_t(seed >> 16);
            p[2] = uint8_t(seed >> 24);
            // Alpha lands in 128 to 255, never 0, since zero alpha is what marks a texel as
            // uncovered.
            p[3] = uint8_t(128 + (seed & 127));
        }
    }
    return pixels;
}

void BM_GIDilateAndDownsample(benchmark::State& state)
{
    const std::vector<uint8_t> input = CoveredImage();
    std::vector<uint8_t> a(input.size()), b(input.size());
    for (auto _ : state)
    {
        std::memcpy(a.data(), input.data(), input.size());
        std::memcpy(b.data(), input.data(), input.size());
        uint8_t* source = a.data();
        uint8_t* destination = b.data();
        for (int i = 0; i < kDilations; ++i)
            DilateGIImage(source, destination, kSize, kSize, kSize, nullptr);
        int32_t width = kSize, height = kSize;
        for (int i = 0; i < kHalvings; ++i)
            DownsampleGIImage(source, width, height, width);
        benchmark::DoNotOptimize(source[0]);
    }
}
BENCHMARK(BM_GIDilateAndDownsample)->Unit(benchmark::kMillisecond);

// Peer: a plain loop giving each uncovered pixel the mean of the covered
// pixels of its 3 x 3 block, then the same 2 x 2 halvings.
void BM_PlainBlockAverage(benchmark::State& state)
{
    const std::vector<uint8_t> input = CoveredImage();
    std::vector<uint8_t> a(input.size()), b(input.size());
    for (auto _ : state)
    {
        std::memcpy(a.data(), input.data(), input.size());
        // An uncovered pixel with no covered neighbour is not written below, so the destination
        // must already hold its zeros and not the last iteration's results.
        std::memcpy(b.data(), input.data(), input.size());
        uint8_t* source = a.data();
        uint8_t* destination = b.data();
        for (int pass = 0; pass < kDilations; ++pass)
        {
            for (int32_t y = 0; y < kSize; ++y)
            {
                for (int32_t x = 0; x < kSize; ++x)
                {
                    uint8_t* const out = destination + (size_t(y) * kSize + x) * 4;
                    const uint8_t* const in = source + (size_t(y) * kSize + x) * 4;
                    if (in[3] != 0)
                    {
                        std::memcpy(out, in, 4);
                        continue;
                    }
                    // The mean takes in alpha, so a filled pixel has nonzero alpha and counts as
                    // covered in the next pass: coverage grows by one pixel a pass. Two covered
                    // neighbours with red 100 and 51 give 151 / 2 = 75.
                    uint32_t sum[4] = {0, 0, 0, 0};
                    uint32_t count = 0;
                    for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                        for (int32_t nx = x - 1; nx <= x + 1; ++nx)
                        {
                            if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize)
                                continue;
                            const uint8_t* const n = source + (size_t(ny) * kSize + nx) * 4;
                            if (n[3] == 0)
                                continue;
                            ++count;
                            for (int c = 0; c < 4; ++c)
                                sum[c] += n[c];
                        }
                    if (count != 0)
                        for (int c = 0; c < 4; ++c)
                            out[c] = uint8_t(sum[c] / count);
                }
            }
            // The newest image is now behind source, for the next pass and for the halvings.
            std::swap(source, destination);
        }
        int32_t size = kSize;
        for (int i = 0; i < kHalvings; ++i)
        {
            // Halving works in place, 512 to 256 to 128. Each output pixel lands at or before the
            // first pixel it is read from, so no unread input is lost: at size 512, output (0, 1)
            // goes to index 256 and reads from 1024 on.
            const int32_t half = size / 2;
            for (int32_t y = 0; y < half; ++y)
                for (int32_t x = 0; x < half; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        const uint8_t* const p = source + (size_t(2 * y) * size + 2 * x) * 4 + c;
                        const size_t row = size_t(size) * 4;
                        source[(size_t(y) * half + x) * 4 + c] = uint8_t((p[0] + p[4] + p[row] + p[row + 4]) >> 2);
                    }
            size = half;
        }
        benchmark::DoNotOptimize(source[0]);
    }
}
BENCHMARK(BM_PlainBlockAverage)->Unit(benchmark::kMillisecond);
} // namespace
