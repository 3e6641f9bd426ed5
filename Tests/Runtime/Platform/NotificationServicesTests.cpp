// Received notifications kept for scripts: remote payloads parsed with their
// values type-checked, and the local notification's properties over a
// managed wrapper holding its box.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Platform/NotificationServices.h"
#include "Tests/Support/LogCapture.h"

namespace NotificationServicesTestTypes
{
// The managed notification as the internal calls see it: the box in its first field.
class Notification : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Untyped on purpose of the calls: the local calls keep a LocalNotificationBox here and the
    // remote ones a RemoteNotificationRecord, so a wrapper may only be passed to the calls of the
    // kind that filled it.
    void* m_Ptr;
};

void RegisterNotificationTestImage()
{
    // Registration lasts for the whole process while SetUp runs before each test, so the flag
    // makes later calls return before the image is created a second time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("NotificationServicesTests", "NotificationServicesTests.dll");
    RegisterManagedClass<Notification>(image, "NotificationServicesTests", "Notification")
        .Field(DEROZ_FIELD(Notification, m_Ptr));
}
} // namespace NotificationServicesTestTypes

namespace
{
using NotificationServicesTestTypes::Notification;

// Null comes out as "(null)", so a property that answers null can be told from one that answers an
// empty string.
std::string NotificationText(ScriptingString text)
{
    if (text == nullptr)
        return "(null)";
    // Room for 256 bytes, enough for the short texts used here; a longer expected text would need
    // a larger buffer.
    char buffer[256];
    ManagedStringToUtf8(static_cast<System::String*>(text), buffer, sizeof(buffer));
    return buffer;
}

ScriptingStringArg NotificationString(const char* text)
{
    // Null stays a null string argument and does not become an empty one, which lets a test clear
    // a property.
    return ScriptingStringArg{text != nullptr ? System::String::NewUtf8(text) : nullptr};
}

// A null alert leaves the "alert" key out altogether instead of storing an empty value under it.
PropertyValueRef Aps(PropertyValueRef alert)
{
    PropertyValueRef aps = PropertyValue::NewDictionary();
    if (alert != nullptr)
        aps->setObject("alert", std::move(alert));
    return aps;
}

// The value is stored under "aps" whatever its type, so a case can pass a string where the parser
// expects a dictionary.
PropertyValueRef Payload(PropertyValueRef aps)
{
    PropertyValueRef payload = PropertyValue::NewDictionary();
    payload->setObject("aps", std::move(aps));
    return payload;
}

TEST(RemoteNotificationPayloadTests, TheAlertBadgeAndSoundComeFromApsAndTheRestIsUserInfo)
{
    // In a dictionary alert, "body" gives the text and a false "show-view" turns hasAction off;
    // the plain-text alert further down has no such key and keeps its action.
    PropertyValueRef alert = PropertyValue::NewDictionary();
    alert->setObject("body", PropertyValue::NewString("Lives refilled"));
    alert->setObject("show-view", PropertyValue::NewBool(false));
    PropertyValueRef payload = Payload(Aps(alert));
    // The dictionary was moved into the payload, so it is looked up again to be extended. The
    // lookup gives the stored object itself, and keys set on it are seen by the parser.
    payload->objectForKey("aps")->setObject("badge", PropertyValue::NewInteger(3));
    payload->objectForKey("aps")->setObject("sound", PropertyValue::NewString("chime.caf"));
    payload->setObject("level", PropertyValue::NewInt(7));

    const RemoteNotificationRecord record = ParseRemoteNotification(*payload);
    EXPECT_EQ(record.alertBody, "Lives refilled");
    EXPECT_FALSE(record.hasAction);
    EXPECT_EQ(record.badgeNumber, 3);
    EXPECT_EQ(record.soundName, "chime.caf");
    // Asserted, not just expected, because the lines below dereference it. "level" is the one key
    // beside "aps", hence exactly one entry.
    ASSERT_NE(record.userInfo, nullptr);
    ASSERT_EQ(record.userInfo->entries().size(), 1u);
    EXPECT_EQ(record.userInfo->entries()[0].first, "level");
    EXPECT_EQ(record.userInfo->objectForKey("aps"), nullptr);

    // A plain-text alert: the body, with the action kept; no other keys, no user info.
    const RemoteNotificationRecord plain = ParseRemoteNotification(*Payload(Aps(PropertyValue::NewString("Hello"))));
    EXPECT_EQ(plain.alertBody, "Hello");
    EXPECT_TRUE(plain.hasAction);
    EXPECT_EQ(plain.badgeNumber, 0);
    EXPECT_EQ(plain.userInfo, nullptr);
}

// Each case breaks a single value. The parser must log it and leave the badge at 0, the sound
// empty and the user info null, without giving up on the call.
TEST(RemoteNotificationPayloadTests, ValuesOfTheWrongTypeAreLoggedAndSkipped)
{
    struct WrongCase
    {
        const char* what;
        PropertyValueRef payload;
    };
    // A number inside a string is not converted: the badge "9" is reported as a wrong type and the
    // record still says 0.
    PropertyValueRef badBadge = Payload(Aps(PropertyValue::NewString("kept")));
    badBadge->objectForKey("aps")->setObject("badge", PropertyValue::NewString("9"));
    PropertyValueRef badSound = Payload(Aps(PropertyValue::NewString("kept")));
    badSound->objectForKey("aps")->setObject("sound", PropertyValue::NewInt(1));
    PropertyValueRef badBody = PropertyValue::NewDictionary();
    badBody->setObject("body", PropertyValue::NewInt(5));
    const WrongCase cases[] = {
        {"aps not a dictionary", Payload(PropertyValue::NewString("aps"))},
        {"badge a string", badBadge},
        {"sound a number", badSound},
        {"alert a number", Payload(Aps(PropertyValue::NewDouble(1.5)))},
        {"body a number", Payload(Aps(badBody))},
    };
    for (const WrongCase& test : cases)
    {
        // The capture lives for one pass of the loop, so a message logged for an earlier case
        // cannot satisfy the check of a later one.
        LogCapture log;
        const RemoteNotificationRecord record = ParseRemoteNotification(*test.payload);
        EXPECT_NE(log.Text().find("Invalid key/value type."), std::string::npos) << test.what;
        EXPECT_EQ(record.badgeNumber, 0) << test.what;
        EXPECT_EQ(record.soundName, "") << test.what;
        EXPECT_EQ(record.userInfo, nullptr) << test.what;
    }
}

class NotificationServicesTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        NotificationServicesTestTypes::RegisterNotificationTestImage();
    }

    void TearDown() override
    {
        // Received notifications, the availability of the platform class and the device profile
        // all outlive a single test. They are put back here because the tests change them without
        // restoring them.
        CleanupNotificationServices();
        SetUILocalNotificationClassAvailable(true);
        SetDeviceProfile(GetDefaultDeviceProfile());
    }

    // InitWrapper stores the new box in m_Ptr, and does so even when the platform class is
    // missing. A test ends the box with LocalNotification_Destroy.
    static Notification* NewWrapper()
    {
        Notification* const wrapper = ManagedNew<Notification>();
        LocalNotification_InitWrapper(ScriptingPtrArg{wrapper});
        return wrapper;
    }

    static void SetSystemVersion(const char* version)
    {
        // Starts from the default profile so that only the version differs. strncpy fills the rest
        // of its range with zeros, so a shorter version leaves no tail of the default one behind.
        DeviceProfile profile = GetDefaultDeviceProfile();
        std::strncpy(profile.systemVersion, version, sizeof(profile.systemVersion) - 1);
        SetDeviceProfile(profile);
    }
};

TEST_F(NotificationServicesTests, ALocalNotificationsPropertiesGoThroughItsBox)
{
    Notification* const wrapper = NewWrapper();
    const ScriptingPtrArg self{wrapper};
    ASSERT_NE(wrapper->m_Ptr, nullptr);
    // 1.5e8 is a whole number that a double holds exactly, so the value read back can be compared
    // for equality.
    LocalNotification_SetFireDate(self, 1.5e8);
    LocalNotification_set_alertBody(self, NotificationString("Come back"));
    LocalNotification_set_hasAction(self, false);
    // A negative badge comes back as it was set; it is not raised to zero.
    LocalNotification_set_applicationIconBadgeNumber(self, -4);
    LocalNotification_set_timeZone(self, NotificationString("Europe/Paris"));
    LocalNotification_set_repeatInterval(self, 16);
    EXPECT_EQ(LocalNotification_GetFireDate(self), 1.5e8);
    EXPECT_EQ(NotificationText(LocalNotification_get_alertBody(self)), "Come back");
    EXPECT_FALSE(LocalNotification_get_hasAction(self));
    EXPECT_EQ(LocalNotification_get_applicationIconBadgeNumber(self), -4);
    EXPECT_EQ(NotificationText(LocalNotification_get_timeZone(self)), "Europe/Paris");
    EXPECT_EQ(LocalNotification_get_repeatInterval(self), 16);
    // The sound was never set, and an unset string answers null, not an empty string.
    EXPECT_EQ(NotificationText(LocalNotification_get_soundName(self)), "(null)");
    // Null replaces the zone set above, so a property can be cleared again after use.
    LocalNotification_set_timeZone(self, NotificationString(nullptr));
    EXPECT_EQ(NotificationText(LocalNotification_get_timeZone(self)), "(null)");

    // Destroyed: the pointer is cleared, and every call answers the empty values.
    LocalNotification_Destroy(self);
    EXPECT_EQ(wrapper->m_Ptr, nullptr);
    // The second call finds a null m_Ptr and must do nothing, as a script may destroy the same
    // notification twice.
    LocalNotification_Destroy(self);
    EXPECT_EQ(LocalNotification_GetFireDate(self), 0.0);
    EXPECT_EQ(NotificationText(LocalNotification_get_alertBody(self)), "(null)");
}

TEST_F(NotificationServicesTests, AMissingPlatformClassGivesAnEmptyBoxAnsweringZeroOrNull)
{
    // Switched off before the wrapper is made, so that its box is created without a notification
    // inside.
    SetUILocalNotificationClassAvailable(false);
    Notification* const wrapper = NewWrapper();
    const ScriptingPtrArg self{wrapper};
    ASSERT_NE(wrapper->m_Ptr, nullptr);
    // Two separate empty states: here the box exists and its notification is null, while after
    // Destroy m_Ptr itself is null. The calls have to cope with both.
    EXPECT_EQ(static_cast<LocalNotificationBox*>(wrapper->m_Ptr)->notification, nullptr);
    // With no notification to hold them, the values set here are dropped, and the getters below
    // answer null or zero.
    LocalNotification_set_alertBody(self, NotificationString("lost"));
    LocalNotification_set_repeatCalendar(self, 1);
    EXPECT_EQ(NotificationText(LocalNotification_get_alertBody(self)), "(null)");
    EXPECT_FALSE(LocalNotification_get_hasAction(self));
    EXPECT_EQ(LocalNotification_get_repeatCalendar(self), 0);
    EXPECT_EQ(LocalNotification_get_applicationIconBadgeNumber(self), 0);
    LocalNotification_Destroy(self);
    EXPECT_EQ(wrapper->m_Ptr, nullptr);
}

TEST_F(NotificationServicesTests, LaterCalendarsAreNumberedOnlyFromSystemFourOn)
{
    struct CalendarCase
    {
        const char* systemVersion;
        int index;
        int answered;
    };
    // Index 7 reads back as 0 on 3.2 but as 7 on 4.0, while 6 is accepted on 3.2 already. On 9.3
    // the last accepted index is 10: both 11 and -1 answer 0.
    const CalendarCase cases[] = {
        {"3.2", 7, 0}, {"3.2", 6, 6}, {"4.0", 7, 7}, {"9.3", 10, 10}, {"9.3", 11, 0}, {"9.3", -1, 0},
    };
    for (const CalendarCase& test : cases)
    {
        // The version is set before the calendar is, since the same index is answered differently
        // from one version to the next.
        SetSystemVersion(test.systemVersion);
        Notification* const wrapper = NewWrapper();
        const ScriptingPtrArg self{wrapper};
        EXPECT_EQ(LocalNotification_get_repeatCalendar(self), 0);
        LocalNotification_set_repeatCalendar(self, test.index);
        EXPECT_EQ(LocalNotification_get_repeatCalendar(self), test.answered) << test.systemVersion << " " << test.index;
        LocalNotification_Destroy(self);
    }
}

TEST_F(NotificationServicesTests, ReceivedNotificationsAreKeptAsCopiesInArrivalOrder)
{
    PropertyValueRef first = Payload(Aps(PropertyValue::NewString("one")));
    QueueRemoteNotification(*first);
    // Changes the alert inside the payload after it was queued. The first record must still say
    // "one", so nothing in it may depend on the caller's dictionary.
    first->objectForKey("aps")->setObject("alert", PropertyValue::NewString("changed"));
    QueueRemoteNotification(*Payload(Aps(PropertyValue::NewString("two"))));
    ASSERT_EQ(GetRemoteNotificationCount(), 2u);
    EXPECT_EQ(GetRemoteNotification(0)->alertBody, "one");
    EXPECT_EQ(GetRemoteNotification(1)->alertBody, "two");
    Notification* const remote = ManagedNew<Notification>();
    // The wrapper gets a copy of its own, because RemoteNotification_Destroy ends the wrapper's
    // hold on its record while the queue goes on keeping the other one.
    remote->m_Ptr = NewWithLabel<RemoteNotificationRecord>(MemoryLabel::Default, *GetRemoteNotification(1));
    EXPECT_EQ(NotificationText(RemoteNotification_get_alertBody(ScriptingPtrArg{remote})), "two");
    EXPECT_TRUE(RemoteNotification_get_hasAction(ScriptingPtrArg{remote}));
    RemoteNotification_Destroy(ScriptingPtrArg{remote});
    EXPECT_EQ(remote->m_Ptr, nullptr);

    UILocalNotification local;
    local.alertBody = "local";
    local.userInfo = PropertyValue::NewDictionary();
    QueueLocalNotification(local);
    // The user info is held by reference, so copying only the notification would let this key show
    // up in the queued one. The empty entries below prove that the dictionary was copied as well.
    local.userInfo->setObject("later", PropertyValue::NewInt(1));
    ASSERT_EQ(GetLocalNotificationCount(), 1u);
    EXPECT_EQ(GetLocalNotification(0)->notification->alertBody, "local");
    EXPECT_TRUE(GetLocalNotification(0)->notification->userInfo->entries().empty());

    SetRemoteNotificationDeviceToken({1, 2, 3});
    // A second token replaces the first and is not appended to it: the answer is {4}, not {1, 2,
    // 3, 4}.
    SetRemoteNotificationDeviceToken({4});
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), std::vector<uint8_t>{4});
    // A null error still has to leave a readable text, so a fixed one takes its place.
    SetRemoteNotificationError(nullptr);
    EXPECT_EQ(GetRemoteNotificationError(), "unknown error");
    SetRemoteNotificationError("no network");
    EXPECT_EQ(GetRemoteNotificationError(), "no network");
}
} // namespace
