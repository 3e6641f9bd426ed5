#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"

namespace
{
constexpr int kIdleTimerSleepTimeout = 15;
constexpr int kNeverSleep = -1;
constexpr int kPhoneRefreshRate = 60;
} // namespace

void ScreenManagerIPhone::RequestResolution(const int width, const int height, const int fullScreen,
                                            const int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);

    const ScreenPlatform& platform = GetScreenPlatform();
    int orientation = m_RequestedOrientation;
    if (orientation == kAutoRotation)
        orientation = platform.getOrientation();

    // A side left at -1 keeps its meaning: it is never moved to the other side.
    int surfaceWidth = width;
    int surfaceHeight = height;
    if (surfaceWidth > 0 && surfaceHeight > 0)
    {
        const bool portrait = orientation == kPortrait || orientation == kPortraitUpsideDown;
        const bool landscape = orientation == kLandscapeLeft || orientation == kLandscapeRight;
        if ((portrait && surfaceWidth > surfaceHeight) || (landscape && surfaceWidth < surfaceHeight))
        {
            surfaceWidth = height;
            surfaceHeight = width;
        }
    }
    platform.requestSurfaceSize(surfaceWidth, surfaceHeight);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), kPhoneRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return GetScreenPlatform().isIdleTimerEnabled() ? kIdleTimerSleepTimeout : kNeverSleep;
}

void ScreenManagerIPhone::SetSleepTimeout(const int timeout)
{
    GetScreenPlatform().setIdleTimerEnabled(timeout != kNeverSleep);
}

int ScreenManagerIPhone::GetWidth() const
{
    return GetScreenPlatform().getSurfaceWidth();
}

int ScreenManagerIPhone::GetHeight() const
{
    return GetScreenPlatform().getSurfaceHeight();
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenPlatform().getDPI();
}

void ScreenManagerIPhone::RequestOrientation(const int orientation)
{
    m_RequestedOrientation = orientation;
    GetScreenPlatform().requestOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return GetScreenPlatform().getOrientation();
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ErrorString("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}
