/*
 * Tests the player settings from their defaults through serialization and loading of older data to
 * the values derived from them. The fixture makes a new settings object for each test and
 * registers it as the context's manager, so the free functions see the same object the test edits.
 * What the settings ask of the platform goes through hooks backed by one global record: a test
 * sets the record's answers first, then reads back the cursor calls it collected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// Player settings as older data stored them: former field names, and values
// the consistency check must bring into range.
struct FormerPlayerSettings
{
    // The values differ from what Reset gives ("1.0" for the version, 960 for the web width), so a
    // former name that was not matched would show up as a default.
    std::string iPhoneBundleIdentifier = "com.example.former";
    std::string iPhoneBundleVersion = "2.5";
    bool enableHWStatistics = false;
    int32_t defaultWebScreenWidth = 640;
    // One value lies above its range and the other below, so a single load exercises both ends: 7
    // becomes 3 and -1 becomes 0.
    int32_t m_RenderingPath = 7;
    int32_t m_ActiveColorSpace = -1;
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // One below the root version 8 that the current settings write, which marks the data as
        // older.
        transfer.SetVersion(7);
        TRANSFER(iPhoneBundleIdentifier);
        TRANSFER(iPhoneBundleVersion);
        TRANSFER(enableHWStatistics);
        // The bool before this takes one byte; the padding puts the following 32-bit integers back
        // on a four-byte boundary.
        transfer.Align();
        TRANSFER(defaultWebScreenWidth);
        TRANSFER(m_RenderingPath);
        TRANSFER(m_ActiveColorSpace);
    }
};

// The first two fields are answers a test gives to the settings; the rest record what the settings
// did.
struct PlayerSettingsHookRecord
{
    bool deviceAvailable = false;
    bool srgb = false;
    int cursorCalls = 0;
    Object* cursorTexture = nullptr;
    Vector2f cursorHotspot{0.0f, 0.0f};
};
PlayerSettingsHookRecord gPlayerSettingsHookRecord;

PlayerSettingsHooks MakeRecordingPlayerSettingsHooks()
{
    PlayerSettingsHooks hooks{};
    // The hooks read the global record when called, so a test can change an answer without
    // installing them again.
    hooks.isGfxDeviceAvailable = [] { return gPlayerSettingsHookRecord.deviceAvailable; };
    hooks.supportsSRGB = [] { return gPlayerSettingsHookRecord.srgb; };
    hooks.setDefaultCursor = [](Object* texture, const Vector2f& hotspot)
    {
        // The count is needed besides the texture: a null texture is a valid argument and also the
        // initial value, so it cannot show whether a call took place.
        ++gPlayerSettingsHookRecord.cursorCalls;
        gPlayerSettingsHookRecord.cursorTexture = texture;
        gPlayerSettingsHookRecord.cursorHotspot = hotspot;
    };
    return hooks;
}

class PlayerSettingsTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        PlayerSettings::InitializeClass();
        // Replaced before the hooks are installed, so no answer or call count carries over from an
        // earlier test.
        gPlayerSettingsHookRecord = PlayerSettingsHookRecord();
        SetPlayerSettingsHooks(MakeRecordingPlayerSettingsHooks());
        m_Player = Create<PlayerSettings>();
        // A fatal failure here leaves SetUp, and the test body is then not run, so tests can use
        // m_Player without checking it.
        ASSERT_NE(m_Player, nullptr);
        ASSERT_TRUE(SetManagerInContext(kPlayerSettings, m_Player));
    }

    void TearDown() override
    {
        // The hooks are removed first, so nothing in the base teardown can reach the recording
        // ones.
        SetPlayerSettingsHooks(PlayerSettingsHooks{});
        SettingsManagerTest::TearDown();
    }

    PlayerSettings* m_Player = nullptr;
};
} // namespace

TEST_F(PlayerSettingsTests, ResetGivesTheDefaultsOverTheFactorysZeros)
{
    // The state before Reset: numbers are zero and strings empty, yet the aspect ratio is already
    // on, so it does not depend on Reset.
    EXPECT_TRUE(m_Player->bundleIdentifier.empty());
    EXPECT_EQ(m_Player->accelerometerFrequency, 0);
    EXPECT_TRUE(m_Player->m_SupportedAspectRatios.ratio16x9);

    m_Player->Reset();
    // Compares addresses, proving that the global accessor returns the registered object and not a
    // copy.
    EXPECT_EQ(&GetPlayerSettings(), m_Player);
    EXPECT_STREQ(m_Player->bundleIdentifier.c_str(), "com.Company.ProductName");
    EXPECT_STREQ(m_Player->bundleVersion.c_str(), "1.0");
    EXPECT_TRUE(m_Player->companyName.empty());
    EXPECT_TRUE(m_Player->GetSubmitAnalytics());
    EXPECT_EQ(m_Player->defaultScreenOrientation, 4);
    EXPECT_EQ(m_Player->defaultScreenWidth, 1024);
    EXPECT_EQ(m_Player->defaultScreenHeight, 768);
    EXPECT_EQ(m_Player->defaultScreenWidthWeb, 960);
    EXPECT_EQ(m_Player->GetRenderingPath(), 1);
    EXPECT_EQ(m_Player->accelerometerFrequency, 60);
    EXPECT_EQ(m_Player->targetDevice, 2);
    EXPECT_EQ(m_Player->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(m_Player->macFullscreenMode, 2);
    EXPECT_EQ(m_Player->wiiUGamePadMSAA, 1);
    EXPECT_TRUE(m_Player->allowFullscreenSwitch);
    EXPECT_TRUE(m_Player->m_MTRendering);
    EXPECT_FALSE(m_Player->m_MobileMTRendering);
    EXPECT_FALSE(m_Player->gpuSkinning);
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(m_Player->GetAutorotationAllowed(index)) << index;
    EXPECT_TRUE(m_Player->defaultCursor.instanceID == 0);
}

TEST_F(PlayerSettingsTests, ABinaryRoundTripAndTheStoredTypeTree)
{
    m_Player->Reset();
    m_Player->companyName = "Company";
    m_Player->productName = "A product name longer than inline";
    m_Player->cloudProjectId = "cloud";
    m_Player->cloudEnabled = true;
    m_Player->cursorHotspot = Vector2f(3.0f, 4.0f);
    // All four bytes differ, so a wrong byte order cannot go unnoticed: reversed, the value would
    // read 0xEFBEADDE.
    m_Player->xboxSpeechDB = 0xDEADBEEFu;
    m_Player->m_SupportedAspectRatios.ratio5x4 = false;
    m_Player->defaultCursor.instanceID = 12;
    PPtr<Object> asset;
    asset.SetInstanceID(40);
    m_Player->preloadedAssets.push_back(asset);
    // Written in native order and used as the reference for both passes below.
    const std::vector<uint8_t> bytes = WriteObject(*m_Player);

    for (const bool swap : {false, true})
    {
        // The copy is not reset, so default values cannot hide a field that the read left out.
        PlayerSettings* const copy = Create<PlayerSettings>();
        if (swap)
        {
            const std::vector<uint8_t> swapped = WriteObject(*m_Player, kTransferOptionSwapBytes);
            // The reader returns how much it consumed; equality with the size means that no bytes
            // were left over.
            EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *copy), swapped.size());
        }
        else
        {
            EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *copy), bytes.size());
        }
        // Writing the copy back in native order compares the whole stream at once, including
        // fields without a check of their own.
        EXPECT_EQ(WriteObject(*copy), bytes) << swap;
        EXPECT_STREQ(copy->productName.c_str(), "A product name longer than inline");
        EXPECT_EQ(copy->xboxSpeechDB, 0xDEADBEEFu);
        EXPECT_FALSE(copy->m_SupportedAspectRatios.ratio5x4);
        EXPECT_TRUE(copy->cloudEnabled);
        // Fatal on purpose: going on with an empty array would make the index below read out of
        // bounds.
        ASSERT_EQ(copy->preloadedAssets.size(), 1u);
        EXPECT_EQ(copy->preloadedAssets[0].GetInstanceID(), 40);
    }
    // The last flag ends the stream unaligned.
    EXPECT_EQ(bytes.back(), 1u);
    // A remainder of 1 means that the final one-byte flag sits just past a four-byte boundary with
    // no padding after it, as in a stream of 401 bytes.
    EXPECT_EQ(bytes.size() % 4, 1u);

    TypeTree tree;
    BuildObjectTypeTree(*m_Player, tree);
    EXPECT_EQ(RootVersionOf(tree), 8);
    EXPECT_EQ(MetaFlagsOf(tree, "cursorHotspot"), 0x200000u);
    // The mask removes bits 0x8000 and 0x4000 from the comparison, so either may be set; any other
    // bit fails the check.
    EXPECT_EQ(MetaFlagsOf(tree, "companyName") & ~0xC000u, 0u);
    EXPECT_EQ(MetaFlagsOf(tree, "Override IPod Music"), 0u);
    EXPECT_EQ(MetaFlagsOf(tree, "allowFullscreenSwitch"), 0x4000u);
    EXPECT_EQ(MetaFlagsOf(tree, "cloudEnabled"), 0u);
    const std::string dump = DumpTypeTree(tree);
    // Each searched text holds a type, a field name and a number, which for the bool and the
    // unsigned int equals their size in bytes. A failure prints the whole dump.
    EXPECT_NE(dump.find("PPtr<Texture2D> defaultCursor 12"), std::string::npos) << dump;
    EXPECT_NE(dump.find("AspectRatios m_SupportedAspectRatios"), std::string::npos) << dump;
    EXPECT_NE(dump.find("bool 16:10 1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("unsigned int xboxSpeechDB 4"), std::string::npos) << dump;
}

TEST_F(PlayerSettingsTests, FormerFieldNamesFillTheirFieldsAndLoadedValuesAreClamped)
{
    // Gives the fields that the older data lacks known values, which the later checks expect to
    // find unchanged.
    m_Player->Reset();
    FormerPlayerSettings stored;
    TypeTree tree;
    // The tree describes the stored layout, so the converting read can match fields by name
    // instead of assuming the current order.
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *m_Player);
    m_Player->CheckConsistency();

    EXPECT_STREQ(m_Player->bundleIdentifier.c_str(), "com.example.former");
    EXPECT_STREQ(m_Player->bundleVersion.c_str(), "2.5");
    // The default is true, so false proves that enableHWStatistics was read into this field.
    EXPECT_FALSE(m_Player->submitAnalytics);
    EXPECT_EQ(m_Player->defaultScreenWidthWeb, 640);
    EXPECT_EQ(m_Player->m_RenderingPath, 3);
    EXPECT_EQ(m_Player->m_ActiveColorSpace, 0);
    // Fields the data lacks keep their defaults.
    EXPECT_EQ(m_Player->defaultScreenHeightWeb, 600);
    EXPECT_EQ(m_Player->accelerometerFrequency, 60);

    // Now each value leaves its range at the other end: 5 falls to 1 and -2 rises to 0. Together
    // with the load above, this fixes the ranges at 0 to 1 and 0 to 3.
    m_Player->m_ActiveColorSpace = 5;
    m_Player->m_RenderingPath = -2;
    m_Player->CheckConsistency();
    EXPECT_EQ(m_Player->m_ActiveColorSpace, 1);
    EXPECT_EQ(m_Player->m_RenderingPath, 0);
}

TEST_F(PlayerSettingsTests, AnOrientationOutsideTheFourIndicesIsAnError)
{
    m_Player->Reset();
    // Only index 2 answers to this flag; index 3 stays allowed.
    m_Player->allowedAutorotateToLandscapeRight = false;
    EXPECT_FALSE(m_Player->GetAutorotationAllowed(2));
    EXPECT_TRUE(m_Player->GetAutorotationAllowed(3));
    // The repeated 4 shows that the error is logged on each call and not once per value: three
    // calls, three messages.
    for (const int index : {4, 4, -1})
        EXPECT_FALSE(m_Player->GetAutorotationAllowed(index));
    EXPECT_EQ(m_Log.Count("orientation out of range"), 3u);
}

TEST_F(PlayerSettingsTests, DerivedSettingsForAudioAndColourSpace)
{
    struct AudioCase
    {
        bool recording;
        bool overrideMusic;
        int category;
        bool mix;
    };
    // Recording gives category 4 whatever the music setting. Without it, the music override
    // chooses between 1 and 2. Mixing is the opposite of the override in all four rows.
    const AudioCase cases[] = {
        {false, false, 1, true}, {false, true, 2, false}, {true, false, 4, true}, {true, true, 4, false}};
    for (const AudioCase& testCase : cases)
    {
        m_Player->prepareIOSForRecording = testCase.recording;
        m_Player->overrideIPodMusic = testCase.overrideMusic;
        const AudioSessionSettings audio = m_Player->GetAudioSessionSettings();
        EXPECT_EQ(audio.category, testCase.category);
        EXPECT_EQ(audio.mixWithOtherAudio, testCase.mix);
    }

    // The record's srgb answer is still false, so the wish for colour space 1 falls back to 0
    // until the hook reports support.
    m_Player->m_ActiveColorSpace = 1;
    EXPECT_EQ(m_Player->GetDesiredColorSpace(), 0);
    gPlayerSettingsHookRecord.srgb = true;
    EXPECT_EQ(m_Player->GetDesiredColorSpace(), 1);
    // The core's active colour space follows the loaded settings, -1 without them.
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // The record still says srgb is supported, but with no hook to ask, the answer returns to 0.
    SetPlayerSettingsHooks(PlayerSettingsHooks{});
    EXPECT_EQ(m_Player->GetDesiredColorSpace(), 0);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    // Without a registered manager the live query gives -1, while the cached one stays at 0.
    SetManagerInContext(kPlayerSettings, nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_EQ(GetCachedActiveColorSpace(), 0);
}

TEST_F(PlayerSettingsTests, TheDefaultCursorIsInstalledOnlyWithADeviceAndInModesOneAndTwo)
{
    m_Player->Reset();
    m_Player->cursorHotspot = Vector2f(2.0f, 5.0f);
    // Mode 1 with no device: no cursor call may be made.
    m_Player->PostLoadSetup(1);
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorCalls, 0);

    gPlayerSettingsHookRecord.deviceAvailable = true;
    // Now the device is there, so the mode alone prevents the call; mode 2 just below lets it
    // through.
    m_Player->PostLoadSetup(3);
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorCalls, 0);
    m_Player->PostLoadSetup(2);
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorCalls, 1);
    // Reset leaves the cursor reference at instance ID 0, so the texture is null, yet the call is
    // made and carries the hotspot.
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorTexture, nullptr);
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorHotspot, Vector2f(2.0f, 5.0f));

    // A second route to the cursor, which finds the settings through the context: it adds one call
    // while they are registered and none after they are removed.
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorCalls, 2);
    SetManagerInContext(kPlayerSettings, nullptr);
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(gPlayerSettingsHookRecord.cursorCalls, 2);
}
