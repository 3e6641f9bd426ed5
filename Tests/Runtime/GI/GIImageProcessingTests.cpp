#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GI/GIImageProcessing.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

struct Image
{
    Image(const int32_t w, const int32_t h, const Pixel fill = {0, 0, 0, 0})
        : width(w), height(h), bytes(size_t(w) * h * 4)
    {
        for (int32_t i = 0; i < w * h; ++i)
            Set(i % w, i / w, fill);
    }
    void Set(const int32_t x, const int32_t y, const Pixel& p)
    {
        std::copy(p.begin(), p.end(), bytes.begin() + (y * width + x) * 4);
    }
    Pixel At(const int32_t x, const int32_t y) const
    {
        const uint8_t* const p = &bytes[size_t(y * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int32_t Covered() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < width * height; ++i)
            count += bytes[size_t(i) * 4 + 3] != 0;
        return count;
    }

    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
};

// Runs `passes` dilations over the image; answers the final buffer's image.
Image Dilated(const Image& image, const int passes, const int32_t* clusters = nullptr,
              const Pixel scratchFill = {0, 0, 0, 0})
{
    Image a = image;
    Image b(image.width, image.height, scratchFill);
    uint8_t* source = a.bytes.data();
    uint8_t* destination = b.bytes.data();
    for (int i = 0; i < passes; ++i)
        DilateGIImage(source, destination, image.width, image.height, image.width, clusters);
    return source == a.bytes.data() ? a : b;
}
} // namespace

// One covered texel in the middle of 9 x 9: pass k covers the square of
// radius k around it.
TEST(GIImageProcessingTest, EachDilationGrowsCoverageByOneTexel)
{
    Image image(9, 9);
    image.Set(4, 4, {200, 100, 50, 255});
    for (int passes = 1; passes <= 4; ++passes)
    {
        const Image dilated = Dilated(image, passes);
        EXPECT_EQ(dilated.Covered(), (2 * passes + 1) * (2 * passes + 1)) << passes;
        EXPECT_EQ(dilated.At(4 - passes, 4 + passes), (Pixel{200, 100, 50, 255})) << passes;
    }
    // Nothing covered nearby: the destination keeps what it held.
    const Image untouched = Dilated(image, 1, nullptr, {9, 8, 7, 0});
    EXPECT_EQ(untouched.At(0, 0), (Pixel{9, 8, 7, 0}));
}

// Colours weighted by alpha over the covered neighbours, alpha their mean;
// with a cluster map only the texel's own cluster counts.
TEST(GIImageProcessingTest, DilationAveragesTheCoveredNeighboursOfItsCluster)
{
    Image image(3, 1);
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(2, 0, {0, 0, 255, 128});
    EXPECT_EQ(Dilated(image, 1).At(1, 0), (Pixel{169, 0, 85, 191}));

    const int32_t clusters[] = {1, 2, 2};
    EXPECT_EQ(Dilated(image, 1, clusters).At(1, 0), (Pixel{0, 0, 255, 128}));
}

// 8 x 4 halved twice: 2 x 1, each pixel the truncated average of a 4 x 4
// block taken in two steps.
TEST(GIImageProcessingTest, DownsamplingHalvesTheSizesInPlace)
{
    Image image(8, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            image.Set(x, y, {uint8_t(x * 30 + y), uint8_t(y * 60), uint8_t(x * 7 + y * 3), 255});
    int32_t width = 8, height = 4;
    DownsampleGIImage(image.bytes.data(), width, height, width);
    DownsampleGIImage(image.bytes.data(), width, height, width);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 1);
    const Pixel expected[2] = {{46, 90, 15, 255}, {166, 90, 43, 255}};
    for (int32_t x = 0; x < 2; ++x)
    {
        const uint8_t* const p = &image.bytes[size_t(x) * 4];
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), expected[x]) << x;
    }

    uint8_t argb[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ConvertARGBToRGBA(argb, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(argb, argb + 8), (std::vector<uint8_t>{2, 3, 4, 1, 6, 7, 8, 5}));
}
