#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/UIKit/Geometry.h"

// The device the process runs as: one profile holds what the system would
// report (system version, model, screen, processor cores, languages and
// identifiers). The default profile is a phone held upright; a JSON file
// (-device <file>) or a test may replace it.
struct DeviceProfile
{
    static constexpr int kMaxLanguages = 8;
    // External screens attached at launch (the main screen plus these fill
    // the platform's screen list of 8).
    static constexpr int kMaxExternalScreens = 7;

    char systemVersion[32];
    char model[64];
    // Screen bounds in points and the points-to-pixels scale.
    double screenWidth;
    double screenHeight;
    double screenScale;
    float dpi;
    // The screen senses touch force ("forceTouch").
    bool forceTouchCapable;
    int32_t processorCount;
    int32_t languageCount;
    char languages[kMaxLanguages][16];
    char vendorIdentifier[40];
    // Empty: the system offers no advertising identifier.
    char advertisingIdentifier[40];
    bool advertisingTrackingEnabled;
    // External screens present from launch, in pixels at scale 1, in the
    // order the screen list holds them.
    int32_t externalScreenCount;
    struct ExternalScreen
    {
        int32_t width;
        int32_t height;
    } externalScreens[kMaxExternalScreens];
};

DeviceProfile GetDefaultDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
const DeviceProfile& GetDeviceProfile();
// Reads a profile: a JSON object whose members override the default profile
// ("systemVersion", "model", "screen": {"width", "height", "scale", "dpi"},
// "processorCount", "languages": [...], "identifierForVendor",
// "advertisingIdentifier", "advertisingTrackingEnabled", "forceTouch",
// "externalScreens": [{"width", "height"}, ...] in pixels). False, with the reason logged, when the file
// cannot be read or a member has the wrong type or size.
bool LoadDeviceProfile(const char* path, DeviceProfile& profile);
// The same from the file's text; path names it in messages.
bool ParseDeviceProfile(std::string_view text, const char* path, DeviceProfile& profile);

// Orders two version strings as the system's numeric string comparison does:
// runs of digits compare by value, other characters one by one, and a string
// that is a prefix of the other orders first. Negative, 0 or positive.
int CompareVersionStrings(const char* left, const char* right);

// UIDevice.currentDevice.
namespace UIDevice
{
// "iOS".
const char* systemName();
const char* systemVersion();
const char* model();
bool isGeneratingDeviceOrientationNotifications();
void beginGeneratingDeviceOrientationNotifications();
void endGeneratingDeviceOrientationNotifications();
} // namespace UIDevice

// UIScreen.mainScreen.
namespace UIScreen
{
CGRect bounds();
double scale();
} // namespace UIScreen
