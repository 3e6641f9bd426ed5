#pragma once

#include <cstddef>
#include <cstdint>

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
