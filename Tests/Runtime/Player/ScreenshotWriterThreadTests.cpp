// The screenshot writer thread converting, encoding and storing one capture
// while the main thread captures the next, under ThreadSanitizer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Support/LogCapture.h"

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return kWidth; }
    int GetHeight() const override { return kHeight; }
};

// The frame the main thread reads: every channel of every pixel holds the
// number of the shot, alpha 255.
uint8_t gShot = 0;

bool ReadShotFrame(const int width, const int height, uint8_t* rgba)
{
    for (int i = 0; i < width * height; ++i)
    {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = gShot;
        rgba[i * 4 + 3] = 255;
    }
    return true;
}

// Stores the RGB rows as they are: the file shows what the writer converted.
bool StoreRowsAsTheyAre(const uint8_t* rgb, const int width, const int height, dynamic_array<uint8_t>& output)
{
    output.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
    return true;
}

class ScreenshotWriterThreadTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFileSystem();
        SetScreenManager(&m_Screen);
        ScreenshotHooks hooks{};
        hooks.readFrame = &ReadShotFrame;
        hooks.encodePNG = &StoreRowsAsTheyAre;
        SetScreenshotHooks(hooks);
        m_Folder = std::filesystem::temp_directory_path() /
                   ("deroz-screenshot-writer-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(m_Folder);
    }

    void TearDown() override
    {
        WaitForScreenshotWriter();
        SetScreenshotHooks(ScreenshotHooks{});
        SetScreenManager(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        CleanupFileSystem();
    }

    FixedScreen m_Screen;
    std::filesystem::path m_Folder;
};

// Requests and captures follow each other without waiting for the writer,
// every third into a folder that does not exist: each stored file holds its
// own shot, each failure is reported once from the writer thread.
TEST_F(ScreenshotWriterThreadTests, EachCaptureIsStoredWhileTheNextIsTaken)
{
    constexpr int kShots = 12;
    std::vector<std::string> paths;
    LogCapture log;
    for (int shot = 1; shot <= kShots; ++shot)
    {
        const std::filesystem::path folder = shot % 3 == 0 ? m_Folder / "missing" : m_Folder;
        paths.push_back((folder / ("shot" + std::to_string(shot) + ".png")).string());
        RequestScreenshot(paths.back().c_str(), 1);
        gShot = static_cast<uint8_t>(shot);
        CaptureRequestedScreenshot();
        EXPECT_FALSE(IsScreenshotRequested());
    }
    WaitForScreenshotWriter();

    int failures = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        failures += entry.text.find("Failed to store screen shot") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failures, kShots / 3);
    for (int shot = 1; shot <= kShots; ++shot)
    {
        SCOPED_TRACE(shot);
        const std::string& path = paths[static_cast<size_t>(shot - 1)];
        if (shot % 3 == 0)
        {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        std::ifstream stream(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), {}};
        ASSERT_EQ(bytes.size(), static_cast<size_t>(kWidth) * kHeight * 3);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), static_cast<uint8_t>(shot)), std::ptrdiff_t(bytes.size()));
    }
}
} // namespace
