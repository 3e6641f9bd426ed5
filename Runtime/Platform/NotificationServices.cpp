#include "Runtime/Platform/NotificationServices.h"

#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
constexpr const char* kInvalidType = "Invalid key/value type.";

const char* const kCalendarIdentifiers[] = {
    NSCalendarIdentifierGregorian, NSCalendarIdentifierBuddhist,        NSCalendarIdentifierChinese,
    NSCalendarIdentifierHebrew,    NSCalendarIdentifierIslamic,         NSCalendarIdentifierIslamicCivil,
    NSCalendarIdentifierJapanese,  NSCalendarIdentifierRepublicOfChina, NSCalendarIdentifierPersian,
    NSCalendarIdentifierIndian,    NSCalendarIdentifierISO8601,
};
// Indices from here on need system 4.0.
constexpr int kFirstLaterCalendar = 7;

struct NotificationState
{
    std::vector<LocalNotificationBox*> local;
    std::vector<RemoteNotificationRecord*> remote;
    std::vector<uint8_t> deviceToken;
    std::string error;
};

NotificationState gNotifications;

int NumberedCalendarCount()
{
    const bool later = CompareVersionStrings(UIDevice::systemVersion(), "4.0") >= 0;
    return later ? static_cast<int>(std::size(kCalendarIdentifiers)) : kFirstLaterCalendar;
}

LocalNotificationBox* NewBox(const UILocalNotification* const notification)
{
    LocalNotificationBox* const box = NewWithLabel<LocalNotificationBox>(MemoryLabel::Default);
    box->notification =
        notification != nullptr ? NewWithLabel<UILocalNotification>(MemoryLabel::Default, *notification) : nullptr;
    return box;
}

void FreeBox(LocalNotificationBox* const box)
{
    if (box->notification != nullptr)
        DeleteWithLabel(box->notification, MemoryLabel::Default);
    DeleteWithLabel(box, MemoryLabel::Default);
}

// Null for a destroyed wrapper as well as for an empty box.
UILocalNotification* NotificationOf(const ScriptingPtrArg& self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return nullptr;
    return static_cast<LocalNotificationBox*>(*slot)->notification;
}

RemoteNotificationRecord* RecordOf(const ScriptingPtrArg& self)
{
    void** const slot = self.GetPtrSlot();
    return slot != nullptr ? static_cast<RemoteNotificationRecord*>(*slot) : nullptr;
}

// The record keeps a nil platform string as empty.
ScriptingString StringOrNull(const std::string& text)
{
    return !text.empty() ? ScriptingStringNew(text.c_str()) : nullptr;
}

void SetString(std::string& field, const ScriptingStringArg& text)
{
    if (text.IsNull())
        field.clear();
    else
        field = text.ToCpp().c_str();
}
} // namespace

void QueueLocalNotification(const UILocalNotification& notification)
{
    UILocalNotification copy = notification;
    if (copy.userInfo != nullptr)
        copy.userInfo = copy.userInfo->Copy();
    gNotifications.local.push_back(NewBox(&copy));
}

void QueueRemoteNotification(const PropertyValue& payload)
{
    gNotifications.remote.push_back(
        NewWithLabel<RemoteNotificationRecord>(MemoryLabel::Default, ParseRemoteNotification(*payload.Copy())));
}

void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token)
{
    gNotifications.deviceToken = token;
}

void SetRemoteNotificationError(const char* const localizedDescription)
{
    gNotifications.error =
        localizedDescription != nullptr && localizedDescription[0] != '\0' ? localizedDescription : "unknown error";
}

size_t GetLocalNotificationCount()
{
    return gNotifications.local.size();
}

LocalNotificationBox* GetLocalNotification(const size_t index)
{
    return index < gNotifications.local.size() ? gNotifications.local[index] : nullptr;
}

void ClearLocalNotifications()
{
    for (LocalNotificationBox* const box : gNotifications.local)
        FreeBox(box);
    gNotifications.local.clear();
}

size_t GetRemoteNotificationCount()
{
    return gNotifications.remote.size();
}

RemoteNotificationRecord* GetRemoteNotification(const size_t index)
{
    return index < gNotifications.remote.size() ? gNotifications.remote[index] : nullptr;
}

void ClearRemoteNotifications()
{
    for (RemoteNotificationRecord* const record : gNotifications.remote)
        DeleteWithLabel(record, MemoryLabel::Default);
    gNotifications.remote.clear();
}

const std::vector<uint8_t>& GetRemoteNotificationDeviceToken()
{
    return gNotifications.deviceToken;
}

const std::string& GetRemoteNotificationError()
{
    return gNotifications.error;
}

RemoteNotificationRecord ParseRemoteNotification(const PropertyValue& payload)
{
    RemoteNotificationRecord record;
    if (payload.kind() != PropertyValue::Kind::Dictionary)
    {
        ErrorString(kInvalidType);
        return record;
    }
    for (const auto& [key, value] : payload.entries())
    {
        if (key != "aps")
        {
            if (record.userInfo == nullptr)
                record.userInfo = PropertyValue::NewDictionary();
            record.userInfo->setObject(key, value);
            continue;
        }
        // A payload is outside input: each value is used only in the type it must have.
        if (value == nullptr || value->kind() != PropertyValue::Kind::Dictionary)
        {
            ErrorString(kInvalidType);
            continue;
        }
        if (const PropertyValueRef alert = value->objectForKey("alert"))
        {
            if (alert->kind() == PropertyValue::Kind::Dictionary)
            {
                const PropertyValueRef body = alert->objectForKey("body");
                if (body != nullptr && body->kind() == PropertyValue::Kind::String)
                    record.alertBody = body->stringValue();
                else if (body != nullptr)
                    ErrorString(kInvalidType);
                const PropertyValueRef showView = alert->objectForKey("show-view");
                if (showView != nullptr && showView->kind() == PropertyValue::Kind::Number)
                    record.hasAction = showView->boolValue();
                else if (showView != nullptr)
                    ErrorString(kInvalidType);
            }
            else if (alert->kind() == PropertyValue::Kind::String)
                record.alertBody = alert->stringValue();
            else
                ErrorString(kInvalidType);
        }
        if (const PropertyValueRef badge = value->objectForKey("badge"))
        {
            if (badge->kind() == PropertyValue::Kind::Number)
                record.badgeNumber = static_cast<int32_t>(badge->intValue());
            else
                ErrorString(kInvalidType);
        }
        if (const PropertyValueRef sound = value->objectForKey("sound"))
        {
            if (sound->kind() == PropertyValue::Kind::String)
                record.soundName = sound->stringValue();
            else
                ErrorString(kInvalidType);
        }
    }
    return record;
}

const char* CalendarIndexToIdentifier(const int index)
{
    if (index < 0 || index >= NumberedCalendarCount())
        return nullptr;
    return kCalendarIdentifiers[index];
}

int CalendarIdentifierToIndex(const char* const identifier)
{
    if (identifier == nullptr)
        return -1;
    for (int index = 0; index < NumberedCalendarCount(); ++index)
    {
        if (std::string(kCalendarIdentifiers[index]) == identifier)
            return index;
    }
    return -1;
}

void LocalNotification_InitWrapper(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        return;
    const UILocalNotification blank;
    *slot = NewBox(IsUILocalNotificationClassAvailable() ? &blank : nullptr);
}

void LocalNotification_Destroy(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    FreeBox(static_cast<LocalNotificationBox*>(*slot));
    *slot = nullptr;
}

double LocalNotification_GetFireDate(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? notification->fireDate : 0.0;
}

void LocalNotification_SetFireDate(const ScriptingPtrArg self, const double secondsSinceReferenceDate)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        notification->fireDate = secondsSinceReferenceDate;
}

ScriptingString LocalNotification_get_timeZone(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? StringOrNull(notification->timeZone) : nullptr;
}

void LocalNotification_set_timeZone(const ScriptingPtrArg self, const ScriptingStringArg name)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        SetString(notification->timeZone, name);
}

int LocalNotification_get_repeatInterval(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? notification->repeatInterval : 0;
}

void LocalNotification_set_repeatInterval(const ScriptingPtrArg self, const int interval)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        notification->repeatInterval = interval;
}

int LocalNotification_get_repeatCalendar(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    if (notification == nullptr)
        return 0;
    const int index = CalendarIdentifierToIndex(
        notification->repeatCalendar.empty() ? NSCalendarCurrentIdentifier() : notification->repeatCalendar.c_str());
    return index >= 0 ? index : 0;
}

void LocalNotification_set_repeatCalendar(const ScriptingPtrArg self, const int index)
{
    UILocalNotification* const notification = NotificationOf(self);
    const char* const identifier = CalendarIndexToIdentifier(index);
    if (notification != nullptr && identifier != nullptr)
        notification->repeatCalendar = identifier;
}

ScriptingString LocalNotification_get_alertBody(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? StringOrNull(notification->alertBody) : nullptr;
}

void LocalNotification_set_alertBody(const ScriptingPtrArg self, const ScriptingStringArg text)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        SetString(notification->alertBody, text);
}

ScriptingString LocalNotification_get_alertAction(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? StringOrNull(notification->alertAction) : nullptr;
}

void LocalNotification_set_alertAction(const ScriptingPtrArg self, const ScriptingStringArg text)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        SetString(notification->alertAction, text);
}

bool LocalNotification_get_hasAction(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr && notification->hasAction;
}

void LocalNotification_set_hasAction(const ScriptingPtrArg self, const bool hasAction)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        notification->hasAction = hasAction;
}

ScriptingString LocalNotification_get_alertLaunchImage(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? StringOrNull(notification->alertLaunchImage) : nullptr;
}

void LocalNotification_set_alertLaunchImage(const ScriptingPtrArg self, const ScriptingStringArg name)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        SetString(notification->alertLaunchImage, name);
}

int LocalNotification_get_applicationIconBadgeNumber(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? notification->applicationIconBadgeNumber : 0;
}

void LocalNotification_set_applicationIconBadgeNumber(const ScriptingPtrArg self, const int number)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        notification->applicationIconBadgeNumber = number;
}

ScriptingString LocalNotification_get_soundName(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    return notification != nullptr ? StringOrNull(notification->soundName) : nullptr;
}

void LocalNotification_set_soundName(const ScriptingPtrArg self, const ScriptingStringArg name)
{
    if (UILocalNotification* const notification = NotificationOf(self))
        SetString(notification->soundName, name);
}

ScriptingString LocalNotification_get_defaultSoundName()
{
    return ScriptingStringNew(UILocalNotificationDefaultSoundName);
}

ScriptingString RemoteNotification_get_alertBody(const ScriptingPtrArg self)
{
    const RemoteNotificationRecord* const record = RecordOf(self);
    return record != nullptr ? ScriptingStringNew(record->alertBody.c_str()) : nullptr;
}

ScriptingString RemoteNotification_get_soundName(const ScriptingPtrArg self)
{
    const RemoteNotificationRecord* const record = RecordOf(self);
    return record != nullptr ? ScriptingStringNew(record->soundName.c_str()) : nullptr;
}

bool RemoteNotification_get_hasAction(const ScriptingPtrArg self)
{
    const RemoteNotificationRecord* const record = RecordOf(self);
    return record != nullptr && record->hasAction;
}

int RemoteNotification_get_applicationIconBadgeNumber(const ScriptingPtrArg self)
{
    const RemoteNotificationRecord* const record = RecordOf(self);
    return record != nullptr ? record->badgeNumber : 0;
}

void RemoteNotification_Destroy(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<RemoteNotificationRecord*>(*slot), MemoryLabel::Default);
    *slot = nullptr;
}

void RegisterNotificationBindings()
{
#define DEROZ_LOCAL(name) RegisterInternalCall("DerozEngine.iOS.LocalNotification::" #name, &LocalNotification_##name)
#define DEROZ_REMOTE(name)                                                                                             \
    RegisterInternalCall("DerozEngine.iOS.RemoteNotification::" #name, &RemoteNotification_##name)
    DEROZ_LOCAL(InitWrapper);
    DEROZ_LOCAL(Destroy);
    DEROZ_LOCAL(GetFireDate);
    DEROZ_LOCAL(SetFireDate);
    DEROZ_LOCAL(get_timeZone);
    DEROZ_LOCAL(set_timeZone);
    DEROZ_LOCAL(get_repeatInterval);
    DEROZ_LOCAL(set_repeatInterval);
    DEROZ_LOCAL(get_repeatCalendar);
    DEROZ_LOCAL(set_repeatCalendar);
    DEROZ_LOCAL(get_alertBody);
    DEROZ_LOCAL(set_alertBody);
    DEROZ_LOCAL(get_alertAction);
    DEROZ_LOCAL(set_alertAction);
    DEROZ_LOCAL(get_hasAction);
    DEROZ_LOCAL(set_hasAction);
    DEROZ_LOCAL(get_alertLaunchImage);
    DEROZ_LOCAL(set_alertLaunchImage);
    DEROZ_LOCAL(get_applicationIconBadgeNumber);
    DEROZ_LOCAL(set_applicationIconBadgeNumber);
    DEROZ_LOCAL(get_soundName);
    DEROZ_LOCAL(set_soundName);
    DEROZ_LOCAL(get_defaultSoundName);
    DEROZ_REMOTE(get_alertBody);
    DEROZ_REMOTE(get_soundName);
    DEROZ_REMOTE(get_hasAction);
    DEROZ_REMOTE(get_applicationIconBadgeNumber);
    DEROZ_REMOTE(Destroy);
#undef DEROZ_LOCAL
#undef DEROZ_REMOTE
}

void CleanupNotificationServices()
{
    ClearLocalNotifications();
    ClearRemoteNotifications();
    gNotifications.deviceToken.clear();
    gNotifications.error.clear();
}
