#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class PropertyList;

// The plain functions through which engine code asks the platform about
// project settings, the device and the system. Answers that do not change
// during the process are computed on first use and kept. Main thread unless
// noted.

// Project settings, read on every call (defaults without settings).
int GetAccelerometerFrequency();
bool IsUseOSAutorotation();
bool GetDisableDepthAndStencilBuffers();
// The current quality level's anti-aliasing samples clamped to 0..4; 0
// without quality settings.
int GetTargetAntiAliasingSamples();
bool IsLinearColorSpace();

// Device and system (the processor count, physical memory and the time
// since start-up are the core runtime's, Runtime/Core/System/SystemInfo.h).
int GetProcessorFrequency();
bool IsMousePresent();
const char* GetDeviceModelName();
const char* GetVendorIdentifierForEngine();
// "<system name> <system version>".
const char* GetOperatingSystemName();
// The machine's architecture name, or "UNKNOWN".
const char* GetProcessorTypeName();
// The engine's language number of the first preferred language: exact name
// first, then the first entry sharing its first two characters; 42 unknown.
int GetSystemLanguage();
// The same lookup for one language name (uncached).
int LanguageCodeForName(const char* name);
constexpr int kSystemLanguageUnknown = 42;

// "UILaunchStoryboardName" of the information dictionary, or null.
const char* GetLaunchStoryboardName();

// The documents folder (created on demand by its users).
EngineString GetDocumentsPathString();
// The platform's fallback font names, null-terminated.
const char* const* GetFallbackFontNames();

// 0 not reachable, 1 through the carrier's data network, 2 through a local
// network: from the reachability flags of any host.
int GetInternetReachability();
int InternetReachabilityForFlags(uint32_t flags);

// The user's permission to capture: media type 1 video, 2 audio. 0 not
// decided yet, 1 authorized, 2 denied or restricted (also for other types);
// 1 on a system without the authorization query.
int GetAVCapturePermission(int mediaType);

// The embedded provisioning profile (the bundle's "embedded.mobileprovision",
// a signed container holding an XML property list). False, profile empty,
// when there is none or it cannot be read: a store build.
bool GetProvisioningProfile(PropertyList& profile);

// The engine's record of a display's system resolution.
struct DisplaySystemResolution
{
    int width;
    int height;
};
constexpr int kMaxDisplays = 8;
// For an index 0..7 naming a connected screen: activates the display, stores
// its size in the engine's record of that display and returns the record;
// null otherwise.
const DisplaySystemResolution* GetDisplaySystemResolution(int displayIndex);
// The display interface: the number of connected screens and the size of
// the display of one of them (activating it). Until installed, one screen,
// the main screen, in pixels. Null members keep the default.
struct DisplaySizeSource
{
    int (*displayCount)();
    bool (*getDisplaySize)(int displayIndex, int& width, int& height);
};
void SetDisplaySizeSource(const DisplaySizeSource& source);

// The advertising identifier ("" when the system has none) and whether the
// user allows tracking; always succeeds.
bool GetAdvertisingInfo(EngineString& identifier, bool& trackingEnabled);

// RFC 1321 digest of the bytes into out (16 bytes).
void ComputeMD5(const void* data, size_t length, uint8_t out[16]);

// The engine initialisation hook of the platform: nothing to do, success.
int IsPlatformReady();
// Only the main display is rendered by the engine.
bool IsDisplayRenderedByEngine(int displayIndex);

// Forgets the cached answers (tests).
void ResetPlatformAccessorCaches();

// Game-controller reports into the input manager: a joystick axis value
// (ignored out of range) and a key's pressed state (key code 0, an unknown
// name, is ignored). Without an input manager nothing happens.
void SetGameControllerValue(int joystick, int axis, float value);
void SetJoystickKeyState(int keyCode, bool pressed);
