/*
 * Checks the platform queries about device, bundle, network, capture permission and displays by
 * replacing what they read: a device profile, a bundle folder, environment variables, reachability
 * flags, an authorization status or a display size source. Several answers are cached, so a test
 * that changes a source resets the caches, unless it wants to show that the old answer stays. The
 * replaced sources are shared by the whole process, so each test restores them before the next one
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/AVFoundation/CaptureDevice.h"
#include "Platform/SystemConfiguration/Reachability.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/PropertyList.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(DeviceInfoTests, ModelsMapToGenerationsAndDensities)
{
    // Models are matched in full: "iPad2,4" gives 10 at 132 dpi, but "iPad2,5" gives 15 at 163. A
    // model that is not known individually falls back by family, to 10001 for iPhone, 10002 for
    // iPad and 10003 for iPod, and still gets a density. Other names and the empty string give 0
    // for both.
    const struct
    {
        const char* model;
        int generation;
        float dpi;
    } cases[] = {
        {"iPhone2,1", 3, 163.0f},
        {"iPhone2,2", 10001, 326.0f},
        {"iPhone3,3", 8, 326.0f},
        {"iPhone5,3", 17, 326.0f},
        {"iPhone5,1", 13, 326.0f},
        {"iPhone7,1", 22, 401.0f},
        {"iPhone7,2", 21, 326.0f},
        {"iPhone8,4", 29, 326.0f},
        {"iPhone9,1", 10001, 326.0f},
        {"iPod4,1", 9, 326.0f},
        {"iPod4,2", 10003, 326.0f},
        {"iPad2,5", 15, 163.0f},
        {"iPad2,4", 10, 132.0f},
        {"iPad3,4", 16, 264.0f},
        {"iPad4,7", 23, 326.0f},
        {"iPad4,4", 20, 326.0f},
        {"iPad4,1", 19, 264.0f},
        {"iPad5,2", 28, 326.0f},
        {"iPad5,4", 24, 264.0f},
        {"iPad5,0", 10002, 264.0f},
        {"iPad6,7", 27, 264.0f},
        {"iPad6,4", 30, 264.0f},
        {"iPad6,11", 10002, 264.0f},
        {"AppleTV5,3", 0, 0.0f},
        {"", 0, 0.0f},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(DeviceGenerationForModel(test.model), test.generation) << test.model;
        // Looks up the density by the expected generation, so a wrong model mapping does not also
        // show up as a density failure.
        EXPECT_EQ(ScreenDPIForGeneration(test.generation), test.dpi) << test.model;
    }
    EXPECT_EQ(ScreenDPIForGeneration(5), 0.0f);

    // The device's own answers come from its profile and are kept.
    const DeviceProfile saved = GetDeviceProfile();
    DeviceProfile profile = saved;
    std::snprintf(profile.model, sizeof(profile.model), "%s", "iPad6,7");
    SetDeviceProfile(profile);
    // Drops answers that earlier tests may have cached from another profile.
    ResetDeviceInfoCaches();
    EXPECT_STREQ(GetDeviceModel(), "iPad6,7");
    EXPECT_EQ(GetDeviceGeneration(), 27);
    EXPECT_TRUE(IsDeviceIPadPro());
    EXPECT_EQ(GetScreenDPI(), 264.0f);
    std::snprintf(profile.model, sizeof(profile.model), "%s", "iPhone5,1");
    SetDeviceProfile(profile);
    // "iPhone5,1" alone would give 13. The answer is still 27 because the caches were not reset
    // after the profile changed.
    EXPECT_EQ(GetDeviceGeneration(), 27);
    SetDeviceProfile(saved);
    // Without this reset, later tests would still get the iPad answers from the cache, although
    // the profile is restored.
    ResetDeviceInfoCaches();
}

TEST(DeviceInfoTests, IdentifiersAndLanguageFollowTheProfile)
{
    const DeviceProfile saved = GetDeviceProfile();
    DeviceProfile profile = saved;
    ResetDeviceInfoCaches();
    EXPECT_STREQ(GetSystemName(), "iOS");
    EXPECT_STREQ(GetSystemVersion(), saved.systemVersion);
    EXPECT_STREQ(GetVendorIdentifier(), saved.vendorIdentifier);
    EXPECT_STREQ(GetVendorIdentifierCached(), saved.vendorIdentifier);
    EXPECT_STREQ(GetPreferredLanguage(), "en");
    EXPECT_EQ(GetCPUCount(), saved.processorCount);

    // The advertising identifier is read at every call, the vendor's is kept.
    std::snprintf(profile.advertisingIdentifier, sizeof(profile.advertisingIdentifier), "%s", "AD-2");
    std::snprintf(profile.vendorIdentifier, sizeof(profile.vendorIdentifier), "%s", "V-2");
    profile.advertisingTrackingEnabled = false;
    SetDeviceProfile(profile);
    EXPECT_STREQ(GetAdvertisingIdentifier(), "AD-2");
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
    // The profile now says "V-2", but the identifier was already read above and stays until the
    // caches are reset.
    EXPECT_STREQ(GetVendorIdentifier(), saved.vendorIdentifier);
    EngineString identifier;
    // Starts as true, so that the false below must have been written by the call.
    bool tracking = true;
    EXPECT_TRUE(GetAdvertisingInfo(identifier, tracking));
    EXPECT_EQ(identifier, "AD-2");
    EXPECT_FALSE(tracking);

    // With no identifier the pointer version returns null, while GetAdvertisingInfo still succeeds
    // and gives an empty string. Tracking is reported as off even though the profile's flag is on.
    profile.advertisingIdentifier[0] = '\0';
    profile.advertisingTrackingEnabled = true;
    profile.languageCount = 0;
    SetDeviceProfile(profile);
    ResetDeviceInfoCaches();
    EXPECT_EQ(GetAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
    EXPECT_TRUE(GetAdvertisingInfo(identifier, tracking));
    EXPECT_EQ(identifier, "");
    EXPECT_EQ(GetPreferredLanguage(), nullptr);
    // The reset lets the value set earlier come through at last.
    EXPECT_STREQ(GetVendorIdentifierCached(), "V-2");
    SetDeviceProfile(saved);
    ResetDeviceInfoCaches();

    // The list ends with a null pointer, which the loop relies on to count it.
    const char* const* fonts = GetFallbackFontNames();
    int count = 0;
    while (fonts[count] != nullptr)
        ++count;
    EXPECT_EQ(count, 16);
    EXPECT_STREQ(fonts[0], "Hiragino Kaku Gothic ProN");
    EXPECT_STREQ(fonts[15], ".LastResort");
}

// Gives each test an empty folder that can act as the main bundle. A test writes the files it
// needs and calls OpenBundle before it queries anything; TearDown then restores the bundle path,
// the two XDG variables and the caches before it deletes the folder.
class BundleFixtureTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run in parallel apart.
        m_Folder =
            std::filesystem::temp_directory_path() / ("deroz-device-info-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        // Copied into strings because a later setenv may invalidate the pointer from getenv. An
        // unset variable is saved as an empty string, which RestoreVariable turns back into unset.
        m_SavedData = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        m_SavedCache = std::getenv("XDG_CACHE_HOME") != nullptr ? std::getenv("XDG_CACHE_HOME") : "";
    }
    void TearDown() override
    {
        NSBundle::ResetMainBundle();
        NSBundle::SetMainBundlePath("");
        NSBundle::ResetMainBundle();
        RestoreVariable("XDG_DATA_HOME", m_SavedData);
        RestoreVariable("XDG_CACHE_HOME", m_SavedCache);
        ResetDeviceInfoCaches();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    static void RestoreVariable(const char* name, const std::string& value)
    {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    void WriteFile(const char* name, const std::string& contents)
    {
        // Opening the stream truncates an existing file, so a second call replaces the contents.
        std::ofstream(m_Folder / name, std::ios::binary) << contents;
    }
    void OpenBundle()
    {
        // Call this again after each change of Info.json. Otherwise a query may still answer from
        // the bundle or the caches of the earlier contents.
        NSBundle::SetMainBundlePath(m_Folder.string().c_str());
        ResetDeviceInfoCaches();
    }

    std::filesystem::path m_Folder;
    std::string m_SavedData;
    std::string m_SavedCache;
};

TEST_F(BundleFixtureTests, VersionKeysAndFolders)
{
    WriteFile("Info.json", R"({"CFBundleIdentifier": "com.example.game", "CFBundleVersion": "512",
                              "CFBundleShortVersionString": "1.2"})");
    ::setenv("XDG_DATA_HOME", (m_Folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (m_Folder / "cache").c_str(), 1);
    OpenBundle();
    EngineString version;
    // CFBundleVersion wins over the short version string, which would give "1.2".
    EXPECT_EQ(GetApplicationVersionCached(version), "512");
    // The caller's string is itself the cache: if it is not empty it is returned as it is. That is
    // why version is cleared below before each new bundle is asked.
    EngineString kept = "0.9";
    EXPECT_EQ(GetApplicationVersionCached(kept), "0.9");
    EngineString identifier;
    EXPECT_EQ(GetBundleIdentifierCached(identifier), "com.example.game");
    EXPECT_STREQ(GetBundlePath(), m_Folder.c_str());
    EXPECT_EQ(std::string(GetDocumentsPath()), (m_Folder / "data/com.example.game/Documents").string());
    EXPECT_EQ(std::string(GetLibraryPath()), (m_Folder / "data/com.example.game/Library").string());
    EXPECT_EQ(std::string(GetCachesPath()), (m_Folder / "cache/com.example.game").string());
    EXPECT_EQ(GetDocumentsPathString(), GetDocumentsPath());

    // Used as a folder name, this identifier would lead out of the cache folder, so a fixed name
    // is expected in its place. CFBundleVersion is missing too, which makes the short version the
    // answer.
    WriteFile("Info.json", R"({"CFBundleIdentifier": "../up", "CFBundleShortVersionString": "1.2"})");
    OpenBundle();
    version.clear();
    EXPECT_EQ(GetApplicationVersionCached(version), "1.2");
    EXPECT_EQ(std::string(GetCachesPath()), (m_Folder / "cache/Deroz").string());

    WriteFile("Info.json", "{}");
    OpenBundle();
    version.clear();
    identifier.clear();
    EXPECT_EQ(GetApplicationVersionCached(version), "");
    EXPECT_EQ(GetBundleIdentifierCached(identifier), "");
}

TEST_F(BundleFixtureTests, ProvisioningProfileDecidesTheInstallMode)
{
    OpenBundle();
    PropertyList profile;
    // The folder holds no profile yet, so reading one fails, and a null profile gives mode 0.
    EXPECT_FALSE(GetProvisioningProfile(profile));
    EXPECT_EQ(InstallModeForProvisioningProfile(nullptr), 0);

    // A signed container: binary bytes (some above 0x7F) around the list.
    const std::string plist = R"(<plist version="1.0"><dict>
        <key>Name</key><string>Dev</string>
        <key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>
        <key>ProvisionedDevices</key><array><string>d1</string></array></dict></plist>)";
    // The length 8 is given because the leading bytes end in a zero, where a plain C string would
    // be cut off.
    WriteFile("embedded.mobileprovision", std::string("\x30\x82\x0b\xe9\x06\x09\xff\x00", 8) + plist + "\xa0\x82\x00");
    ASSERT_TRUE(GetProvisioningProfile(profile));
    EXPECT_STREQ(profile.GetString(profile.Find(profile.GetRoot(), "Name")), "Dev");
    // A device list together with a true get-task-allow gives mode 2.
    EXPECT_EQ(InstallModeForProvisioningProfile(&profile), 2);

    // The closing plist tag is missing here, so the list has no end. The next file has the tag but
    // a key without a value, so the list is found and cannot be parsed.
    WriteFile("embedded.mobileprovision", "\x30\x82<plist><dict><key>a</key></dict>");
    LogCapture log;
    EXPECT_FALSE(GetProvisioningProfile(profile));
    WriteFile("embedded.mobileprovision", "\x30\x82<plist><dict><key>a</key></dict></plist>");
    EXPECT_FALSE(GetProvisioningProfile(profile));

    // A true ProvisionsAllDevices gives 4 even beside a device list. Otherwise a list with devices
    // gives 3 when get-task-allow is false or absent. An empty list counts as no list, so
    // get-task-allow alone still gives 1, as does a false ProvisionsAllDevices.
    const struct
    {
        const char* body;
        int mode;
    } cases[] = {
        {"<dict/>", 1},
        {"<dict><key>ProvisionsAllDevices</key><true/>"
         "<key>ProvisionedDevices</key><array><string>d</string></array></dict>",
         4},
        {"<dict><key>ProvisionedDevices</key><array><string>d</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict></dict>",
         3},
        {"<dict><key>ProvisionedDevices</key><array><string>d</string></array></dict>", 3},
        {"<dict><key>ProvisionedDevices</key><array/>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict></dict>",
         1},
        {"<dict><key>ProvisionsAllDevices</key><false/></dict>", 1},
    };
    for (const auto& test : cases)
    {
        const std::string text = std::string("<plist>") + test.body + "</plist>";
        // The same object is parsed again for each row, so every parse has to replace the list
        // from the row before.
        ASSERT_TRUE(profile.Parse(text.data(), text.size())) << test.body;
        EXPECT_EQ(InstallModeForProvisioningProfile(&profile), test.mode) << test.body;
    }
}

TEST_F(BundleFixtureTests, BackupExclusionIsAUserAttribute)
{
    const std::string file = (m_Folder / "save.dat").string();
    WriteFile("save.dat", "x");
    EXPECT_FALSE(IsExcludedFromBackup(file.c_str()));
    EXPECT_TRUE(SetExcludeFromBackup(file.c_str(), true));
    EXPECT_TRUE(IsExcludedFromBackup(file.c_str()));
    EXPECT_TRUE(SetExcludeFromBackup(file.c_str(), false));
    EXPECT_FALSE(IsExcludedFromBackup(file.c_str()));
    // Clearing an absent mark succeeds.
    EXPECT_TRUE(SetExcludeFromBackup(file.c_str(), false));

    // A missing file makes the call return false and log the reason; a null path is refused as
    // well.
    LogCapture log;
    const std::string missing = (m_Folder / "missing").string();
    EXPECT_FALSE(SetExcludeFromBackup(missing.c_str(), true));
    EXPECT_NE(log.Text().find("Could not set the backup exclusion"), std::string::npos);
    EXPECT_FALSE(SetExcludeFromBackup(nullptr, true));
}

TEST(PlatformQueryTests, ReachabilityFlagsGiveTheNetworkKind)
{
    // The result is 0 for no network, 1 for WWAN and 2 for any other connection. Without the
    // reachable flag WWAN alone gives 0. A required connection also gives 0, except together with
    // WWAN, where the result is 1.
    const struct
    {
        uint32_t flags;
        int reachability;
    } cases[] = {
        {0, 0},
        {kReachabilityIsWWAN, 0},
        {kReachabilityReachable, 2},
        {kReachabilityReachable | kReachabilityConnectionRequired, 0},
        {kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsWWAN, 1},
        {kReachabilityReachable | kReachabilityIsWWAN, 1},
        {kReachabilityReachable | kReachabilityTransientConnection, 2},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(InternetReachabilityForFlags(test.flags), test.reachability) << test.flags;
        // Sends the same flags through the full query, so that it is held to the same table as the
        // plain mapping.
        SetReachabilityFlagsOverride(test.flags);
        EXPECT_EQ(GetInternetReachability(), test.reachability) << test.flags;
    }
    // The flags say reachable, but with false as the second argument the answer must be 0.
    SetReachabilityFlagsOverride(kReachabilityReachable, false);
    EXPECT_EQ(GetInternetReachability(), 0);
    ClearReachabilityFlagsOverride();
    // With the override gone the answer depends on the machine that runs the test, so both no
    // network and a non-WWAN network are accepted.
    const int machine = GetInternetReachability();
    EXPECT_TRUE(machine == 0 || machine == 2) << machine;
}

TEST(PlatformQueryTests, CapturePermissionByMediaType)
{
    EXPECT_EQ(GetAVCapturePermission(1), 0);
    const struct
    {
        AVAuthorizationStatus status;
        int permission;
    } cases[] = {{AVAuthorizationStatus::NotDetermined, 0},
                 {AVAuthorizationStatus::Authorized, 1},
                 {AVAuthorizationStatus::Denied, 2},
                 {AVAuthorizationStatus::Restricted, 2}};
    for (const auto& test : cases)
    {
        AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Audio, test.status);
        EXPECT_EQ(GetAVCapturePermission(2), test.permission);
        // Only the audio status was changed, and only type 2 follows it. Type 1 stays at 0, which
        // shows that the two types are answered separately.
        EXPECT_EQ(GetAVCapturePermission(1), 0);
    }
    // Types other than 1 and 2 are refused with 2, and stay so below when the authorization query
    // is missing. In that case both known types count as permitted.
    EXPECT_EQ(GetAVCapturePermission(0), 2);
    EXPECT_EQ(GetAVCapturePermission(3), 2);
    AVCaptureDevice::SetHasAuthorizationQuery(false);
    EXPECT_EQ(GetAVCapturePermission(1), 1);
    EXPECT_EQ(GetAVCapturePermission(2), 1);
    EXPECT_EQ(GetAVCapturePermission(7), 2);
    AVCaptureDevice::SetHasAuthorizationQuery(true);
    // The status is process-wide and the loop left it at Restricted, so it is put back for later
    // tests.
    AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Audio, AVAuthorizationStatus::NotDetermined);
}

int TwoDisplays()
{
    return 2;
}

bool SecondDisplayOnly(const int displayIndex, int& width, int& height)
{
    // Fails for display 0 although two displays are reported, and leaves the sizes untouched. This
    // lets the test tell a refused size from an index beyond the count.
    if (displayIndex != 1)
        return false;
    width = 1920;
    height = 1080;
    return true;
}

TEST(PlatformQueryTests, DisplayResolutionsOfConnectedScreens)
{
    // No size source has been set at this point, so display 0 takes the screen's size in points
    // times its scale, cut to whole pixels.
    const DisplaySystemResolution* const main = GetDisplaySystemResolution(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->width, static_cast<int>(UIScreen::bounds().size.width * UIScreen::scale()));
    EXPECT_EQ(main->height, static_cast<int>(UIScreen::bounds().size.height * UIScreen::scale()));
    for (const int index : {-1, 1, 7, 8})
        EXPECT_EQ(GetDisplaySystemResolution(index), nullptr) << index;

    SetDisplaySizeSource(DisplaySizeSource{&TwoDisplays, &SecondDisplayOnly});
    const DisplaySystemResolution* const second = GetDisplaySystemResolution(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 1920);
    EXPECT_EQ(second->height, 1080);
    // Display 0 is within the count but its size is refused, while display 2 is beyond the count
    // of two. Both give null.
    EXPECT_EQ(GetDisplaySystemResolution(0), nullptr);
    EXPECT_EQ(GetDisplaySystemResolution(2), nullptr);
    // Null functions bring back the built-in answer for display 0, so later tests do not see the
    // fake displays.
    SetDisplaySizeSource(DisplaySizeSource{nullptr, nullptr});
    EXPECT_NE(GetDisplaySystemResolution(0), nullptr);
}
} // namespace
