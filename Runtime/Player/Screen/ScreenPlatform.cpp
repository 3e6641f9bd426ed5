#include "Runtime/Player/Screen/ScreenPlatform.h"

#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
constexpr ScreenDeviceProfile kDefaultScreenDeviceProfile = {750, 1334, 326.0f, kPortrait};

// The stand-in device: its surface and orientation follow requests at once.
// Main thread only, like the screen managers that use it.
struct StandInScreenDevice
{
    ScreenDeviceProfile profile;
    bool idleTimerEnabled;
};

StandInScreenDevice gStandInScreenDevice = {kDefaultScreenDeviceProfile, true};

bool IsPortraitCode(const int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

int StandInSurfaceWidth()
{
    return gStandInScreenDevice.profile.surfaceWidth;
}

int StandInSurfaceHeight()
{
    return gStandInScreenDevice.profile.surfaceHeight;
}

float StandInDPI()
{
    return gStandInScreenDevice.profile.dpi;
}

int StandInOrientation()
{
    return gStandInScreenDevice.profile.orientation;
}

// Turning swaps the surface's sides so that it stays upright in portrait and
// wide in landscape; automatic rotation keeps the device as it is held.
void StandInRequestOrientation(const int orientation)
{
    if (orientation < kPortrait || orientation > kLandscapeRight)
        return;
    ScreenDeviceProfile& profile = gStandInScreenDevice.profile;
    profile.orientation = orientation;
    const bool wide = profile.surfaceWidth > profile.surfaceHeight;
    if (wide == IsPortraitCode(orientation))
    {
        const int32_t width = profile.surfaceWidth;
        profile.surfaceWidth = profile.surfaceHeight;
        profile.surfaceHeight = width;
    }
}

void StandInRequestSurfaceSize(const int width, const int height)
{
    if (width <= 0 || height <= 0)
        return;
    gStandInScreenDevice.profile.surfaceWidth = width;
    gStandInScreenDevice.profile.surfaceHeight = height;
}

bool StandInIdleTimerEnabled()
{
    return gStandInScreenDevice.idleTimerEnabled;
}

void StandInSetIdleTimerEnabled(const bool enabled)
{
    gStandInScreenDevice.idleTimerEnabled = enabled;
}

void StandInAttemptRotation()
{
}

constexpr ScreenPlatform kStandInScreenPlatform = {
    &StandInSurfaceWidth,     &StandInSurfaceHeight,       &StandInDPI,
    &StandInOrientation,      &StandInRequestOrientation,  &StandInRequestSurfaceSize,
    &StandInIdleTimerEnabled, &StandInSetIdleTimerEnabled, &StandInAttemptRotation,
};

const ScreenPlatform* gScreenPlatform = &kStandInScreenPlatform;
} // namespace

void SetScreenPlatform(const ScreenPlatform* platform)
{
    gScreenPlatform = platform != nullptr ? platform : &kStandInScreenPlatform;
}

const ScreenPlatform& GetScreenPlatform()
{
    return *gScreenPlatform;
}

ScreenDeviceProfile GetDefaultScreenDeviceProfile()
{
    return kDefaultScreenDeviceProfile;
}

void SetScreenDeviceProfile(const ScreenDeviceProfile& profile)
{
    gStandInScreenDevice.profile = profile;
    gStandInScreenDevice.idleTimerEnabled = true;
}
