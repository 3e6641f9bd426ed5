// The game-service platform on a device without the game service: the
// engine's own answers through the real engine API image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/Platform/GameCenterPlatform.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Managed/Engine/PlatformServiceTestSupport.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
using namespace DerozEngine::SocialPlatforms;
using namespace DerozEngine::SocialPlatforms::GameCenter;
using namespace PlatformServiceTestSupport;

// Runs the engine scripting fixture with a recording graphics device in place, which the profile
// images need for their textures. The device is set before the base SetUp and removed after the
// base TearDown, so it is there for the whole life of the scene.
class GameServiceBindingsTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        EngineScriptingTest::SetUp();
        RegisterServiceProbe();
        // The journal is shared state outside the fixture; emptying it lets the test compare its
        // whole content.
        Journal().clear();
        LogCapture quiet;
        m_MonoManager->PostLoadSetup(4);
    }

    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        // The device is a member of this fixture, so the global pointer must not outlive it.
        SetGfxDevice(nullptr);
    }

    // Textures, for the profiles' images.
    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClassInfo, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        RegisterClassCallbacks(::Texture2D::kClassID, &::Texture2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    RecordingGfxDevice m_Device;
    GameCenterPlatform m_Platform;
};

// Nothing here advances a frame, so an answer that arrived later than its request would be absent
// from the journal at the end.
TEST_F(GameServiceBindingsTest, NobodySignsInAndEveryRequestIsAnsweredAtOnce)
{
    // Scripts reach the platform through its local user.
    LocalUser* const user = m_Platform.get_localUser();
    m_Platform.Authenticate(user, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "");
    EXPECT_EQ(Utf8(user->get_id()), "");
    // The placeholder photo.
    ASSERT_NE(user->get_image(), nullptr);
    EXPECT_EQ(user->get_image()->get_width(), 76);
    EXPECT_EQ(user->get_image()->get_height(), 76);

    m_Platform.LoadFriends(nullptr, ProbeDelegate<BoolCallback>("OnBool"));
    m_Platform.ResetAllAchievements(ProbeDelegate<BoolCallback>("OnBool"));
    m_Platform.ShowAchievementsUI();
    m_Platform.ShowLeaderboardUI();
    {
        // The capture covers just this request, so the text found must come from it and not from
        // an earlier call.
        LogCapture log;
        m_Platform.LoadAchievementDescriptions(ProbeDelegate<DescriptionsCallback>("OnDescriptions"));
        EXPECT_NE(log.Text().find(DerozEngine::kAuthenticationRequiredText), std::string::npos);
    }
    // The three "bool false" entries come from Authenticate, LoadFriends and ResetAllAchievements,
    // in that order. The two Show calls add no entry, and the descriptions callback still runs,
    // with an empty result.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool false", "bool false", "bool false", "descriptions 0"}));
}
} // namespace
