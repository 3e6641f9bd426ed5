#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"

namespace System::Collections
{
class IDictionary;
} // namespace System::Collections

namespace DerozEngine
{
namespace iOS
{
// The platform's calendar units, passed through unchanged.
enum class CalendarUnit : int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};

// The index of a calendar in the platform layer's table; the last four only
// from system 4.0 on.
enum class CalendarIdentifier : int32_t
{
    GregorianCalendar = 0,
    BuddhistCalendar = 1,
    ChineseCalendar = 2,
    HebrewCalendar = 3,
    IslamicCalendar = 4,
    IslamicCivilCalendar = 5,
    JapaneseCalendar = 6,
    RepublicOfChinaCalendar = 7,
    PersianCalendar = 8,
    IndianCalendar = 9,
    ISO8601Calendar = 10,
};

// A handle on one of the device's local notifications. It owns the native
// notification from construction until its finalizer; one the platform
// could not make reads null, 0 or false and ignores writes.
class LocalNotification final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: a new native notification.
    void Construct();
    void Finalize() override;

    // Kind unspecified, showing universal time.
    System::DateTime get_fireDate();
    // Universal values stay; any other kind is taken as local time.
    void set_fireDate(System::DateTime value);

    System::String* get_timeZone();
    void set_timeZone(System::String* value);
    CalendarUnit get_repeatInterval();
    void set_repeatInterval(CalendarUnit value);
    CalendarIdentifier get_repeatCalendar();
    void set_repeatCalendar(CalendarIdentifier value);
    System::String* get_alertBody();
    void set_alertBody(System::String* value);
    System::String* get_alertAction();
    void set_alertAction(System::String* value);
    bool get_hasAction();
    void set_hasAction(bool value);
    System::String* get_alertLaunchImage();
    void set_alertLaunchImage(System::String* value);
    int32_t get_applicationIconBadgeNumber();
    void set_applicationIconBadgeNumber(int32_t value);
    System::String* get_soundName();
    void set_soundName(System::String* value);
    static System::String* get_defaultSoundName();
    // A new dictionary converted from the native one; empty when it has none.
    System::Collections::IDictionary* get_userInfo();
    void set_userInfo(System::Collections::IDictionary* value);

    void InitWrapper();
    void Destroy();
    double GetFireDate();
    void SetFireDate(double secondsSinceReferenceDate);

    // The native notification; written and cleared by the engine.
    void* notificationWrapper;

    // 2001-01-01 00:00:00 universal time, the platform's reference date.
    static int64_t ReferenceTicks();
};

// A read-only handle on a received push notification's contents, owned
// until its finalizer; made by the engine.
class RemoteNotification final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override;

    System::String* get_alertBody();
    bool get_hasAction();
    int32_t get_applicationIconBadgeNumber();
    System::String* get_soundName();
    // Every top-level payload entry other than "aps", in a new dictionary.
    System::Collections::IDictionary* get_userInfo();

    void Destroy();

    // The engine's parsed record; cleared by Destroy.
    void* notificationWrapper;
};
} // namespace iOS
} // namespace DerozEngine
