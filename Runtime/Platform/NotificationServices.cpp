/*
 * Holds the queues of received local and remote notifications, with the device token and
 * registration error, and provides the native side of the managed notification classes. Queued
 * notifications are copied in, remote payloads being parsed into records first, and stay owned by
 * the queues until cleared. The script-facing accessors reach a box or record through the pointer
 * slot of the managed wrapper and fall back to null, zero or false without one. User dictionaries
 * cross between managed tables and property values through two pairs of mutually recursive
 * converters, which log and drop what they can't convert.
 */
#include "Runtime/Platform/NotificationServices.h"

#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Shared by the converters and the payload parser, so the log line alone doesn't tell which of
// them rejected a value.
constexpr const char* kInvalidType = "Invalid key/value type.";

// The position in this table is the calendar number scripts see, so entries must keep their order.
// Those that need the later system must stay together at the end, because availability is decided
// by a single cut-off index.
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
    // Both lists hold raw owning pointers: dropping an element without FreeBox or DeleteWithLabel
    // loses its memory, which is why the Clear functions free first and empty the list afterwards.
    std::vector<LocalNotificationBox*> local;
    std::vector<RemoteNotificationRecord*> remote;
    std::vector<uint8_t> deviceToken;
    std::string error;
};

NotificationState gNotifications;

// The number of leading table entries usable on this system: 7 before system 4.0 (indices 0 to 6,
// Gregorian to Japanese) and all 11 from 4.0 on. Both calendar lookups use it as their bound, so
// they agree on which numbers exist.
int NumberedCalendarCount()
{
    const bool later = CompareVersionStrings(UIDevice::systemVersion(), "4.0") >= 0;
    return later ? static_cast<int>(std::size(kCalendarIdentifiers)) : kFirstLaterCalendar;
}

// Copies the notification onto the heap, so callers may pass the address of a local. A null
// argument gives a box that exists but is empty, which NotificationOf reports as null.
LocalNotificationBox* NewBox(const UILocalNotification* const notification)
{
    LocalNotificationBox* const box = NewWithLabel<LocalNotificationBox>(MemoryLabel::Default);
    box->notification =
        notification != nullptr ? NewWithLabel<UILocalNotification>(MemoryLabel::Default, *notification) : nullptr;
    return box;
}

// The notification is a separate allocation and has to go first, while the box still holds its
// pointer. The box itself must not be null; its notification may be.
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
    // An empty slot needs no check of its own, as casting a null pointer gives null again.
    return slot != nullptr ? static_cast<RemoteNotificationRecord*>(*slot) : nullptr;
}

// The record keeps a nil platform string as empty.
ScriptingString StringOrNull(const std::string& text)
{
    return !text.empty() ? ScriptingStringNew(text.c_str()) : nullptr;
}

// Null and empty text end up the same in the field, so StringOrNull later returns null for both.
void SetString(std::string& field, const ScriptingStringArg& text)
{
    if (text.IsNull())
        field.clear();
    else
        field = text.ToCpp().c_str();
}

// 2001-01-01 00:00:00 UTC in date-time ticks.
constexpr int64_t kReferenceDateTicks = 631139040000000000;

template <class T>
System::Object* Boxed(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

System::String* ManagedText(const std::string& text)
{
    return System::String::NewUtf8(text.c_str(), text.size());
}

// The text must not be null; both converters check that before calling.
std::string Utf8Text(const System::String* text)
{
    // One UTF-16 unit needs at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units),
    // plus one byte for the terminator. A text of 5 units gets 16 bytes, and the resize below then
    // cuts the buffer to what was written before the terminator.
    std::string utf8(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, utf8.data(), utf8.size());
    utf8.resize(std::char_traits<char>::length(utf8.c_str()));
    return utf8;
}

// A number keeps its kind: bools, 32- and 64-bit integers, floats, doubles.
System::Object* ManagedNumber(const PropertyValue& number)
{
    // The type codes are Objective-C type encodings. The case decides which managed type a script
    // has to unbox: a 'd' number arrives as a double and can't be unboxed as a float. Integer
    // codes without a case of their own arrive as 32-bit integers.
    switch (number.typeCode())
    {
    case 'c':
    case 'B':
        return Boxed(number.boolValue());
    case 'q':
    case 'Q':
    case 'l':
    case 'L':
        return Boxed(number.intValue());
    case 'f':
        return Boxed(static_cast<float>(number.doubleValue()));
    case 'd':
        return Boxed(number.doubleValue());
    default:
        return Boxed(static_cast<int32_t>(number.intValue()));
    }
}

// The managed form of a boxed value type's value; null when it is none of
// the kinds a user dictionary holds.
PropertyValueRef PropertyNumber(System::Object* boxed)
{
    // Classes are compared by identity, so a boxed enum doesn't match its underlying integer type
    // and yields null.
    ManagedClass* const klass = boxed->GetManagedClass();
    const void* const value = ManagedValueUnbox(boxed);
    if (klass == ManagedClassOf<bool>())
        return PropertyValue::NewBool(*static_cast<const bool*>(value));
    if (klass == ManagedClassOf<int32_t>())
        return PropertyValue::NewInt(*static_cast<const int32_t*>(value));
    if (klass == ManagedClassOf<int16_t>())
        return PropertyValue::NewInt(*static_cast<const int16_t*>(value));
    if (klass == ManagedClassOf<uint16_t>())
        return PropertyValue::NewInt(*static_cast<const uint16_t*>(value));
    if (klass == ManagedClassOf<int8_t>())
        return PropertyValue::NewInt(*static_cast<const int8_t*>(value));
    if (klass == ManagedClassOf<uint8_t>())
        return PropertyValue::NewInt(*static_cast<const uint8_t*>(value));
    if (klass == ManagedClassOf<int64_t>())
        return PropertyValue::NewInteger(*static_cast<const int64_t*>(value));
    // Takes the 64-bit route although the type has 32 bits: 4000000000 is a valid uint32_t but
    // exceeds the signed 32-bit maximum of 2147483647.
    if (klass == ManagedClassOf<uint32_t>())
        return PropertyValue::NewInteger(*static_cast<const uint32_t*>(value));
    if (klass == ManagedClassOf<float>())
        return PropertyValue::NewFloat(*static_cast<const float*>(value));
    if (klass == ManagedClassOf<double>())
        return PropertyValue::NewDouble(*static_cast<const double*>(value));
    if (klass == ManagedClassOf<System::DateTime>())
    {
        // Converted to UTC first because the reference date is in UTC. A tick is 100 ns, so
        // 10000000 make a second: a time one minute after the reference is 600000000 ticks past it
        // and gives 60.0.
        const int64_t ticks = static_cast<const System::DateTime*>(value)->ToUniversalTime().get_Ticks();
        return PropertyValue::NewDate(static_cast<double>(ticks - kReferenceDateTicks) / 10000000.0);
    }
    return nullptr;
}
} // namespace

// Returns null, after logging, for raw data and for dates outside the managed range. Containers
// recurse through here and through PropertyDictionaryToHashtable, so nested values follow the same
// rules.
System::Object* PropertyValueToManaged(const PropertyValue& value)
{
    switch (value.kind())
    {
    case PropertyValue::Kind::Dictionary:
        return PropertyDictionaryToHashtable(value);
    case PropertyValue::Kind::Array:
    {
        System::Collections::ArrayList* const list = System::Collections::ArrayList::New();
        for (const PropertyValueRef& element : value.elements())
        {
            // An element that can't be converted is left out rather than stored as null, so later
            // ones move up: a number, a data block and a string become a list of two, with the
            // string at index 1.
            if (System::Object* const converted = element != nullptr ? PropertyValueToManaged(*element) : nullptr)
                list->Add(converted);
        }
        return list;
    }
    case PropertyValue::Kind::String:
        return ManagedText(value.stringValue());
    case PropertyValue::Kind::Date:
    {
        // The inverse of the date step in PropertyNumber: seconds times 10000000, added to the
        // reference ticks. A value of 60.0 lands one minute after the start of 2001.
        const double ticks = static_cast<double>(kReferenceDateTicks) + value.dateValue() * 10000000.0;
        // Written as a negated range test so that NaN is refused too, since every comparison with
        // NaN is false. Checking before the cast matters because converting an out-of-range double
        // to an integer is undefined. The break leads to the error below the switch.
        if (!(ticks >= 0.0 && ticks <= static_cast<double>(System::DateTime::kMaxTicks)))
            break;
        return Boxed(System::DateTime::FromTicks(static_cast<int64_t>(ticks), System::DateTimeKind::Utc));
    }
    case PropertyValue::Kind::Number:
        return ManagedNumber(value);
    case PropertyValue::Kind::Data:
        break;
    }
    ErrorString(kInvalidType);
    return nullptr;
}

System::Collections::Hashtable* PropertyDictionaryToHashtable(const PropertyValue& dictionary)
{
    System::Collections::Hashtable* const table = System::Collections::Hashtable::New();
    for (const auto& [key, entry] : dictionary.entries())
    {
        // A null or unconvertible entry leaves its key out of the table, so a script sees it as
        // missing.
        if (System::Object* const converted = entry != nullptr ? PropertyValueToManaged(*entry) : nullptr)
            table->set_Item(ManagedText(key), converted);
    }
    return table;
}

// Tests run from specific to general: string, dictionary, list, then value types. An object that
// is both a dictionary and a list is stored as a dictionary. Null, and whatever matches none of
// these, is logged and gives null, which the container loops take as a cue to skip the element.
PropertyValueRef ManagedToPropertyValue(System::Object* value)
{
    ErrorAndReturnValueIf(value == nullptr, kInvalidType, nullptr);
    if (value->GetManagedClass() == System::String::s_Class)
        return PropertyValue::NewString(Utf8Text(static_cast<System::String*>(value)));
    if (auto* const dictionary = dynamic_cast<System::Collections::IDictionary*>(value))
        return ManagedDictionaryToPropertyDictionary(dictionary);
    if (auto* const list = dynamic_cast<System::Collections::IList*>(value))
    {
        PropertyValueRef array = PropertyValue::NewArray();
        for (int32_t index = 0; index < list->get_Count(); ++index)
        {
            // Null elements are logged and skipped by the recursive call, so a list of "a", null
            // and 5 becomes an array of two.
            if (PropertyValueRef element = ManagedToPropertyValue(list->get_Item(index)))
                array->addObject(std::move(element));
        }
        return array;
    }
    // PropertyNumber unboxes its argument before looking at the kind, so only value types may
    // reach it.
    if (value->GetManagedClass() != nullptr && value->GetManagedClass()->isValueType)
    {
        if (PropertyValueRef number = PropertyNumber(value))
            return number;
    }
    ErrorString(kInvalidType);
    return nullptr;
}

PropertyValueRef ManagedDictionaryToPropertyDictionary(System::Collections::IDictionary* dictionary)
{
    PropertyValueRef result = PropertyValue::NewDictionary();
    for (int32_t index = 0; index < dictionary->get_Count(); ++index)
    {
        System::Object* const key = dictionary->KeyAt(index);
        // Property dictionaries are keyed by text. An entry with another kind of key is logged and
        // skipped, and the remaining entries are still converted.
        if (key == nullptr || key->GetManagedClass() != System::String::s_Class)
        {
            ErrorString(kInvalidType);
            continue;
        }
        if (PropertyValueRef converted = ManagedToPropertyValue(dictionary->ValueAt(index)))
            result->setObject(Utf8Text(static_cast<System::String*>(key)), std::move(converted));
    }
    return result;
}

void QueueLocalNotification(const UILocalNotification& notification)
{
    UILocalNotification copy = notification;
    // Copying the notification copies only the reference to its user dictionary. The dictionary is
    // copied separately so that later changes to the caller's don't show up in the queued
    // notification.
    if (copy.userInfo != nullptr)
        copy.userInfo = copy.userInfo->Copy();
    gNotifications.local.push_back(NewBox(&copy));
}

void QueueRemoteNotification(const PropertyValue& payload)
{
    // The parser puts the payload's own value references into the record's user dictionary, so it
    // is given a copy to keep the queued record apart from the caller's payload.
    gNotifications.remote.push_back(
        NewWithLabel<RemoteNotificationRecord>(MemoryLabel::Default, ParseRemoteNotification(*payload.Copy())));
}

void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token)
{
    gNotifications.deviceToken = token;
}

// A null or empty description is stored as "unknown error", so after a reported failure the error
// is not empty, and an empty string can stand for no error.
void SetRemoteNotificationError(const char* const localizedDescription)
{
    gNotifications.error =
        localizedDescription != nullptr && localizedDescription[0] != '\0' ? localizedDescription : "unknown error";
}

size_t GetLocalNotificationCount()
{
    return gNotifications.local.size();
}

// The box stays the property of the queue: the pointer is good until ClearLocalNotifications or
// the cleanup frees it. An index past the end gives null.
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

// Ownership stays with the queue here too, and ClearRemoteNotifications ends the record's life.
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

// Splits a payload into the "aps" fields and everything else. With "aps" holding an alert of body
// "Hi" and show-view false plus badge 3, next to a top-level "id" of 7, the record gets alertBody
// "Hi", hasAction false, badgeNumber 3 and a user dictionary with just "id". Fields that are
// absent or of the wrong type keep the record's defaults, and a payload that isn't a dictionary
// returns an untouched record.
RemoteNotificationRecord ParseRemoteNotification(const PropertyValue& payload)
{
    RemoteNotificationRecord record;
    ErrorAndReturnValueIf(payload.kind() != PropertyValue::Kind::Dictionary, kInvalidType, record);
    for (const auto& [key, value] : payload.entries())
    {
        if (key != "aps")
        {
            // Created on the first custom key, so a payload with nothing but "aps" leaves it null;
            // RemoteNotification_get_userInfo answers that with an empty table.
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
        // An alert comes either as a plain string, which is the body itself, or as a dictionary
        // with separate parts. Only the dictionary form can change hasAction.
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

// Null for a negative number and for a calendar this system lacks: index 7 has an identifier from
// system 4.0 on and none before.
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
        // Compared as text, since comparing the two char pointers would only compare addresses.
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
    // The blank notification may live on the stack because NewBox copies it. Where the platform
    // class is unavailable the wrapper still gets a box, but an empty one: its getters then return
    // their fallbacks and its setters do nothing.
    const UILocalNotification blank;
    *slot = NewBox(IsUILocalNotificationClassAvailable() ? &blank : nullptr);
}

// Clearing the slot afterwards turns a repeated call into a no-op and makes the accessors treat
// the wrapper as destroyed.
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
    // Seconds since the start of 2001 in UTC, as the setter takes them. The fallback 0.0 is itself
    // a valid date, so it can't be told apart from a notification set to that moment.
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
    // No stored calendar means the user's current one, so the result can change with the device
    // settings. A calendar without a number on this system is reported as 0, Gregorian.
    const int index = CalendarIdentifierToIndex(
        notification->repeatCalendar.empty() ? NSCalendarCurrentIdentifier() : notification->repeatCalendar.c_str());
    return index >= 0 ? index : 0;
}

void LocalNotification_set_repeatCalendar(const ScriptingPtrArg self, const int index)
{
    UILocalNotification* const notification = NotificationOf(self);
    const char* const identifier = CalendarIndexToIdentifier(index);
    // A number without a calendar is ignored and the previous calendar stays. Nothing here sets
    // the field back to empty, so the fallback to the current calendar ends with the first valid
    // call.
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
    // Unlike the local getters, an empty body comes back as an empty string; null means that the
    // wrapper has no record.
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

// Builds a new table on each call, so a script that edits the result must pass it to set_userInfo
// for the change to reach the notification. Null means no notification, an empty table no user
// dictionary.
ScriptingObject LocalNotification_get_userInfo(const ScriptingPtrArg self)
{
    const UILocalNotification* const notification = NotificationOf(self);
    if (notification == nullptr)
        return nullptr;
    if (notification->userInfo == nullptr)
        return System::Collections::Hashtable::New();
    return PropertyDictionaryToHashtable(*notification->userInfo);
}

void LocalNotification_set_userInfo(const ScriptingPtrArg self, const ScriptingObject dictionary)
{
    UILocalNotification* const notification = NotificationOf(self);
    if (notification == nullptr)
        return;
    // The cast gives null both for a null argument and for an object that isn't a dictionary;
    // either one removes the stored user dictionary.
    auto* const entries = dynamic_cast<System::Collections::IDictionary*>(static_cast<System::Object*>(dictionary));
    notification->userInfo = entries != nullptr ? ManagedDictionaryToPropertyDictionary(entries) : nullptr;
}

ScriptingObject RemoteNotification_get_userInfo(const ScriptingPtrArg self)
{
    const RemoteNotificationRecord* const record = RecordOf(self);
    if (record == nullptr)
        return nullptr;
    if (record->userInfo == nullptr)
        return System::Collections::Hashtable::New();
    return PropertyDictionaryToHashtable(*record->userInfo);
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
// One name yields both halves of a binding: DEROZ_LOCAL(GetFireDate) registers
// "DerozEngine.iOS.LocalNotification::GetFireDate" with &LocalNotification_GetFireDate. The part
// of a function's name after the underscore must therefore match the managed method exactly.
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
    DEROZ_LOCAL(get_userInfo);
    DEROZ_LOCAL(set_userInfo);
    DEROZ_REMOTE(get_alertBody);
    DEROZ_REMOTE(get_soundName);
    DEROZ_REMOTE(get_hasAction);
    DEROZ_REMOTE(get_applicationIconBadgeNumber);
    DEROZ_REMOTE(get_userInfo);
    DEROZ_REMOTE(Destroy);
#undef DEROZ_LOCAL
#undef DEROZ_REMOTE
}

// Goes through the Clear functions because the lists don't free what they point to. Box and record
// pointers obtained from the queues are invalid afterwards, while the emptied state can be filled
// again.
void CleanupNotificationServices()
{
    ClearLocalNotifications();
    ClearRemoteNotifications();
    gNotifications.deviceToken.clear();
    gNotifications.error.clear();
}
