#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/UIKit/LocalNotification.h"
#include "Platform/UIKit/PropertyValue.h"
#include "Runtime/Mono/InternalCalls.h"

namespace System::Collections
{
class Hashtable;
class IDictionary;
} // namespace System::Collections

// The received local and remote notifications, the remote-registration token
// and error, kept for the managed notification classes; and the internal
// calls behind those classes' properties. Main thread only.

// A managed LocalNotification keeps the pointer to its box in its first field.
struct LocalNotificationBox
{
    // Null when the platform class is missing.
    UILocalNotification* notification;
};

// A managed RemoteNotification keeps the pointer to its record in its first field.
struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    std::string soundName;
    // Every top-level payload key but "aps"; null when there is none.
    PropertyValueRef userInfo;
};

// The application controller's entry points; each keeps a copy.
void QueueLocalNotification(const UILocalNotification& notification);
void QueueRemoteNotification(const PropertyValue& payload);
void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token);
// Null or empty: "unknown error".
void SetRemoteNotificationError(const char* localizedDescription);

// What was received, for the notification services; cleared entries are freed.
size_t GetLocalNotificationCount();
LocalNotificationBox* GetLocalNotification(size_t index);
void ClearLocalNotifications();
size_t GetRemoteNotificationCount();
RemoteNotificationRecord* GetRemoteNotification(size_t index);
void ClearRemoteNotifications();
const std::vector<uint8_t>& GetRemoteNotificationDeviceToken();
const std::string& GetRemoteNotificationError();

// A remote payload's alert, badge and sound from "aps" (a value of the wrong
// type logs "Invalid key/value type." and is skipped), its other keys in the
// user info.
RemoteNotificationRecord ParseRemoteNotification(const PropertyValue& payload);

// User dictionaries between property-list values and managed objects: keys
// are strings; values dictionaries (Hashtable), lists (ArrayList), strings,
// dates (DateTime), numbers and bools. A key or value of another kind logs
// "Invalid key/value type." and is left out (null for a top-level value).
System::Object* PropertyValueToManaged(const PropertyValue& value);
System::Collections::Hashtable* PropertyDictionaryToHashtable(const PropertyValue& dictionary);
PropertyValueRef ManagedToPropertyValue(System::Object* value);
PropertyValueRef ManagedDictionaryToPropertyDictionary(System::Collections::IDictionary* dictionary);

// The calendars' numbering: 0..6, and 7..10 from system 4.0 on. Unknown:
// null, and -1.
const char* CalendarIndexToIdentifier(int index);
int CalendarIdentifierToIndex(const char* identifier);

// Internal calls of "DerozEngine.iOS.LocalNotification" and "...RemoteNotification".
void LocalNotification_InitWrapper(ScriptingPtrArg self);
void LocalNotification_Destroy(ScriptingPtrArg self);
double LocalNotification_GetFireDate(ScriptingPtrArg self);
void LocalNotification_SetFireDate(ScriptingPtrArg self, double secondsSinceReferenceDate);
ScriptingString LocalNotification_get_timeZone(ScriptingPtrArg self);
void LocalNotification_set_timeZone(ScriptingPtrArg self, ScriptingStringArg name);
int LocalNotification_get_repeatInterval(ScriptingPtrArg self);
void LocalNotification_set_repeatInterval(ScriptingPtrArg self, int interval);
int LocalNotification_get_repeatCalendar(ScriptingPtrArg self);
void LocalNotification_set_repeatCalendar(ScriptingPtrArg self, int index);
ScriptingString LocalNotification_get_alertBody(ScriptingPtrArg self);
void LocalNotification_set_alertBody(ScriptingPtrArg self, ScriptingStringArg text);
ScriptingString LocalNotification_get_alertAction(ScriptingPtrArg self);
void LocalNotification_set_alertAction(ScriptingPtrArg self, ScriptingStringArg text);
bool LocalNotification_get_hasAction(ScriptingPtrArg self);
void LocalNotification_set_hasAction(ScriptingPtrArg self, bool hasAction);
ScriptingString LocalNotification_get_alertLaunchImage(ScriptingPtrArg self);
void LocalNotification_set_alertLaunchImage(ScriptingPtrArg self, ScriptingStringArg name);
int LocalNotification_get_applicationIconBadgeNumber(ScriptingPtrArg self);
void LocalNotification_set_applicationIconBadgeNumber(ScriptingPtrArg self, int number);
ScriptingString LocalNotification_get_soundName(ScriptingPtrArg self);
void LocalNotification_set_soundName(ScriptingPtrArg self, ScriptingStringArg name);
ScriptingString LocalNotification_get_defaultSoundName();
// A new managed dictionary of the user dictionary (empty when there is none);
// null for a missing notification. A value that is no dictionary clears it.
ScriptingObject LocalNotification_get_userInfo(ScriptingPtrArg self);
void LocalNotification_set_userInfo(ScriptingPtrArg self, ScriptingObject dictionary);
ScriptingObject RemoteNotification_get_userInfo(ScriptingPtrArg self);
ScriptingString RemoteNotification_get_alertBody(ScriptingPtrArg self);
ScriptingString RemoteNotification_get_soundName(ScriptingPtrArg self);
bool RemoteNotification_get_hasAction(ScriptingPtrArg self);
int RemoteNotification_get_applicationIconBadgeNumber(ScriptingPtrArg self);
void RemoteNotification_Destroy(ScriptingPtrArg self);

void RegisterNotificationBindings();
// Frees what was received (exit, tests).
void CleanupNotificationServices();
