#include "Platform/UIKit/LocalNotification.h"

const char* const UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

const char* const NSCalendarIdentifierGregorian = "gregorian";
const char* const NSCalendarIdentifierBuddhist = "buddhist";
const char* const NSCalendarIdentifierChinese = "chinese";
const char* const NSCalendarIdentifierHebrew = "hebrew";
const char* const NSCalendarIdentifierIslamic = "islamic";
const char* const NSCalendarIdentifierIslamicCivil = "islamic-civil";
const char* const NSCalendarIdentifierJapanese = "japanese";
const char* const NSCalendarIdentifierRepublicOfChina = "roc";
const char* const NSCalendarIdentifierPersian = "persian";
const char* const NSCalendarIdentifierIndian = "indian";
const char* const NSCalendarIdentifierISO8601 = "iso8601";

namespace
{
bool gLocalNotificationClassAvailable = true;
} // namespace

bool IsUILocalNotificationClassAvailable()
{
    return gLocalNotificationClassAvailable;
}

void SetUILocalNotificationClassAvailable(const bool available)
{
    gLocalNotificationClassAvailable = available;
}

const char* NSCalendarCurrentIdentifier()
{
    return NSCalendarIdentifierGregorian;
}
