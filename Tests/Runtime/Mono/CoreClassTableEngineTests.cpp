// The core class table against the real engine API image.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using CoreClassTableEngineTest = EngineScriptingTest;

TEST_F(CoreClassTableEngineTest, ThePlatformServiceClassesAndTheirCallbacksAreAllFound)
{
    // The fixture's SetUp already ran this setup under a capture of its own, so it is run again
    // here, after the log exists, to collect the table's messages.
    LogCapture log;
    m_MonoManager->PostLoadSetup(4);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (const LogCapture::Entry& entry : log.Entries())
    {
        // Other missing classes are tolerated, since the engine image here holds only part of the
        // API. Only a message that also contains one of the names below fails the test.
        if (entry.text.find("Unable to find") == std::string::npos)
            continue;
        for (const char* service :
             {"DerozEngine.iOS.", "SocialPlatforms", "NetworkMessageInfo", "NetworkPlayer", "NetworkViewID",
              "System.DateTime", "System.Collections.Hashtable", "System.Collections.ArrayList",
              "System.Collections.IList", "System.Collections.IDictionary"})
            EXPECT_EQ(entry.text.find(service), std::string::npos) << entry.text;
    }
    // A quiet log alone would not show that the entries were filled in, so a sample of classes and
    // callbacks is checked directly.
    EXPECT_NE(core.adBannerView, nullptr);
    EXPECT_FALSE(core.adBannerViewFireBannerWasLoaded.IsNull());
    EXPECT_FALSE(core.adInterstitialAdFireInterstitialWasViewed.IsNull());
    EXPECT_NE(core.localNotification, nullptr);
    EXPECT_NE(core.remoteNotification, nullptr);
    EXPECT_NE(core.gameCenterPlatform, nullptr);
    EXPECT_FALSE(core.gameCenterTriggerUsersCallbackWrapper.IsNull());
    EXPECT_NE(core.gcScoreData, nullptr);
    EXPECT_NE(core.networkMessageInfo, nullptr);
}
} // namespace
