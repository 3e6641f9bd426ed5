/*
 * Checks what texture settings and size limits turn into at the device, by matching fragments of
 * the argument text that a recording device keeps for each call. A test sets process-wide state or
 * a texture's own settings, clears the recorded calls, triggers an upload or ApplySettings and
 * reads the calls back. Clearing right before the trigger matters, since creating or uploading a
 * texture may already have left calls behind. Expected fragments depend on argument order, so a
 * change to the recorded format breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

namespace
{
using TextureSettingsTests = TextureFixture;

// The callback is a plain function without a context argument, so its count lives at file level
// and must be zeroed by the test that uses it.
int s_TexturesReloadedCalls = 0;
void CountTexturesReloaded()
{
    ++s_TexturesReloadedCalls;
}

TEST_F(TextureSettingsTests, UploadSkipsTopLevelsForTheLimitAndTheDeviceMaximum)
{
    struct Case
    {
        int width, height, mips, limit, maxSize;
        const char* expected; // width, height, format, mip count of the device call
    };
    // Each skipped level halves the sides and shortens the chain by one. With a maximum of 64, 256
    // x 256 with 9 levels loses two and arrives as 64 x 64 with 7. With 3 levels and a limit of
    // 10, 64 x 64 also loses two and arrives as 16 x 16 with 1.
    const Case cases[] = {
        // Never below 8 pixels a side: 16 >> 2 would be 4.
        {64, 16, 5, 2, 16384, "32, 8, 5, 4"},
        // A limit above the chain skips at most mip count - 1 levels.
        {64, 64, 3, 10, 16384, "16, 16, 5, 1"},
        {256, 256, 9, 0, 64, "64, 64, 5, 7"},
        // Nothing fits: the 1 x 1 substitute.
        {256, 256, 1, 0, 64, "1, 1, 5, 1"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxTextureSize = c.maxSize;
        // The buffer holds the full chain from level 0, because the upload itself decides which
        // levels to pass over.
        const int64_t size = MipChainByteSize(c.width, c.height, TextureFormat::ARGB32, c.mips);
        std::vector<uint8_t> pixels(size_t(size), 0);
        device.ClearCalls();
        EXPECT_TRUE(UploadTexture2DData(11, pixels.data(), pixels.size(), c.width, c.height, c.mips,
                                        TextureFormat::ARGB32, 3, 0, 0, c.limit, device));
        ASSERT_EQ(Uploads().size(), 1u);
        EXPECT_NE(Uploads()[0].find(c.expected), std::string::npos) << Uploads()[0];
    }
}

TEST_F(TextureSettingsTests, ChooseMipLevelForSize)
{
    // The side that must shrink most decides: 100 to 25 takes two halvings, although 60 already
    // fits into 64.
    EXPECT_EQ(ChooseMipLevelForSize(100, 60, 25, 64), 2);
    EXPECT_EQ(ChooseMipLevelForSize(64, 64, 64, 64), 0);
    // A target larger than the texture stays at level 0 instead of going negative.
    EXPECT_EQ(ChooseMipLevelForSize(16, 16, 64, 64), 0);
    // 256 down to 1 takes eight halvings, while the height needs none.
    EXPECT_EQ(ChooseMipLevelForSize(256, 4, 1, 4), 8);
}

TEST_F(TextureSettingsTests, EffectiveAnisotropyFollowsModeAndFilter)
{
    struct Case
    {
        int mode, filter, aniso, sent;
    };
    // Filter 0 sends 1 even for a stored 16, and so does the disabled mode. Forcing lifts 4 to 9.
    // Per texture, the value is held within 1 to 16, so 0 goes out as 1 and 20 as 16.
    const Case cases[] = {
        {kAnisoPerTexture, 0, 16, 1}, {kAnisoForcedOn, 1, 4, 9},     {kAnisoDisabled, 1, 16, 1},
        {kAnisoPerTexture, 1, 0, 1},  {kAnisoPerTexture, 2, 20, 16},
    };
    Texture2D& texture = Make<Texture2D>();
    for (const Case& c : cases)
    {
        SetAnisotropicFilteringMode(c.mode, true);
        // Written straight into the settings, not through the setters, so ApplySettings is what
        // makes the single device call.
        texture.GetSettings().m_FilterMode = c.filter;
        texture.GetSettings().m_Aniso = c.aniso;
        device.ClearCalls();
        texture.ApplySettings();
        const std::vector<std::string> calls = device.CallsNamed("SetTextureParams");
        ASSERT_EQ(calls.size(), 1u);
        // The commas on both sides keep a sent value of 1 from matching 16.
        const std::string expected = ", " + std::to_string(c.filter) + ", 0, " + std::to_string(c.sent) + ", ";
        EXPECT_NE(calls[0].find(expected), std::string::npos) << calls[0] << " mode " << c.mode;
    }
}

TEST_F(TextureSettingsTests, AnisoLimitsOutsideTheDeviceRangeAreLoggedStoredAndClampedOnTheDevice)
{
    LogCapture log;
    SetAnisoLimits(0, 20);
    EXPECT_EQ(LoggedLines(log), (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
    int minimum = 0, maximum = 0;
    GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);

    Texture2D& texture = Make<Texture2D>();
    // 18 lies within the stored limits of 0 to 20, so the effective value keeps it. The cut to 16
    // appears only in the device call.
    texture.GetSettings().m_Aniso = 18;
    EXPECT_EQ(texture.GetSettings().GetEffectiveAniso(), 18);
    device.ClearCalls();
    texture.ApplySettings();
    EXPECT_NE(device.CallsNamed("SetTextureParams")[0].find(", 1, 0, 16, "), std::string::npos);
}

TEST_F(TextureSettingsTests, SettersCallTheDeviceOnlyOnChangeAndConsistencyClamps)
{
    Texture2D& texture = Make<Texture2D>();
    device.ClearCalls();
    // These three values equal what a new texture already holds, so no call may follow.
    texture.SetFilterMode(1);
    texture.SetWrapMode(0);
    texture.SetAnisoLevel(1);
    EXPECT_EQ(device.CountCalls("SetTextureParams"), 0u);
    texture.SetFilterMode(2);
    texture.SetColorSpaceSetting(1);
    EXPECT_EQ(device.CountCalls("SetTextureParams"), 2u);

    GLTextureSettings settings;
    // Values outside the range go to the nearest bound: 7 becomes 2 and -3 becomes 0.
    settings.m_FilterMode = 7;
    settings.m_WrapMode = -3;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapMode, 0);
}

TEST_F(TextureSettingsTests, MasterLimitChangeReloadsEveryTextureAndTellsTheOwners)
{
    Texture2D& texture = MakePatterned(64, 64, TextureFormat::ARGB32, Texture2D::kInitMipChain);
    // Uploaded once up front, so the reload has a device texture to delete.
    texture.UploadTexture(false);
    RegisterTexturesReloadedCallback(&CountTexturesReloaded);
    s_TexturesReloadedCalls = 0;
    device.ClearCalls();

    // One level is skipped: 64 x 64 with its 7 levels returns as 32 x 32 with 6. TearDown sets the
    // limit back to 0.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(device.CountCalls("DeleteTexture"), 1u);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_NE(Uploads()[0].find(", 32, 32, 5, 6, 19, "), std::string::npos) << Uploads()[0];
    EXPECT_EQ(s_TexturesReloadedCalls, 1);

    // An unchanged limit does nothing.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(s_TexturesReloadedCalls, 1);
    UnregisterTexturesReloadedCallback(&CountTexturesReloaded);
}
} // namespace
