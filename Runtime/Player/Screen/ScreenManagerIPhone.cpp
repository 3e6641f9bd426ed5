/*
 * Keeps the phone's screen as one process-wide state that engine requests and platform
 * notifications both change. A request stores the wanted size and orientation; the platform layer
 * reads them, and when its surface changes, NotifySurfaceSizeChanged settles the orientation and
 * the screen size that the getters then answer. The state lives outside the manager object, so
 * most of the free functions work without one; IsOrientationAllowed needs the manager for its
 * mask.
 */
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"

namespace
{
constexpr int kIdleTimerSleepTimeout = 15;
constexpr int kNeverSleep = -1;
constexpr int kPhoneRefreshRate = 60;

// The values follow the field order of ScreenStateIPhone, the two -1 being the requested size; a
// change of that order must be matched here.
constexpr ScreenStateIPhone kInitialScreenState = {0, 0, 0, 0, -1, -1, 0, 0};
ScreenStateIPhone gScreenState = kInitialScreenState;

bool IsPortraitOrientation(const int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscapeOrientation(const int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// Swaps the requested sides when both are set and do not suit the orientation.
void AdjustRequestedSizeToOrientation(const int orientation)
{
    int& width = gScreenState.requestedWidth;
    int& height = gScreenState.requestedHeight;
    // One unset side (0 or less) leaves both alone. With both set, 1920 x 1080 becomes 1080 x 1920
    // for portrait; a square size or orientation 0 changes nothing.
    if (width < 1 || height < 1)
        return;
    if ((IsPortraitOrientation(orientation) && height < width) ||
        (IsLandscapeOrientation(orientation) && width < height))
    {
        const int swapped = width;
        width = height;
        height = swapped;
    }
}

// Automatic rotation (5) is neither portrait nor landscape and would never swap the sides, so the
// current orientation is used instead.
int OrientationForAdjusting(const int requested)
{
    return requested == kAutoRotation ? gScreenState.currentOrientation : requested;
}
} // namespace

void ScreenManagerIPhone::RequestResolution(const int width, const int height, const int fullScreen,
                                            const int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    gScreenState.requestedWidth = width;
    gScreenState.requestedHeight = height;
    // Only the shared state is swapped; the base class keeps the sides as they were passed.
    AdjustRequestedSizeToOrientation(OrientationForAdjusting(gScreenState.requestedOrientation));
}

// Applying clears only the base class's pending fields; the requested size in the shared state
// stays and keeps deciding the screen size at later surface changes.
bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{gScreenState.screenWidth, gScreenState.screenHeight, kPhoneRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // Only on or off is known: after SetSleepTimeout(120) an enabled timer still answers 15.
    return GetScreenPlatform().isIdleTimerEnabled() ? kIdleTimerSleepTimeout : kNeverSleep;
}

void ScreenManagerIPhone::SetSleepTimeout(const int timeout)
{
    GetScreenPlatform().setIdleTimerEnabled(timeout != kNeverSleep);
}

int ScreenManagerIPhone::GetWidth() const
{
    return gScreenState.screenWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return gScreenState.screenHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenPlatform().getDPI();
}

void ScreenManagerIPhone::RequestOrientation(const int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    gScreenState.requestedOrientation = orientation;
    AdjustRequestedSizeToOrientation(OrientationForAdjusting(orientation));
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return gScreenState.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

const ScreenStateIPhone& GetScreenStateIPhone()
{
    return gScreenState;
}

void ResetScreenStateIPhone()
{
    gScreenState = kInitialScreenState;
}

int NotifySurfaceSizeChanged(const int width, const int height, int orientation)
{
    gScreenState.surfaceWidth = width;
    gScreenState.surfaceHeight = height;
    gScreenState.currentOrientation = orientation;
    if (orientation == kScreenOrientationUnknown)
        return 0;

    // The surface's shape decides between portrait and landscape.
    if (width > height && IsPortraitOrientation(orientation))
        orientation = orientation == kPortrait ? 3 : 4;
    else if (height > width && IsLandscapeOrientation(orientation))
        orientation = orientation == 3 ? 2 : 1;
    gScreenState.currentOrientation = orientation;

    // Comes after the orientation is settled and before the screen size is taken from the request.
    // A request of 1920 x 1080 on a 750 x 1334 portrait surface gives a 1080 x 1920 screen;
    // without a request the screen is 750 x 1334.
    AdjustRequestedSizeToOrientation(orientation);
    // Automatic rotation stays on; any other requested value, 0 included, is replaced by the
    // settled orientation.
    if (gScreenState.requestedOrientation != kAutoRotation)
        gScreenState.requestedOrientation = orientation;
    gScreenState.screenWidth = gScreenState.requestedWidth > 0 ? gScreenState.requestedWidth : width;
    gScreenState.screenHeight = gScreenState.requestedHeight > 0 ? gScreenState.requestedHeight : height;
    return orientation;
}

// Each side falls back by itself, and both pointers must be valid.
void GetRequestedRenderSize(int* width, int* height)
{
    *width = gScreenState.requestedWidth > 0 ? gScreenState.requestedWidth : gScreenState.screenWidth;
    *height = gScreenState.requestedHeight > 0 ? gScreenState.requestedHeight : gScreenState.screenHeight;
}

int GetScreenOrientationRequestedByEngine()
{
    return gScreenState.requestedOrientation == kAutoRotation ? gScreenState.currentOrientation
                                                              : gScreenState.requestedOrientation;
}

bool IsAutoRotationEnabled()
{
    return gScreenState.requestedOrientation == kAutoRotation;
}

bool IsOrientationAllowed(const int orientation)
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    if (screen == nullptr || orientation < 1 || orientation > 4)
        return false;
    // The range check above keeps the shift between 0 and 3: orientation 4 tests bit 8, while 0
    // would shift by -1.
    return (screen->GetAllowedOrientations() & (1 << (orientation - 1))) != 0;
}

// The request is left alone, so the next surface change with a known orientation works out the
// screen size from it again.
void SetScreenSizeFromSurface(const int width, const int height)
{
    gScreenState.screenWidth = width;
    gScreenState.screenHeight = height;
}
