/*
 * Exercises how view, render-plugin and application events reach their listeners through
 * NSNotificationCenter. Listeners state which selectors they answer, registration turns those
 * answers into observers, and a posted notification then calls the matching method. The listeners
 * here append to one shared log, gHeard, so a test can compare both the set and the order of the
 * calls. The fixture empties that log before each test and resets the notification center after
 * it, because observers outlive the test body that added them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Deroz/DisplaySurface.h"
#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/PropertyValue.h"
#include "Runtime/Platform/NotificationServices.h"

namespace
{
// Shared by the listeners and by the plain function callbacks below, which cannot capture a local.
// Order matters: the tests compare the whole vector.
std::vector<std::string> gHeard;

// Answers only viewDidAppear: and viewDidLayoutSubviews:.
class AppearanceListener : public DerozViewControllerListener
{
public:
    // Registration goes by this answer, so two selectors give two observers. An override added
    // below without its selector here would not be registered.
    bool respondsToSelector(Selector selector) const override
    {
        return selector == kViewDidAppear || selector == kViewDidLayoutSubviews;
    }
    void viewDidAppear(const NSNotification& notification) override { gHeard.push_back(notification.name); }
    void viewDidLayoutSubviews(const NSNotification& notification) override { gHeard.push_back(notification.name); }
};

class RecordingPlugin : public RenderPluginDelegate
{
public:
    explicit RecordingPlugin(const char* name) : m_Name(name) {}
    bool respondsToRenderSelector(RenderSelector selector) const override
    {
        return selector == kMainDisplayInited || selector == kOnFrameResolved;
    }
    bool respondsToLifeCycleSelector(Selector selector) const override { return selector == kWillResignActive; }
    void mainDisplayInited(DerozDisplaySurfaceBase* surface) override
    {
        // The base call comes first; the array test later reads the surface back from the member
        // through mainDisplaySurface().
        RenderPluginDelegate::mainDisplayInited(surface);
        gHeard.push_back(m_Name + " inited");
    }
    void onFrameResolved() override { gHeard.push_back(m_Name + " resolved"); }
    void willResignActive(const NSNotification&) override { gHeard.push_back(m_Name + " resign"); }

private:
    std::string m_Name;
};

class DerozNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override { gHeard.clear(); }
    // The listeners are locals of the test bodies and are gone by now, so their observers must not
    // survive into the next test.
    void TearDown() override { NSNotificationCenter::Reset(); }
};

TEST_F(DerozNotificationsTest, ListenersObserveOnlyTheSelectorsTheyAnswer)
{
    char name[64];
    ASSERT_TRUE(ViewNotificationNameForSelector("viewDidAppear:", name, sizeof(name)));
    EXPECT_STREQ(name, kDerozViewDidAppear);
    ASSERT_TRUE(ViewNotificationNameForSelector("interfaceWillChangeOrientation:", name, sizeof(name)));
    EXPECT_STREQ(name, kDerozInterfaceWillChangeOrientation);
    // The same selector that succeeded with 64 bytes is refused with 10: a name that does not fit
    // yields false, not a shortened name.
    EXPECT_FALSE(ViewNotificationNameForSelector("viewDidAppear:", name, 10));

    AppearanceListener listener;
    RegisterViewNotificationListener(&listener);
    // A null name counts the observers under every name, here one for each answered selector; the
    // next line narrows the count to one name.
    EXPECT_EQ(NSNotificationCenter::observerCount(&listener, nullptr), 2);
    EXPECT_EQ(NSNotificationCenter::observerCount(&listener, kDerozViewDidAppear), 1);
    PostViewControllerNotification(kDerozViewWillAppear);
    PostViewControllerNotification(kDerozViewDidAppear);
    // Two notifications were posted, but viewWillAppear: is not answered, so only the second one
    // is logged.
    EXPECT_EQ(gHeard, std::vector<std::string>{kDerozViewDidAppear});

    // Removal covers the layout notification too.
    UnregisterViewNotificationListener(&listener);
    EXPECT_EQ(NSNotificationCenter::observerCount(&listener, nullptr), 0);
    PostViewControllerNotification(kDerozViewDidLayoutSubviews);
    EXPECT_EQ(gHeard.size(), 1U);
}

TEST_F(DerozNotificationsTest, OpenURLInfoHoldsOnlyPresentValues)
{
    const OpenURLInfo urlOnly = MakeOpenURLInfo("deroz://level/3", nullptr, nullptr);
    // An absent value takes no slot: one of three arguments gives count 1, and looking up a
    // missing key gives null instead of an empty string.
    ASSERT_EQ(urlOnly.count, 1);
    EXPECT_STREQ(urlOnly.keys[0], "url");
    EXPECT_STREQ(urlOnly.Find("url"), "deroz://level/3");
    EXPECT_EQ(urlOnly.Find("sourceApplication"), nullptr);

    const OpenURLInfo all = MakeOpenURLInfo("u", "com.example.app", "note");
    ASSERT_EQ(all.count, 3);
    EXPECT_STREQ(all.Find("annotation"), "note");
}

TEST_F(DerozNotificationsTest, ArrayDelegateForwardsToMembersThatAnswer)
{
    RecordingPlugin first("first");
    RecordingPlugin second("second");
    RenderPluginDelegate* const members[] = {&first, &second};
    RenderPluginArrayDelegate array;
    array.setDelegateArray(members, 2);

    DerozDisplaySurfaceBase surface{};
    array.mainDisplayInited(&surface);
    EXPECT_EQ(array.mainDisplaySurface(), &surface);
    EXPECT_EQ(first.mainDisplaySurface(), &surface);
    array.onFrameResolved();
    // Members that do not answer are skipped.
    array.onAfterMainDisplaySurfaceRecreate();

    // The array registered itself (and each member) for the application's
    // notifications; members hear them once through their own registration
    // and once through the array.
    NSNotificationCenter::postNotification(UIApplicationWillResignActiveNotification, nullptr, nullptr);
    // One post gives four "resign" entries: two members times two routes. Both routes visit first
    // and then second, so the list does not show which route ran earlier.
    const std::vector<std::string> expected = {"first inited", "second inited", "first resolved", "second resolved",
                                               "first resign", "second resign", "first resign",   "second resign"};
    EXPECT_EQ(gHeard, expected);
}
TEST_F(DerozNotificationsTest, ApplicationCallbacksPostBeforeAnsweringTheHandler)
{
    DerozAppController controller;
    // Its value is never read; the address alone serves as the observer's identity.
    int observer = 0;
    // This observer and the completion handler write to the same log, which is what makes their
    // relative order visible.
    NSNotificationCenter::addObserver(
        &observer, [](void*, const NSNotification& notification) { gHeard.push_back(notification.name); },
        kDerozDidReceiveRemoteNotification, nullptr);
    PropertyValueRef payload = PropertyValue::NewDictionary();
    PropertyValueRef aps = PropertyValue::NewDictionary();
    aps->setObject("alert", PropertyValue::NewString("Ready"));
    payload->setObject("aps", aps);
    controller.applicationDidReceiveRemoteNotificationFetch(
        *payload, [](int result, void*) { gHeard.push_back("handler " + std::to_string(result)); }, nullptr);
    const std::vector<std::string> expected = {kDerozDidReceiveRemoteNotification, "handler 1"};
    EXPECT_EQ(gHeard, expected);
    // Kept for scripts as well.
    ASSERT_EQ(GetRemoteNotificationCount(), 1u);
    EXPECT_EQ(GetRemoteNotification(0)->alertBody, "Ready");
    // The stored notifications are not part of the fixture's cleanup, so they are dropped here.
    CleanupNotificationServices();

    // openURL with no source application or annotation: the single key "url".
    static int urlKeys = -1;
    // urlKeys is static because the callback cannot capture, and it starts at -1 so that a
    // callback that never ran differs from an empty info.
    NSNotificationCenter::addObserver(
        &observer,
        [](void*, const NSNotification& notification)
        { urlKeys = static_cast<const OpenURLInfo*>(notification.userInfo)->count; },
        kDerozOnOpenURL, nullptr);
    EXPECT_TRUE(controller.applicationOpenURL("deroz://shop", nullptr, nullptr));
    EXPECT_EQ(urlKeys, 1);
}
} // namespace
