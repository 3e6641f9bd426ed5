/*
 * Reads and writes golden PNG files and compares pictures with them. Both PNG functions pass
 * libpng a negative stride, which turns between the file's top-first rows and the bottom-first
 * rows in memory, so the comparison code never has to flip. CountImageMismatches makes the
 * decision for ImagesAgree and for the golden comparison alike; the latter also writes pictures
 * when it fails. The update switch is looked at before the golden is read, which lets a run create
 * a golden that does not exist yet.
 */
#include "Tests/Support/GoldenImage.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// The picture is decoded into a local image and moved out at the end, so a failed read leaves the
// caller's image as it was. Every error text starts with the path.
bool ReadGoldenPng(const std::string& path, GoldenImage& image, std::string& error)
{
    png_image png;
    // libpng's simplified API requires a zeroed structure with its version set before the first
    // call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = path + ": " + png.message;
        return false;
    }
    // The header has been read but no pixels yet; setting the format at this point makes libpng
    // convert whatever the file holds to four bytes per pixel.
    png.format = PNG_FORMAT_RGBA;
    // Golden pictures are small; anything large is not one of ours.
    if (png.width == 0 || png.height == 0 || png.width > 4096 || png.height > 4096)
    {
        error = path + ": unexpected size";
        // The read has begun and will not be finished, so libpng's state has to be released by
        // hand.
        png_image_free(&png);
        return false;
    }
    // The size check above must come first: it limits this allocation to 4096 x 4096 x 4 bytes (64
    // MiB) and keeps the stride within its 32-bit type.
    GoldenImage result(static_cast<int>(png.width), static_cast<int>(png.height));
    // A negative stride reads the file's top row into the last stored row.
    const png_int_32 stride = -static_cast<png_int_32>(png.width * 4);
    if (!png_image_finish_read(&png, nullptr, result.rgba.data(), stride, nullptr))
    {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image = std::move(result);
    return true;
}

bool WriteGoldenPng(const std::string& path, const GoldenImage& image)
{
    // libpng gets only a pointer and a stride, so the buffer must hold exactly width x height x 4
    // bytes. The signs are tested first because a negative size would turn huge in the cast. A
    // refused picture leaves the file untouched.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The same negative stride as in reading, -12 for a width of 3, so writing and then reading
    // gives back the same row order.
    const png_int_32 stride = -static_cast<png_int_32>(image.width * 4);
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), stride, nullptr) != 0;
    png_image_free(&png);
    return written;
}

namespace
{
bool GoldenUpdateRequested()
{
    const char* value = std::getenv("DEROZ_UPDATE_GOLDENS");
    // Only the exact value "1" asks for a rewrite; "0" or an empty value does not.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Absolute differences per channel, scaled so that a difference of one step
// is visible; alpha is opaque so that the picture shows in any viewer.
GoldenImage MakeGoldenDifference(const GoldenImage& expected, const GoldenImage& actual)
{
    // Takes the actual picture's size; where the golden has no such pixel, the result is pure red.
    GoldenImage difference(actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y)
    {
        for (int x = 0; x < actual.width; ++x)
        {
            const uint8_t* a = actual.Pixel(x, y);
            uint8_t* d = difference.Pixel(x, y);
            if (x < expected.width && y < expected.height)
            {
                const uint8_t* e = expected.Pixel(x, y);
                // A difference of 1 shows as 16 and one of 2 as 32; from 16 steps on the result is
                // held at 255 so it can't wrap round to dark.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(std::min(255, std::abs(a[c] - e[c]) * 16));
                // Alpha can't be shown as alpha because the output is opaque, so a pixel that
                // differs in alpha alone becomes mid grey (128).
                if (a[3] != e[3])
                    d[0] = d[1] = d[2] = std::max<uint8_t>(d[0], 128);
            }
            else
            {
                d[0] = 255;
            }
            d[3] = 255;
        }
    }
    return difference;
}
} // namespace

namespace
{
// How many pixels differ by more than the tolerance (every pixel when the
// sizes differ) and a description of the first.
size_t CountImageMismatches(const GoldenImage& expected, const GoldenImage& actual, const int tolerance,
                            std::string& firstMismatch)
{
    // Has to be settled before the loop: Pixel does no bounds check, and the loop uses the same
    // coordinates in both pictures.
    if (expected.width != actual.width || expected.height != actual.height)
    {
        firstMismatch = "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
                        std::to_string(expected.width) + " x " + std::to_string(expected.height);
        return static_cast<size_t>(actual.width) * actual.height;
    }
    size_t mismatches = 0;
    for (int y = 0; y < actual.height; ++y)
    {
        for (int x = 0; x < actual.width; ++x)
        {
            const uint8_t* a = actual.Pixel(x, y);
            const uint8_t* e = expected.Pixel(x, y);
            bool same = true;
            // Alpha counts like the colours, and one channel out of range is enough. With a
            // tolerance of 1, 200 against 201 agrees and 200 against 202 does not.
            for (int c = 0; c < 4; ++c)
                same = same && std::abs(a[c] - e[c]) <= tolerance;
            if (same)
                continue;
            // The text is built for the first mismatch only. Rows are scanned from the bottom up
            // and each from the left, so "first" is the leftmost one in the lowest differing row.
            if (mismatches++ == 0)
            {
                char text[160];
                std::snprintf(text, sizeof(text),
                              "first at (%d, %d) from the bottom: expected (%d, %d, %d, %d), got (%d, %d, %d, %d)", x,
                              y, e[0], e[1], e[2], e[3], a[0], a[1], a[2], a[3]);
                firstMismatch = text;
            }
        }
    }
    return mismatches;
}
} // namespace

::testing::AssertionResult ImagesAgree(const GoldenImage& expected, const GoldenImage& actual, const int tolerance)
{
    // Neither reads the update switch nor writes pictures, so it suits two pictures made within
    // one test.
    std::string firstMismatch;
    const size_t mismatches = CountImageMismatches(expected, actual, tolerance, firstMismatch);
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " pixel(s) differ by more than " << tolerance << "; "
                                         << firstMismatch;
}

::testing::AssertionResult MatchesGoldenImage(const std::string& name, const GoldenImage& actual, const int tolerance)
{
    return MatchesGoldenImageIn(GoldenImageDirectory(), name, actual, tolerance);
}

::testing::AssertionResult MatchesGoldenImageIn(const std::string& directory, const std::string& name,
                                                const GoldenImage& actual, const int tolerance)
{
    const std::string goldenPath = directory + "/" + name + ".png";
    if (GoldenUpdateRequested())
    {
        // The golden is replaced without a comparison, so an update run passes whatever the
        // picture shows, as long as the file can be written.
        if (!WriteGoldenPng(goldenPath, actual))
            return ::testing::AssertionFailure() << "cannot write golden " << goldenPath;
        return ::testing::AssertionSuccess() << "rewrote golden " << goldenPath;
    }

    GoldenImage expected;
    std::string error;
    if (!ReadGoldenPng(goldenPath, expected, error))
        return ::testing::AssertionFailure()
               << "no golden image: " << error << " (run with DEROZ_UPDATE_GOLDENS=1 to write it)";

    std::string firstMismatch;
    const size_t mismatches = CountImageMismatches(expected, actual, tolerance, firstMismatch);
    if (mismatches == 0)
        return ::testing::AssertionSuccess();

    std::error_code ignored;
    // The error_code overload does not throw, so trouble with the failure folder can't hide the
    // mismatch report itself.
    std::filesystem::create_directories(GoldenFailureDirectory(), ignored);
    const std::string actualPath = GoldenFailureDirectory() + "/" + name + ".actual.png";
    const std::string differencePath = GoldenFailureDirectory() + "/" + name + ".diff.png";
    // File names depend on the name alone: a later failure under the same name, even from another
    // golden folder, replaces these pictures.
    WriteGoldenPng(actualPath, actual);
    WriteGoldenPng(differencePath, MakeGoldenDifference(expected, actual));
    return ::testing::AssertionFailure() << name << ": " << mismatches << " pixel(s) differ by more than " << tolerance
                                         << "; " << firstMismatch << "; wrote " << actualPath << " and "
                                         << differencePath;
}

float ColourShare(const GoldenImage& image, const float left, const float bottom, const float right, const float top,
                  const std::initializer_list<std::array<uint8_t, 3>> colours, const int tolerance)
{
    int pixels = 0;
    int matching = 0;
    // Edges are cut down to whole pixels and the far edge is left out: 0.25 to 0.75 of a 10-pixel
    // side covers pixels 2 to 6. Fractions must stay within 0 to 1, since Pixel does not check its
    // coordinates.
    for (int y = int(bottom * float(image.height)); y < int(top * float(image.height)); ++y)
    {
        for (int x = int(left * float(image.width)); x < int(right * float(image.width)); ++x)
        {
            const uint8_t* const pixel = image.Pixel(x, y);
            ++pixels;
            for (const std::array<uint8_t, 3>& colour : colours)
            {
                if (std::abs(pixel[0] - colour[0]) <= tolerance && std::abs(pixel[1] - colour[1]) <= tolerance &&
                    std::abs(pixel[2] - colour[2]) <= tolerance)
                {
                    ++matching;
                    // A pixel close to two of the colours counts once, which keeps the share at 1
                    // or below.
                    break;
                }
            }
        }
    }
    // An empty rect would otherwise divide zero by zero and give NaN.
    return pixels == 0 ? 0.0f : float(matching) / float(pixels);
}
