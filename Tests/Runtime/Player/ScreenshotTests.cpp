/*
 * Follows a screenshot from request to PNG file, using a synthetic frame whose pixels encode their
 * own position. The hooks replace the graphics device: the render hook notes which sub-frame is
 * current, the read hook stamps that into the pixels, and the encoder hook produces a real PNG.
 * Capture drives one request through to the finished file, which libpng then decodes for
 * comparison. The writer runs apart from the capture, so it has to be waited for before a file is
 * read or the fixture is taken down.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// The device's frame: pixel (x, y) of the render at (row, column) holds
// (x, y, row * 16 + column, 200); -1 marks a single render.
int gRenderRow = -1;
int gRenderColumn = -1;
bool gReadFails = false;
std::vector<std::string> gSupersizeSteps;

bool ReadPatternFrame(const int width, const int height, uint8_t* rgba)
{
    if (gReadFails)
        return false;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* const pixel = rgba + (static_cast<size_t>(y) * width + x) * 4;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            // With factor 2 the tags are 0, 1, 16 and 17, so 255 cannot be mistaken for one of
            // them. Columns must stay below 16 for tags to remain distinct.
            pixel[2] = static_cast<uint8_t>(gRenderRow < 0 ? 255 : gRenderRow * 16 + gRenderColumn);
            // An alpha other than 255 would show up if it were blended into the colours, which the
            // tests compare exactly.
            pixel[3] = 200;
        }
    }
    return true;
}

bool EncodeRGBAsPNG(const uint8_t* rgb, const int width, const int height, dynamic_array<uint8_t>& output)
{
    struct Sink
    {
        static bool Append(void* sink, const uint8_t* bytes, const size_t count)
        {
            auto& out = *static_cast<dynamic_array<uint8_t>*>(sink);
            // Appending keeps the output whole if the encoder delivers it in several pieces.
            out.insert(out.end(), bytes, bytes + count);
            return true;
        }
    };
    return EncodePNG(rgb, width, height, width * 3, TextureFormat::RGB24, &output, &Sink::Append);
}

struct ReadPng
{
    int width = 0;
    int height = 0;
    // Starts as true so that a reader that never fills it in cannot satisfy the checks for a
    // missing alpha channel.
    bool hasAlpha = true;
    // RGB, the file's first row first.
    std::vector<uint8_t> rgb;
};

bool ReadPngFile(const std::string& path, ReadPng& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // The format still describes the file here. It has to be read before the next line replaces it
    // with the wanted output format, on which PNG_IMAGE_SIZE depends.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 tells libpng that the rows are tightly packed, matching the buffer size
    // computed above.
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

class ScreenshotTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        // The writer stores the file through the file-system registry.
        InitializeFileSystem();
        // Unequal sides make a mix-up of width and height visible.
        m_Screen.width = 3;
        m_Screen.height = 2;
        SetScreenManager(&m_Screen);
        gRenderRow = -1;
        gRenderColumn = -1;
        gReadFails = false;
        gSupersizeSteps.clear();
        ScreenshotHooks hooks{};
        hooks.readFrame = &ReadPatternFrame;
        hooks.beginSupersizedCapture = [](const int factor)
        { gSupersizeSteps.push_back("begin " + std::to_string(factor)); };
        // Runs before the matching frame read, which picks the row and column up from the globals.
        hooks.renderSupersizedFrame = [](int, const int row, const int column)
        {
            gRenderRow = row;
            gRenderColumn = column;
        };
        hooks.endSupersizedCapture = [] { gSupersizeSteps.push_back("end"); };
        hooks.encodePNG = &EncodeRGBAsPNG;
        SetScreenshotHooks(hooks);
        // The process id keeps test runs going on at the same time out of each other's folder.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("deroz-screenshot-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(m_Folder);
    }

    void TearDown() override
    {
        // Must come first: a write still under way depends on the hooks, the folder and the file
        // system that the next lines take away.
        WaitForScreenshotWriter();
        SetScreenshotHooks(ScreenshotHooks{});
        SetScreenManager(nullptr);
        std::error_code error;
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::filesystem::remove_all(m_Folder, error);
        CleanupFileSystem();
        SettingsManagerTest::TearDown();
    }

    // The request is already cleared when the capture returns, before the file is known to be
    // stored. The path is returned on failure too, so that callers can check that no file exists.
    std::string Capture(const char* name, const int factor)
    {
        const std::string path = (m_Folder / name).string();
        RequestScreenshot(path.c_str(), factor);
        EXPECT_TRUE(IsScreenshotRequested());
        CaptureRequestedScreenshot();
        EXPECT_FALSE(IsScreenshotRequested());
        WaitForScreenshotWriter();
        return path;
    }

    CountingScreenManager m_Screen;
    std::filesystem::path m_Folder;
};

TEST_F(ScreenshotTests, FactorTwoInterleavesFourRendersIntoAnRGBImageTwiceAsLarge)
{
    ReadPng png;
    ASSERT_TRUE(ReadPngFile(Capture("shot.png", 2), png));
    EXPECT_EQ(png.width, 6);
    EXPECT_EQ(png.height, 4);
    EXPECT_FALSE(png.hasAlpha);
    // Begin and end each appear once, around all four renders.
    EXPECT_EQ(gSupersizeSteps, (std::vector<std::string>{"begin 2", "end"}));

    // Frame pixel (x, y) of render (i, j) is image pixel (2x + j, 2y + i);
    // the file's first row is the image's last.
    for (int fileRow = 0; fileRow < png.height; ++fileRow)
    {
        const int imageY = png.height - 1 - fileRow;
        for (int imageX = 0; imageX < png.width; ++imageX)
        {
            // For example, image pixel (5, 2) is in file row 1 and holds frame pixel (2, 1) of
            // render (0, 1), so its bytes are 2, 1 and 1.
            const uint8_t* const pixel = &png.rgb[(static_cast<size_t>(fileRow) * png.width + imageX) * 3];
            EXPECT_EQ(pixel[0], imageX / 2) << imageX << "," << imageY;
            EXPECT_EQ(pixel[1], imageY / 2) << imageX << "," << imageY;
            EXPECT_EQ(pixel[2], (imageY % 2) * 16 + imageX % 2) << imageX << "," << imageY;
        }
    }
}

TEST_F(ScreenshotTests, FactorsBelowTwoCaptureTheFrameAsItIs)
{
    for (const int factor : {0, 1})
    {
        ReadPng png;
        ASSERT_TRUE(ReadPngFile(Capture("single.png", factor), png));
        EXPECT_EQ(png.width, 3);
        EXPECT_EQ(png.height, 2);
        EXPECT_FALSE(png.hasAlpha);
        // Byte 2 is the blue of the first pixel, which carries the mark of a single render.
        EXPECT_EQ(png.rgb[2], 255);
    }
    EXPECT_TRUE(gSupersizeSteps.empty());
}

TEST_F(ScreenshotTests, FailuresAreLoggedAndLeaveNoFileAndNoRequest)
{
    LogCapture capture;
    // This folder is never created, so the frame is read but storing it fails. The second half
    // fails earlier, at the read, and expects a different message.
    const std::string uncreatable = Capture("missing-folder/shot.png", 1);
    EXPECT_NE(capture.Text().find("Failed to store screen shot"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(uncreatable));

    // Without clearing, text from the first failure would still be in the log during the second
    // search.
    capture.Clear();
    gReadFails = true;
    const std::string unread = Capture("unread.png", 1);
    EXPECT_NE(capture.Text().find("Failed to capture screen shot"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(unread));
}

} // namespace
