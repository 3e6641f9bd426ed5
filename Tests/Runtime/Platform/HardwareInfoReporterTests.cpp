// The hardware report's forms and encoding, when the first report and the
// resume updates are sent, over a web factory that records each post.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/GraphicsSurvey.h"
#include "Runtime/Platform/HardwareInfoReporter.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Files/Web/WWWTestSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
TEST(HardwareSurveyFormTests, FormValuesAreEncodedByteByByte)
{
    struct EncodingCase
    {
        std::string value;
        const char* encoded;
    };
    const EncodingCase cases[] = {
        {"iPhone OS 9.3", "iPhone+OS+9.3"},
        {"a&b=c", "a%26b%3dc"},
        {"@;:<>?\"'/\\!#%+", "%40%3b%3a%3c%3e%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\x1f") + "\x7f", "%1f%7f"},
        {"\xc3\xa9", "%c3%a9"},
        {"Az09-_.~*()$,[]", "Az09-_.~*()$,[]"},
        {"", ""},
    };
    for (const EncodingCase& test : cases)
        EXPECT_EQ(UrlEncodeFormValue(test.value), test.encoded) << test.value;
}

TEST(HardwareSurveyFormTests, TheDriverTextLeavesTheVersionOnlyFromPositionTwoOn)
{
    struct VersionCase
    {
        const char* version;
        const char* driver;
        const char* reported;
    };
    const VersionCase cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3", "Mesa 22.3", "OpenGL ES 3.2"},
        {"Mesa 22.3 OpenGL ES", "Mesa 22.3", "Mesa 22.3 OpenGL ES"},
        {"xMesa", "Mesa", "xMesa"},
        {"ab Mesa tail", "Mesa", "ab tail"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "Other", "OpenGL ES 3.0"},
    };
    for (const VersionCase& test : cases)
        EXPECT_EQ(VersionWithoutDriver(test.version, test.driver), test.reported) << test.version;
}

HardwareSurveyProfile FixedProfile()
{
    HardwareSurveyProfile profile;
    profile.os = "iPhone OS 9.3";
    profile.cpu = "arm64";
    profile.graphics.renderer = "Mali G71";
    profile.graphics.vendor = "ARM";
    profile.graphics.version = "OpenGL ES 3.2";
    profile.graphics.driver = "v1 r9";
    profile.graphics.shaderLevel = 30;
    profile.graphics.rendererType = 11;
    profile.graphics.textureFormats = 0x3f;
    profile.graphics.renderTextureFormats = 0x7;
    profile.graphics.featureFlags = 0x200f;
    profile.graphics.videoMemoryMB = 256;
    profile.graphics.depthRenderTextures = true;
    profile.cpuCount = 2;
    profile.ramMB = 1024;
    profile.screenWidth = 640;
    profile.screenHeight = 1136;
    profile.dpi = 326;
    profile.uuid = "A1B2&C3";
    profile.model = "iPhone8,1";
    profile.build = "1.0 beta";
    profile.appId = "com.example.game";
    profile.projectId = "p=1";
    profile.language = "en";
    return profile;
}

TEST(HardwareSurveyFormTests, TheFirstReportAndTheUpdateCarryEveryFieldInOrder)
{
    HardwareSurveyProfile profile = FixedProfile();
    EXPECT_EQ(HardwareSurveyReportBody(profile, "deroz-hardware-survey-v1-key"),
              "os=iPhone+OS+9.3&cpu=arm64&gfxname=Mali+G71&gfxvendor=ARM&gfxversion=OpenGL+ES+3.2"
              "&gfxdriver=v1+r9&gfxshader=30&gfxapi=11&gfxtex=63&gfxrt=7&gfxflags=8207&cpucount=2&cpufreq=0"
              "&ram=1024&vram=256&screen=640+x+1136&dpi=326&platform=8&flags=3238004800"
              "&hash=02b88772d73c92e2d9945b72ab71de8f&appId=com.example.game&uuid=A1B2%26C3&model=iPhone8,1"
              "&deroz=5.3.5p7&build=1.0+beta&projectId=p%3d1");
    EXPECT_EQ(HardwareSurveyUpdateBody(profile, "AD-1", false),
              "&projectId=p%3d1&adId=AD-1&limitAdTracking=1&lang=en&deroz=5.3.5p7&os=iPhone+OS+9.3"
              "&appId=com.example.game&uuid=A1B2%26C3&platform=8");

    profile.projectId.clear();
    EXPECT_EQ(HardwareSurveyReportBody(profile, "").find("projectId"), std::string::npos);
    EXPECT_EQ(HardwareSurveyUpdateBody(profile, "", true),
              "&lang=en&deroz=5.3.5p7&os=iPhone+OS+9.3&appId=com.example.game&uuid=A1B2%26C3&platform=8");
}

TEST(HardwareSurveyFormTests, GraphicsCapabilitiesBecomeTheReportsBitSets)
{
    GraphicsCaps caps;
    caps.supportsTextureFormat[12] = 1;       // bit 1
    caps.supportsTextureFormat[18] = 1;       // bit 9
    caps.supportsTextureFormat[4] = 1;        // not reported
    caps.supportsRenderTextureFormat[1] = 1;  // bit 1, depth
    caps.supportsRenderTextureFormat[13] = 1; // bit 7
    caps.npotSupport = 2;
    caps.hasComputeShaders = true;
    caps.has3DTextures = true;
    caps.videoMemoryMB = 511.9f;
    const HardwareSurveyGraphics graphics = DescribeGraphicsForSurvey(caps, 11);
    EXPECT_EQ(graphics.textureFormats, 1u | 2u | (1u << 9));
    EXPECT_EQ(graphics.renderTextureFormats, 1u | 2u | (1u << 7));
    EXPECT_EQ(graphics.featureFlags, 3u | 4u | (1u << 13));
    EXPECT_EQ(graphics.videoMemoryMB, 511);
    EXPECT_TRUE(graphics.depthRenderTextures);
    EXPECT_FALSE(graphics.shadowMapRenderTextures);

    caps.npotSupport = 1;
    EXPECT_EQ(DescribeGraphicsForSurvey(caps, 11).featureFlags & 3u, 1u);
}

struct Post
{
    std::string url;
    std::string body;
    std::string contentType;
};
dynamic_array<Post*> gPosts;

WWW* RecordPost(const char* const url, const void* const body, const size_t length, const WWWHeaderMap& headers,
                const bool cached, const uint64_t first, const uint64_t second, const uint32_t crc)
{
    Post* const post = new Post{url, std::string(static_cast<const char*>(body), length), ""};
    const auto contentType = headers.find(EngineString("Content-Type"));
    if (contentType != headers.end())
        post->contentType = contentType->second.c_str();
    gPosts.push_back(post);
    return CreateMemoryWWW(url, body, length, headers, cached, first, second, crc);
}

int64_t gClock = 0;

int64_t TestClock()
{
    return gClock;
}

bool PauseCallbackRegistered()
{
    const auto& callbacks = EngineCallbackRegistry::Get().pauseChanged;
    for (uint32_t index = 0; index < callbacks.GetNumRegistered(); ++index)
    {
        if (callbacks.GetCallback(index) == &HardwareInfoReporter::OnPauseChanged)
            return true;
    }
    return false;
}

class HardwareInfoReporterTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        m_Settings = Create<PlayerSettings>();
        ASSERT_TRUE(SetManagerInContext(kPlayerSettings, m_Settings));
        m_Settings->submitAnalytics = true;
        m_Settings->bundleIdentifier = "com.example.game";
        SetPreferenceString("StatsDone", "");
        SetHardwareSurveySettings({"https://stats.example.invalid/HWStats.cgi",
                                   "https://stats.example.invalid/HWStatsUpdate.cgi", "deroz-hardware-survey-v1-key"});
        SetHardwareSurveyClock(&TestClock);
        gClock = 1000000;
        WWW::SetPlatformFactory(&RecordPost);
    }

    void TearDown() override
    {
        HardwareInfoReporter::Stop(m_Reporter);
        ResetHardwareSurveyState();
        SetHardwareSurveyClock(nullptr);
        SetHardwareSurveySettings({});
        WWW::SetPlatformFactory(nullptr);
        for (Post* const post : gPosts)
            delete post;
        gPosts.clear();
        SettingsManagerTest::TearDown();
    }

    void PauseAt(const int64_t time, const bool paused)
    {
        gClock = time;
        EngineCallbackRegistry::Get().pauseChanged.Invoke(paused);
    }

    PlayerSettings* m_Settings = nullptr;
    HardwareInfoReporter m_Reporter;
};

TEST_F(HardwareInfoReporterTests, TheFirstReportGoesOutOncePerInstallation)
{
    HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
    ASSERT_EQ(gPosts.size(), 1u);
    EXPECT_EQ(gPosts[0]->url, "https://stats.example.invalid/HWStats.cgi");
    EXPECT_EQ(gPosts[0]->contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(gPosts[0]->body.rfind("os=", 0), 0u);
    EXPECT_NE(gPosts[0]->body.find("&appId=com.example.game&"), std::string::npos);
    EXPECT_NE(m_Reporter.reportRequest(), nullptr);
    EXPECT_EQ(GetPreferenceString("StatsDone", ""), "1");

    // The next start of the same installation.
    HardwareInfoReporter::Stop(m_Reporter);
    EXPECT_EQ(m_Reporter.reportRequest(), nullptr);
    EXPECT_FALSE(PauseCallbackRegistered());
    HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
    EXPECT_EQ(gPosts.size(), 1u);
    EXPECT_TRUE(PauseCallbackRegistered());
}

TEST_F(HardwareInfoReporterTests, AResumeSendsAnUpdateOnlyHalfAnHourAfterTheLastPauseChange)
{
    SetPreferenceString("StatsDone", "1");
    HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
    ASSERT_TRUE(gPosts.empty());

    // The first resume of the process sends one.
    PauseAt(gClock, false);
    ASSERT_EQ(gPosts.size(), 1u);
    EXPECT_EQ(gPosts[0]->url, "https://stats.example.invalid/HWStatsUpdate.cgi");
    EXPECT_NE(gPosts[0]->body.find("&appId=com.example.game&"), std::string::npos);

    PauseAt(gClock + 60, true);
    PauseAt(gClock + 10 * 60, false);
    EXPECT_EQ(gPosts.size(), 1u);
    PauseAt(gClock + 60, true);
    PauseAt(gClock + 31 * 60, false);
    EXPECT_EQ(gPosts.size(), 2u);
    EXPECT_NE(m_Reporter.updateRequest(), nullptr);
}

TEST_F(HardwareInfoReporterTests, NothingIsSentWhenAnalyticsAreOffOrNoEndpointIsSet)
{
    m_Settings->submitAnalytics = false;
    HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
    PauseAt(gClock, false);
    PauseAt(gClock + 3600, true);
    PauseAt(gClock + 3600, false);
    m_Reporter.OnAdsIdReceived("AD-1", true, "");
    EXPECT_TRUE(gPosts.empty());
    EXPECT_EQ(GetPreferenceString("StatsDone", ""), "");
    HardwareInfoReporter::Stop(m_Reporter);

    // Analytics on, no service configured or one in the clear: nothing sent, nothing marked done.
    m_Settings->submitAnalytics = true;
    const HardwareSurveySettings unusable[] = {
        {},
        {"http://stats.example.invalid/HWStats.cgi", "http://stats.example.invalid/HWStatsUpdate.cgi", "key"},
    };
    for (const HardwareSurveySettings& settings : unusable)
    {
        SetHardwareSurveySettings(settings);
        HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
        PauseAt(gClock + 7200, false);
        HardwareInfoReporter::Stop(m_Reporter);
    }
    EXPECT_TRUE(gPosts.empty());
    EXPECT_EQ(GetPreferenceString("StatsDone", ""), "");
}

TEST_F(HardwareInfoReporterTests, AnAdvertisingIdentifierSendsAnUpdateCarryingIt)
{
    SetPreferenceString("StatsDone", "1");
    HardwareInfoReporter::Start(m_Reporter, HardwareSurveyGraphics());
    m_Reporter.OnAdsIdReceived("AD-2", true, "not available");
    EXPECT_TRUE(gPosts.empty());
    m_Reporter.OnAdsIdReceived("AD-1", false, "");
    ASSERT_EQ(gPosts.size(), 1u);
    EXPECT_NE(gPosts[0]->body.find("&adId=AD-1&limitAdTracking=1&"), std::string::npos);
}
} // namespace
