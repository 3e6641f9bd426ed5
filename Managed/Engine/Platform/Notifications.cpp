/*
 * Exposes iOS local and remote notifications as managed objects whose state sits behind platform
 * calls. Nearly every accessor looks up a call by its managed signature and forwards the object,
 * so no property value is cached here. Real work happens in two places: fire dates are converted
 * between DateTime ticks and seconds counted from 2001, and user info is converted between
 * interface and object pointers. A LocalNotification gets its native side through InitWrapper
 * during Construct, and both classes give it up through Destroy, which their finalizers hand to a
 * common helper.
 */
#include "Managed/Engine/Platform/Notifications.h"

#include "Managed/Engine/Core/FinalizeAfterRelease.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"

namespace DerozEngine
{
namespace iOS
{
using System::DateTime;
using System::DateTimeKind;
using System::String;

// Ticks of 2001-01-01 00:00:00 UTC, the zero point of the seconds that GetFireDate and SetFireDate
// exchange. Both date accessors must use this same origin, or a stored date would shift when read
// back.
int64_t LocalNotification::ReferenceTicks()
{
    // Worked out once, on the first call; later calls reuse the stored number.
    static const int64_t ticks = DateTime::New(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks();
    return ticks;
}

// The native side has to exist before a property is read or written, since the accessors pass this
// object straight to the platform.
void LocalNotification::Construct()
{
    InitWrapper();
}

// Destroy goes in as a callback, so the helper controls when it runs relative to the rest of
// finalization.
void LocalNotification::Finalize()
{
    FinalizeAfterRelease(this, [this]() { Destroy(); });
}

// Turns the platform's seconds into ticks of 100 nanoseconds, 10,000,000 to the second. For
// example, 86400.0 seconds become 864,000,000,000 ticks, which added to the reference give 2
// January 2001. The result counts from the UTC reference but is marked Unspecified, so callers
// can't tell from its kind that it is UTC.
DateTime LocalNotification::get_fireDate()
{
    const double ticks = GetFireDate() * 10000000.0;
    // Beyond the date range either way (or not a number): the range error.
    if (!(ticks > -static_cast<double>(ReferenceTicks()) - 1.0 &&
          ticks < static_cast<double>(DateTime::kMaxTicks - ReferenceTicks()) + 1.0))
        return DateTime::FromTicks(-1, DateTimeKind::Unspecified);
    // The cast is defined only for values that fit 64 bits, so it must stay after the range test.
    // It cuts off any fraction of a tick toward zero.
    return DateTime::FromTicks(ReferenceTicks() + static_cast<int64_t>(ticks), DateTimeKind::Unspecified);
}

void LocalNotification::set_fireDate(const DateTime value)
{
    // Converted to UTC first because the reference is UTC too; subtracting mixed kinds would leave
    // the local offset in the result.
    const int64_t ticks = value.ToUniversalTime().get_Ticks();
    // The subtraction is done in whole 64-bit ticks and only the difference becomes a double,
    // which keeps more precision than converting both large counts first. One and a half minutes
    // past the reference gives 900,000,000 ticks, so 90.0 seconds; a date before 2001 gives a
    // negative number.
    SetFireDate(static_cast<double>(ticks - ReferenceTicks()) / 10000000.0);
}

String* LocalNotification::get_timeZone()
{
    return DEROZ_EXTERN(String * (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::get_timeZone()")(this);
}

void LocalNotification::set_timeZone(String* value)
{
    // The macro yields a function pointer, and the parentheses on the last line make the call. The
    // pointer type and the signature text must be changed together, because the compiler can't
    // compare them.
    DEROZ_EXTERN(void (*)(LocalNotification*, String*),
                 "DerozEngine.iOS.LocalNotification::set_timeZone(System.String)")
    (this, value);
}

CalendarUnit LocalNotification::get_repeatInterval()
{
    return DEROZ_EXTERN(CalendarUnit(*)(LocalNotification*),
                        "DerozEngine.iOS.LocalNotification::get_repeatInterval()")(this);
}

void LocalNotification::set_repeatInterval(const CalendarUnit value)
{
    // The enum crosses as its own type, while the signature text spells its full managed name.
    DEROZ_EXTERN(void (*)(LocalNotification*, CalendarUnit),
                 "DerozEngine.iOS.LocalNotification::set_repeatInterval(DerozEngine.iOS.CalendarUnit)")
    (this, value);
}

CalendarIdentifier LocalNotification::get_repeatCalendar()
{
    return DEROZ_EXTERN(CalendarIdentifier(*)(LocalNotification*),
                        "DerozEngine.iOS.LocalNotification::get_repeatCalendar()")(this);
}

void LocalNotification::set_repeatCalendar(const CalendarIdentifier value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, CalendarIdentifier),
                 "DerozEngine.iOS.LocalNotification::set_repeatCalendar(DerozEngine.iOS.CalendarIdentifier)")
    (this, value);
}

String* LocalNotification::get_alertBody()
{
    return DEROZ_EXTERN(String * (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::get_alertBody()")(this);
}

void LocalNotification::set_alertBody(String* value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, String*),
                 "DerozEngine.iOS.LocalNotification::set_alertBody(System.String)")
    (this, value);
}

String* LocalNotification::get_alertAction()
{
    return DEROZ_EXTERN(String * (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::get_alertAction()")(this);
}

void LocalNotification::set_alertAction(String* value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, String*),
                 "DerozEngine.iOS.LocalNotification::set_alertAction(System.String)")
    (this, value);
}

bool LocalNotification::get_hasAction()
{
    return DEROZ_EXTERN(bool (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::get_hasAction()")(this);
}

void LocalNotification::set_hasAction(const bool value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, bool), "DerozEngine.iOS.LocalNotification::set_hasAction(System.Boolean)")
    (this, value);
}

String* LocalNotification::get_alertLaunchImage()
{
    return DEROZ_EXTERN(String * (*)(LocalNotification*),
                        "DerozEngine.iOS.LocalNotification::get_alertLaunchImage()")(this);
}

void LocalNotification::set_alertLaunchImage(String* value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, String*),
                 "DerozEngine.iOS.LocalNotification::set_alertLaunchImage(System.String)")
    (this, value);
}

int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    return DEROZ_EXTERN(int32_t(*)(LocalNotification*),
                        "DerozEngine.iOS.LocalNotification::get_applicationIconBadgeNumber()")(this);
}

void LocalNotification::set_applicationIconBadgeNumber(const int32_t value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, int32_t),
                 "DerozEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)")
    (this, value);
}

String* LocalNotification::get_soundName()
{
    return DEROZ_EXTERN(String * (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::get_soundName()")(this);
}

void LocalNotification::set_soundName(String* value)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, String*),
                 "DerozEngine.iOS.LocalNotification::set_soundName(System.String)")
    (this, value);
}

String* LocalNotification::get_defaultSoundName()
{
    // Takes no object, unlike the other accessors, so the answer can't depend on this
    // notification's state.
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.iOS.LocalNotification::get_defaultSoundName()")();
}

System::Collections::IDictionary* LocalNotification::get_userInfo()
{
    System::Object* const dictionary = DEROZ_EXTERN(System::Object * (*)(LocalNotification*),
                                                    "DerozEngine.iOS.LocalNotification::get_userInfo()")(this);
    // The platform returns a plain object, and the checked cast finds its dictionary interface.
    // The result is null both for a null answer and for an object that isn't a dictionary.
    return dynamic_cast<System::Collections::IDictionary*>(dictionary);
}

void LocalNotification::set_userInfo(System::Collections::IDictionary* value)
{
    // An interface pointer may have a different address from the object that implements it, so it
    // is turned back into the object pointer the call expects.
    DEROZ_EXTERN(void (*)(LocalNotification*, System::Object*),
                 "DerozEngine.iOS.LocalNotification::set_userInfo(System.Collections.IDictionary)")
    (this, ManagedObjectFromInterface(value));
}

void LocalNotification::InitWrapper()
{
    DEROZ_EXTERN(void (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::InitWrapper()")(this);
}

void LocalNotification::Destroy()
{
    DEROZ_EXTERN(void (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::Destroy()")(this);
}

// Seconds from the 2001 reference, with fractions; get_fireDate does the range check, not this
// call.
double LocalNotification::GetFireDate()
{
    return DEROZ_EXTERN(double (*)(LocalNotification*), "DerozEngine.iOS.LocalNotification::GetFireDate()")(this);
}

void LocalNotification::SetFireDate(const double secondsSinceReferenceDate)
{
    DEROZ_EXTERN(void (*)(LocalNotification*, double), "DerozEngine.iOS.LocalNotification::SetFireDate(System.Double)")
    (this, secondsSinceReferenceDate);
}

// Follows the same release path as LocalNotification, with this class's own Destroy.
void RemoteNotification::Finalize()
{
    FinalizeAfterRelease(this, [this]() { Destroy(); });
}

String* RemoteNotification::get_alertBody()
{
    return DEROZ_EXTERN(String * (*)(RemoteNotification*), "DerozEngine.iOS.RemoteNotification::get_alertBody()")(this);
}

bool RemoteNotification::get_hasAction()
{
    return DEROZ_EXTERN(bool (*)(RemoteNotification*), "DerozEngine.iOS.RemoteNotification::get_hasAction()")(this);
}

int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    return DEROZ_EXTERN(int32_t(*)(RemoteNotification*),
                        "DerozEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber()")(this);
}

String* RemoteNotification::get_soundName()
{
    return DEROZ_EXTERN(String * (*)(RemoteNotification*), "DerozEngine.iOS.RemoteNotification::get_soundName()")(this);
}

System::Collections::IDictionary* RemoteNotification::get_userInfo()
{
    System::Object* const dictionary = DEROZ_EXTERN(System::Object * (*)(RemoteNotification*),
                                                    "DerozEngine.iOS.RemoteNotification::get_userInfo()")(this);
    // As with local notifications, a null here can also mean that the object returned was not a
    // dictionary.
    return dynamic_cast<System::Collections::IDictionary*>(dictionary);
}

void RemoteNotification::Destroy()
{
    DEROZ_EXTERN(void (*)(RemoteNotification*), "DerozEngine.iOS.RemoteNotification::Destroy()")(this);
}
} // namespace iOS
} // namespace DerozEngine
