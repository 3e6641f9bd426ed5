#pragma once

#include <cstdint>

// What the screen managers ask of the device. The platform layer installs its
// own at start-up; until then a stand-in device answers from one device
// profile and carries out requests at once.
struct ScreenPlatform
{
    int (*getSurfaceWidth)();
    int (*getSurfaceHeight)();
    float (*getDPI)();
    // The current orientation code (1 to 4).
    int (*getOrientation)();
    // The view controller turns to the code at its next chance (5: follow the device).
    void (*requestOrientation)(int orientation);
    // The rendering surface is re-created with this size at its next chance.
    void (*requestSurfaceSize)(int width, int height);
    bool (*isIdleTimerEnabled)();
    void (*setIdleTimerEnabled)(bool enabled);
    // The allowed orientations changed: the interface orientation is evaluated again.
    void (*attemptRotationToDeviceOrientation)();
};

// Null restores the stand-in device.
void SetScreenPlatform(const ScreenPlatform* platform);
const ScreenPlatform& GetScreenPlatform();

// The facts of the stand-in device.
struct ScreenDeviceProfile
{
    int32_t surfaceWidth;
    int32_t surfaceHeight;
    float dpi;
    int32_t orientation;
};

// A phone held upright: 750 x 1334 pixels at 326 dots per inch.
ScreenDeviceProfile GetDefaultScreenDeviceProfile();
// Resets the stand-in device to the profile (idle timer enabled).
void SetScreenDeviceProfile(const ScreenDeviceProfile& profile);
