/*
 * Starts two ASTC decodes together and checks that the shared one-time setup ran once and that
 * both results are right.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CompressedTestBlocks.h"
#include "Platform/AstcKit/AstcKit.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

// The count covers the whole process, so an earlier ASTC decode would break the starting value of
// 0. Each thread waits until both have arrived, which makes their first decodes overlap, and
// writes to its own outputs.
TEST(AstcDecodeThreadTests, TwoFirstDecodesSetTheKitUpOnce)
{
    ASSERT_EQ(AstcKitInitializationCount(), 0) << "this executable decodes ASTC nowhere else";

    std::vector<uint8_t> source;
    AppendAstcConstantBlock(source, 0xFFFF, 0, 0xFFFF, 0xFFFF);

    std::atomic<int> ready{0};
    bool decoded[2] = {};
    uint8_t pixels[2][6 * 6 * 4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                ready.fetch_add(1);
                while (ready.load() < 2)
                {
                }
                decoded[i] =
                    DecompressImage(TextureFormat::ASTC_RGBA_6x6, 6, 6, source.data(), source.size(), 6, 6, pixels[i]);
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(AstcKitInitializationCount(), 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(decoded[i]);
        // Texel 35 is the last of the 6 x 6 block.
        EXPECT_EQ(pixels[i][35 * 4 + 0], 255);
        EXPECT_EQ(pixels[i][35 * 4 + 1], 0);
    }
}
