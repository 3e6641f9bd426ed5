/*
 * Checks the golden-image helpers against a small generated picture, a temporary file and the
 * committed fixture golden-helper-3x2.png. The picture has to equal the fixture, so changing the
 * generator means changing the PNG too. The comparison test alters one picture step by step, and
 * each check builds on the changes before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Tests/Support/GoldenImage.h"

namespace
{
// 3 x 2, bottom row first: a picture whose rows differ, so that a flip shows.
GoldenImage MakeGoldenHelperPicture()
{
    GoldenImage image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t* p = image.Pixel(x, y);
            // Pixel (2, 1) is (200, 200, 7, 135) and pixel (1, 0) is (100, 0, 7, 195); the small
            // edits made in the comparison test stay clear of 0 and 255.
            p[0] = static_cast<uint8_t>(x * 100);
            p[1] = static_cast<uint8_t>(y * 200);
            p[2] = 7;
            p[3] = static_cast<uint8_t>(255 - x * 60);
        }
    return image;
}
} // namespace

TEST(GoldenImage, PngRoundTripKeepsBottomRowFirstAndTheFileHoldsTheTopRowFirst)
{
    const GoldenImage picture = MakeGoldenHelperPicture();
    const std::string path = (std::filesystem::temp_directory_path() / "deroz-golden-roundtrip.png").string();
    ASSERT_TRUE(WriteGoldenPng(path, picture));
    GoldenImage read;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(path, read, error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    // Equal bytes prove only that the two flips cancel out. The file's own row order is checked
    // below with a PNG that this code did not write.
    EXPECT_EQ(read.rgba, picture.rgba);

    // The committed fixture was drawn top row green = 200: its first stored
    // row (the bottom) has green 0.
    ASSERT_TRUE(ReadGoldenPng(GoldenImageDirectory() + "/golden-helper-3x2.png", read, error)) << error;
    EXPECT_EQ(read.Pixel(0, 0)[1], 0);
    EXPECT_EQ(read.Pixel(0, 1)[1], 200);
    std::remove(path.c_str());

    // The file was just deleted, so the same path now serves as the missing-file case.
    EXPECT_FALSE(ReadGoldenPng(path, read, error));
    EXPECT_NE(error.find(path), std::string::npos);
}

TEST(GoldenImage, ComparisonAllowsOneStepAndReportsLargerDifferencesWithPictures)
{
    GoldenImage picture = MakeGoldenHelperPicture();
    EXPECT_TRUE(MatchesGoldenImage("golden-helper-3x2", picture));
    // Rewriting goldens would overwrite the fixture with the altered pictures.
    if (std::getenv("DEROZ_UPDATE_GOLDENS") != nullptr)
        GTEST_SKIP() << "goldens are being rewritten";
    // Blue goes from 7 to 8, within the default tolerance of 1.
    picture.Pixel(2, 1)[2] += 1;
    EXPECT_TRUE(MatchesGoldenImage("golden-helper-3x2", picture));

    // Alpha goes from 195 to 193, two steps. The earlier blue change is still there but tolerated,
    // hence exactly one differing pixel in the message.
    picture.Pixel(1, 0)[3] -= 2;
    const std::string actualPath = GoldenFailureDirectory() + "/golden-helper-3x2.actual.png";
    const std::string differencePath = GoldenFailureDirectory() + "/golden-helper-3x2.diff.png";
    // Pictures left by an earlier run would satisfy the checks below even if nothing were written.
    std::filesystem::remove(actualPath);
    std::filesystem::remove(differencePath);
    const ::testing::AssertionResult result = MatchesGoldenImage("golden-helper-3x2", picture);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixel(s) differ"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("(1, 0)"), std::string::npos) << result.message();
    GoldenImage written;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(actualPath, written, error)) << error;
    EXPECT_EQ(written.rgba, picture.rgba);
    EXPECT_TRUE(std::filesystem::exists(differencePath));

    // This failure reuses the name and replaces the pictures, so it must follow the check of the
    // written file.
    EXPECT_FALSE(MatchesGoldenImage("golden-helper-3x2", GoldenImage(3, 3)));
    EXPECT_FALSE(MatchesGoldenImage("no-such-golden", picture));
}
