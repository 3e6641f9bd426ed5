#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Screens.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(UIKitVersionTests, VersionsCompareNumericallyNotAsText)
{
    struct VersionCase
    {
        const char* left;
        const char* right;
        int order;
    };
    const VersionCase cases[] = {
        {"9.0.2", "9.0", 1}, {"9.0.2", "9.1", -1}, {"10.0", "9.1", 1},   {"10.0", "10.0", 0}, {"8.10", "8.2", 1},
        {"9", "9.0", -1},    {"07.0", "7.0", 0},   {"8.1", "8.1.1", -1}, {"9.1b", "9.1a", 1}, {"", "7.0", -1},
    };
    for (const VersionCase& test : cases)
    {
        EXPECT_EQ(CompareVersionStrings(test.left, test.right), test.order) << test.left << " vs " << test.right;
        EXPECT_EQ(CompareVersionStrings(test.right, test.left), -test.order) << test.right << " vs " << test.left;
    }
}

class DeviceProfileTests : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove(m_Path, error);
        SetDeviceProfile(GetDefaultDeviceProfile());
    }

    bool Load(const char* json, DeviceProfile& profile)
    {
        FILE* const file = std::fopen(m_Path.c_str(), "wb");
        std::fputs(json, file);
        std::fclose(file);
        return LoadDeviceProfile(m_Path.c_str(), profile);
    }

    std::string m_Path =
        (std::filesystem::temp_directory_path() /
         ("deroz-device-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json"))
            .string();
};

TEST_F(DeviceProfileTests, AProfileOverridesTheDefaultsItNames)
{
    DeviceProfile profile = GetDefaultDeviceProfile();
    ASSERT_TRUE(Load(R"({"systemVersion": "10.0", "model": "iPad5,3", "processorCount": 3,
                         "screen": {"width": 768, "height": 1024, "scale": 2, "dpi": 264},
                         "languages": ["fr", "en"], "identifierForVendor": "v-1"})",
                     profile));
    EXPECT_STREQ(profile.systemVersion, "10.0");
    EXPECT_STREQ(profile.model, "iPad5,3");
    EXPECT_EQ(profile.processorCount, 3);
    EXPECT_EQ(profile.screenWidth, 768.0);
    EXPECT_EQ(profile.dpi, 264.0f);
    ASSERT_EQ(profile.languageCount, 2);
    EXPECT_STREQ(profile.languages[0], "fr");
    EXPECT_STREQ(profile.vendorIdentifier, "v-1");
    // Members not named keep the default.
    EXPECT_STREQ(profile.advertisingIdentifier, GetDefaultDeviceProfile().advertisingIdentifier);

    SetDeviceProfile(profile);
    EXPECT_STREQ(UIDevice::systemVersion(), "10.0");
    EXPECT_EQ(UIScreen::bounds().size.height, 1024.0);
    EXPECT_EQ(UIScreen::scale(), 2.0);
}

TEST_F(DeviceProfileTests, ExternalScreensOfTheProfileAreListedFromLaunch)
{
    DeviceProfile profile = GetDefaultDeviceProfile();
    ASSERT_TRUE(
        Load(R"({"externalScreens": [{"width": 1920, "height": 1080}, {"width": 800.5, "height": 600}]})", profile));
    ASSERT_EQ(profile.externalScreenCount, 2);
    SetDeviceProfile(profile);
    PlatformScreens::Reset();
    ASSERT_EQ(PlatformScreens::count(), 3);
    EXPECT_EQ(PlatformScreens::screenAt(0), PlatformScreens::mainScreen());
    EXPECT_EQ(PlatformScreens::screenAt(1)->currentModeSize().width, 1920.0);
    EXPECT_EQ(PlatformScreens::screenAt(1)->bounds().size.height, 1080.0);
    EXPECT_EQ(PlatformScreens::screenAt(2)->bounds().size.width, 800.0);
    EXPECT_EQ(PlatformScreens::screenAt(2)->scale(), 1.0);
    // They disconnect like screens connected later, and the list has room
    // for the rest.
    EXPECT_TRUE(PlatformScreens::disconnect(1));
    EXPECT_EQ(PlatformScreens::screenAt(1)->bounds().size.width, 800.0);
    for (int i = 0; i < PlatformScreens::kMaxScreens - 2; ++i)
        EXPECT_NE(PlatformScreens::connect(640, 480), nullptr) << i;
    EXPECT_EQ(PlatformScreens::connect(640, 480), nullptr);
    PlatformScreens::Reset();
}

TEST_F(DeviceProfileTests, BadProfilesAreRefusedWithTheirReasonAndChangeNothing)
{
    const char* const bad[] = {
        "not json",
        "[1, 2]",
        R"({"systemVersion": 10})",
        R"({"model": "0123456789012345678901234567890123456789012345678901234567890123456789"})",
        R"({"processorCount": 0})",
        R"({"screen": {"scale": -1}})",
        // 0 and 131072 pixels wide: no device's screen.
        R"({"screen": {"width": 1, "height": 600, "scale": 0.5}})",
        R"({"screen": {"width": 16384, "height": 16384, "scale": 8}})",
        R"({"screen": 5})",
        R"({"languages": ["a", "b", "c", "d", "e", "f", "g", "h", "i"]})",
        R"({"languages": [1]})",
        R"({"externalScreens": {"width": 800, "height": 600}})",
        R"({"externalScreens": [{"width": 800}]})",
        R"({"externalScreens": [{"width": 0, "height": 600}]})",
        R"({"externalScreens": [{}, {}, {}, {}, {}, {}, {}, {}]})",
    };
    for (const char* json : bad)
    {
        LogCapture log;
        DeviceProfile profile = GetDefaultDeviceProfile();
        EXPECT_FALSE(Load(json, profile)) << json;
        EXPECT_NE(log.Text().find("Device profile '"), std::string::npos) << json;
        EXPECT_STREQ(profile.systemVersion, GetDefaultDeviceProfile().systemVersion) << json;
        EXPECT_EQ(profile.processorCount, GetDefaultDeviceProfile().processorCount) << json;
    }
    LogCapture log;
    DeviceProfile profile = GetDefaultDeviceProfile();
    EXPECT_FALSE(LoadDeviceProfile("/nonexistent/device.json", profile));
    EXPECT_NE(log.Text().find("cannot be read"), std::string::npos);
}

TEST_F(DeviceProfileTests, AFolderOrAHugeFileIsNoProfile)
{
    const std::filesystem::path folder = m_Path + ".d";
    std::filesystem::create_directory(folder);
    LogCapture log;
    DeviceProfile profile = GetDefaultDeviceProfile();
    EXPECT_FALSE(LoadDeviceProfile(folder.string().c_str(), profile));
    EXPECT_NE(log.Text().find("Device profile '" + folder.string() + "' cannot be read: it is not a file"),
              std::string::npos)
        << log.Text();
    std::filesystem::remove(folder);

    // Padding past 1 MiB: refused before it is parsed.
    const std::string huge = "{" + std::string(1024 * 1024, ' ') + "}";
    EXPECT_FALSE(Load(huge.c_str(), profile));
    EXPECT_NE(log.Text().find("is too large (more than 1 MiB)"), std::string::npos) << log.Text();
}
} // namespace
