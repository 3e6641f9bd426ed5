#pragma once

#include <string>

#include "Platform/UIKit/PropertyValue.h"

// UILocalNotification as a plain record, and the platform's calendar
// identifiers. Main thread only.
struct UILocalNotification
{
    // Seconds since 2001-01-01; 0 when there is no fire date.
    double fireDate = 0.0;
    // The time zone's name; empty for none.
    std::string timeZone;
    int repeatInterval = 0;
    // The repeat calendar's identifier; empty for none.
    std::string repeatCalendar;
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    std::string alertLaunchImage;
    int applicationIconBadgeNumber = 0;
    std::string soundName;
    PropertyValueRef userInfo;
};

// UILocalNotificationDefaultSoundName.
extern const char* const UILocalNotificationDefaultSoundName;

// Whether the running system has the class (tests take it away).
bool IsUILocalNotificationClassAvailable();
void SetUILocalNotificationClassAvailable(bool available);

// NSCalendar identifiers, and the current calendar's.
extern const char* const NSCalendarIdentifierGregorian;
extern const char* const NSCalendarIdentifierBuddhist;
extern const char* const NSCalendarIdentifierChinese;
extern const char* const NSCalendarIdentifierHebrew;
extern const char* const NSCalendarIdentifierIslamic;
extern const char* const NSCalendarIdentifierIslamicCivil;
extern const char* const NSCalendarIdentifierJapanese;
extern const char* const NSCalendarIdentifierRepublicOfChina;
extern const char* const NSCalendarIdentifierPersian;
extern const char* const NSCalendarIdentifierIndian;
extern const char* const NSCalendarIdentifierISO8601;
const char* NSCalendarCurrentIdentifier();
