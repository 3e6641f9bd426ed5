/*
 * Checks that the managed Display list follows the platform's screens: the display manager is
 * started, the list is published once, and a screen is then connected and disconnected. The native
 * screen pointers serve as the identity compared on the managed side. Scripting must be up before
 * the list is published, so the fixture starts it first and shuts it down last.
 */
#include <gtest/gtest.h>

#include "Classes/Deroz/DisplayManager.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/Screens.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
// The display manager publishing the screen list to the managed Display
// class of the real engine API image.
class DisplayListTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        PlatformScreens::Reset();
    }
    void TearDown() override
    {
        DisplayManager::Destroy();
        PlatformScreens::Reset();
        NSNotificationCenter::Reset();
        EngineScriptingTest::TearDown();
    }
};

TEST_F(DisplayListTest, ScreensConnectedWhileRunningJoinTheNextList)
{
    using DerozEngine::Display;
    DisplayManager::Initialize();
    UpdateDisplayList();
    ASSERT_EQ(Display::get_displays()->Length(), 1);
    EXPECT_EQ(Display::get_main()->get_nativeHandle(), reinterpret_cast<intptr_t>(PlatformScreens::mainScreen()));

    // No UpdateDisplayList() call follows this connect or the later disconnect; fetching the
    // displays again must be enough to see the change.
    PlatformScreen* const external = PlatformScreens::connect(1920, 1080);
    System::ArrayOf<Display*>* const displays = Display::get_displays();
    ASSERT_EQ(displays->Length(), 2);
    EXPECT_EQ(displays->Data()[1]->get_nativeHandle(), reinterpret_cast<intptr_t>(external));

    PlatformScreens::disconnect(1);
    EXPECT_EQ(Display::get_displays()->Length(), 1);
}
} // namespace
