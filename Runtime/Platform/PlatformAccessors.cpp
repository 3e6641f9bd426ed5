/*
 * Answers the engine's questions about the device, the player settings, displays, permissions and
 * the network, and passes controller input on to the input manager. Settings and input functions
 * accept a missing manager and then return zero or false, or do nothing. The system language,
 * operating system name and processor name are read once and kept in gAccessorCaches until
 * ResetPlatformAccessorCaches. Display sizes come through a replaceable pair of functions, with
 * the main screen as the default.
 */
#include "Runtime/Platform/PlatformAccessors.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/AVFoundation/CaptureDevice.h"
#include "Platform/SystemConfiguration/Reachability.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/PropertyList.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/BoundedFileRead.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/ProvisioningProfile.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Several names may share one code, as "he" and "iw" do with 17. Order matters for the two-letter
// search: "zh" stands before its longer forms, so a name known only by that prefix gets 6.
struct LanguageEntry
{
    const char* name;
    int code;
};

// The engine's system-language numbers; lookups go in this order.
constexpr LanguageEntry kLanguages[] = {
    {"af", 0},       {"ar", 1},     {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"zh-Hans", 40},
    {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31}, {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11},
    {"fo", 12},      {"fi", 13},    {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18},
    {"is", 19},      {"id", 20},    {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25},
    {"no", 26},      {"nb", 26},    {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32},
    {"sl", 33},      {"es", 34},    {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
static_assert(std::size(kLanguages) == 47, "the language table has 47 entries");

// A negative language or an empty first character means not read yet, which is why the defaults
// here also serve as the reset state.
struct AccessorCaches
{
    int systemLanguage = -1;
    char operatingSystemName[96] = {};
    char processorTypeName[65] = {};
};

AccessorCaches gAccessorCaches;

// A signed profile is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxProvisioningProfileBytes = 16 * 1024 * 1024;

int MainScreenOnlyCount()
{
    return 1;
}

bool MainScreenSize(const int displayIndex, int& width, int& height)
{
    if (displayIndex != 0)
        return false;
    const CGRect bounds = UIScreen::bounds();
    // Points times scale, cut to whole pixels: 320 points at scale 2 are 640 pixels.
    width = static_cast<int>(bounds.size.width * UIScreen::scale());
    height = static_cast<int>(bounds.size.height * UIScreen::scale());
    return true;
}

// Neither pointer is ever null, since SetDisplaySizeSource() puts the built-in function in place
// of a missing one; callers therefore call them unchecked.
DisplaySizeSource gDisplaySizeSource{&MainScreenOnlyCount, &MainScreenSize};
DisplaySystemResolution gDisplayResolutions[kMaxDisplays];

} // namespace

int GetAccelerometerFrequency()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

bool IsUseOSAutorotation()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

bool GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

int GetTargetAntiAliasingSamples()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return 0;
    // A stored value outside 0 to 4 is pulled into that range, so 8 gives 4.
    return std::clamp(static_cast<int>(quality->GetCurrent().antiAliasing), 0, 4);
}

bool IsLinearColorSpace()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->m_ActiveColorSpace == 1;
}

int GetProcessorFrequency()
{
    return 0;
}

bool IsMousePresent()
{
    return false;
}

const char* GetDeviceModelName()
{
    return GetDeviceProfile().model;
}

const char* GetVendorIdentifierForEngine()
{
    return GetDeviceProfile().vendorIdentifier;
}

const char* GetOperatingSystemName()
{
    // The result points into the cache itself. It stays a valid pointer, but its text turns empty
    // after a reset until the next call fills it again.
    char* const name = gAccessorCaches.operatingSystemName;
    if (name[0] == '\0')
        std::snprintf(name, sizeof(gAccessorCaches.operatingSystemName), "%s %s", UIDevice::systemName(),
                      UIDevice::systemVersion());
    return name;
}

const char* GetProcessorTypeName()
{
    char* const name = gAccessorCaches.processorTypeName;
    if (name[0] == '\0')
    {
        utsname system{};
        // A failed uname() or an empty machine name is cached as "UNKNOWN", so the call is not
        // repeated.
        std::snprintf(name, sizeof(gAccessorCaches.processorTypeName), "%s",
                      uname(&system) == 0 && system.machine[0] != '\0' ? system.machine : "UNKNOWN");
    }
    return name;
}

int LanguageCodeForName(const char* const name)
{
    if (name == nullptr || name[0] == '\0')
        return kSystemLanguageUnknown;
    // Exact names go first; otherwise "zh-Hant" would stop at "zh" and give 6 instead of 41. A
    // regional name such as "en-GB" has no exact entry and gets 10 through its first two letters.
    for (const LanguageEntry& entry : kLanguages)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.code;
    }
    // A name shorter than two characters shares no prefix of two.
    if (name[1] == '\0')
        return kSystemLanguageUnknown;
    for (const LanguageEntry& entry : kLanguages)
    {
        if (std::strncmp(entry.name, name, 2) == 0)
            return entry.code;
    }
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    if (gAccessorCaches.systemLanguage < 0)
    {
        const DeviceProfile& profile = GetDeviceProfile();
        // Only the first language in the profile's list counts; later ones are not tried when it
        // is unknown.
        gAccessorCaches.systemLanguage =
            profile.languageCount > 0 ? LanguageCodeForName(profile.languages[0]) : kSystemLanguageUnknown;
    }
    return gAccessorCaches.systemLanguage;
}

const char* GetLaunchStoryboardName()
{
    const char* name = nullptr;
    return NSBundle::InfoString("UILaunchStoryboardName", &name) ? name : nullptr;
}

EngineString GetDocumentsPathString()
{
    const char* const path = GetDocumentsPath();
    return path != nullptr ? EngineString(path) : EngineString();
}

const char* const* GetFallbackFontNames()
{
    return GetFallbackFontNameList();
}

// Gives 0 for no connection, 1 for the carrier's network and 2 for another network. The carrier
// test must precede the connection-required test: reachable, carrier and required together give 1,
// while reachable and required alone give 0.
int InternetReachabilityForFlags(const uint32_t flags)
{
    if ((flags & kReachabilityReachable) == 0)
        return 0;
    if ((flags & kReachabilityIsWWAN) != 0)
        return 1;
    // A connection that must first be established, without the carrier's
    // network to establish it, does not count.
    if ((flags & kReachabilityConnectionRequired) != 0)
        return 0;
    return 2;
}

int GetInternetReachability()
{
    uint32_t flags = 0;
    // A failed query counts as no connection.
    return GetDefaultRouteReachabilityFlags(flags) ? InternetReachabilityForFlags(flags) : 0;
}

// Media type 1 is video and 2 is audio. The result is 0 when the user has not been asked, 1 when
// access is granted and 2 when it is refused or the type is unknown. Where the system has no
// authorization status to ask for, the answer is 1.
int GetAVCapturePermission(const int mediaType)
{
    if (mediaType != 1 && mediaType != 2)
        return 2;
    if (!AVCaptureDevice::respondsToAuthorizationStatus())
        return 1;
    switch (AVCaptureDevice::authorizationStatusForMediaType(mediaType == 1 ? AVMediaType::Video : AVMediaType::Audio))
    {
    case AVAuthorizationStatus::NotDetermined:
        return 0;
    case AVAuthorizationStatus::Authorized:
        return 1;
    case AVAuthorizationStatus::Restricted:
    case AVAuthorizationStatus::Denied:
        break;
    }
    return 2;
}

bool GetProvisioningProfile(PropertyList& profile)
{
    // Cleared first, so an early return leaves no entries from a previous profile behind.
    profile.Clear();
    const char* const bundle = NSBundle::bundlePath();
    if (bundle == nullptr || bundle[0] == '\0')
        return false;
    const EngineString path = FormatString("%s/embedded.mobileprovision", bundle);
    std::string bytes;
    if (ReadBoundedFile(path.c_str(), kMaxProvisioningProfileBytes, bytes) != BoundedFileRead::kRead)
        return false;
    return ParseProvisioningProfile(bytes.data(), bytes.size(), profile);
}

const DisplaySystemResolution* GetDisplaySystemResolution(const int displayIndex)
{
    // The array limit is checked apart from the source's own count, because a replaced source may
    // report more displays than there are records.
    if (displayIndex < 0 || displayIndex >= kMaxDisplays || displayIndex >= gDisplaySizeSource.displayCount())
        return nullptr;
    DisplaySystemResolution& record = gDisplayResolutions[displayIndex];
    // The source writes to copies, so when it fails the stored record keeps its last good size.
    // The returned pointer leads to that shared record, which the next successful call for the
    // same display overwrites.
    int width = record.width;
    int height = record.height;
    if (!gDisplaySizeSource.getDisplaySize(displayIndex, width, height))
        return nullptr;
    record.width = width;
    record.height = height;
    return &record;
}

void SetDisplaySizeSource(const DisplaySizeSource& source)
{
    gDisplaySizeSource.displayCount = source.displayCount != nullptr ? source.displayCount : &MainScreenOnlyCount;
    gDisplaySizeSource.getDisplaySize = source.getDisplaySize != nullptr ? source.getDisplaySize : &MainScreenSize;
}

bool GetAdvertisingInfo(EngineString& identifier, bool& trackingEnabled)
{
    const char* const value = GetAdvertisingIdentifier();
    identifier = value != nullptr ? value : "";
    trackingEnabled = IsAdvertisingTrackingEnabled();
    // Succeeds even without an identifier, which then comes back as an empty string; callers must
    // test the string, not the result.
    return true;
}

void ComputeMD5(const void* const data, const size_t length, uint8_t out[16])
{
    unsigned int written = 0;
    // EVP_Digest only fails when the library cannot allocate its context.
    if (EVP_Digest(data, length, out, &written, EVP_md5(), nullptr) != 1 || written != 16)
    {
        // There is no return value to report failure, so the output is set to zeros rather than
        // left undefined, and the error is logged.
        std::memset(out, 0, 16);
        ErrorString("MD5 digest could not be computed");
    }
}

int IsPlatformReady()
{
    return 1;
}

bool IsDisplayRenderedByEngine(const int displayIndex)
{
    return displayIndex == 0;
}

void ResetPlatformAccessorCaches()
{
    gAccessorCaches = AccessorCaches();
}

void SetGameControllerValue(const int joystick, const int axis, const float value)
{
    if (InputManager* const input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void SetJoystickKeyState(const int keyCode, const bool pressed)
{
    // Key code 0 is dropped here and does not reach the input manager.
    if (keyCode == 0)
        return;
    if (InputManager* const input = GetInputManagerPtr())
        input->SetKeyState(keyCode, pressed);
}
