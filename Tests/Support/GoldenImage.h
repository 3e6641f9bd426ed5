#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// An 8-bit RGBA picture for golden-image comparisons. Rows are stored bottom
// row first, as GL reads them back and as the engine stores images; the PNG
// files hold them top row first, so the pictures look right in a viewer.
struct GoldenImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes

    GoldenImage() = default;
    GoldenImage(const int w, const int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    uint8_t* Pixel(const int x, const int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* Pixel(const int x, const int y) const
    {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Any PNG (palette, grey, 16-bit...) is converted to 8-bit RGBA. False with
// the reason in error when the file is missing or not a readable PNG.
bool ReadGoldenPng(const std::string& path, GoldenImage& image, std::string& error);
bool WriteGoldenPng(const std::string& path, const GoldenImage& image);

// Folder of the golden files (Tests/Fixtures/Graphics in the source tree) and
// the build-tree folder that receives the pictures of failed comparisons.
std::string GoldenImageDirectory();
std::string GoldenFailureDirectory();

// Compares the picture with the golden file <name>.png channel by channel
// within the tolerance. On a mismatch it writes <name>.actual.png and
// <name>.diff.png (differences scaled up, opaque) into the failure folder and
// names them in the failure message. With DEROZ_UPDATE_GOLDENS=1 in the
// environment the golden file is rewritten from the picture instead, for
// review before it is committed.
::testing::AssertionResult MatchesGoldenImage(const std::string& name, const GoldenImage& actual, int tolerance = 1);
// The same with the golden file <name>.png in another folder of goldens.
::testing::AssertionResult MatchesGoldenImageIn(const std::string& directory, const std::string& name,
                                                const GoldenImage& actual, int tolerance = 1);
// The share of the picture's pixels in the rect (fractions of the picture
// from the bottom left) that lie within the tolerance of one of the colours
// in every channel (red, green, blue); 0 for an empty rect.
float ColourShare(const GoldenImage& image, float left, float bottom, float right, float top,
                  std::initializer_list<std::array<uint8_t, 3>> colours, int tolerance);
// Two pictures of the same size that agree channel by channel within the
// tolerance; the failure names how many pixels differ and the first.
::testing::AssertionResult ImagesAgree(const GoldenImage& expected, const GoldenImage& actual, int tolerance);
