#pragma once

#include "Runtime/Player/Screen/ScreenManager.h"

// The phone's screen manager. It changes nothing on the screen itself: it
// keeps the screen state that the platform layer's views and controllers read
// once per frame and that the engine view updates whenever its surface size
// changes. Main thread only.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // Records the request; the requested size becomes the arguments, sides
    // swapped to suit the requested orientation (the current one when
    // automatic).
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    // The platform re-creates the surface itself: nothing is changed here.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    // The screen size at 60 Hz.
    Resolution GetCurrentResolution() const override;
    // 15 while the idle timer runs, else -1.
    int GetSleepTimeout() const override;
    // -1 keeps the device awake; any other value lets it sleep.
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Refused with a console message: orientation changes go through
    // RequestOrientation.
    void SetScreenOrientation(int orientation) override;
};

// The process-wide screen state, as the platform layer reads and writes it.
struct ScreenStateIPhone
{
    int surfaceWidth;
    int surfaceHeight;
    int screenWidth;
    int screenHeight;
    // 0 or less: no resolution requested.
    int requestedWidth;
    int requestedHeight;
    int currentOrientation;
    // 5: automatic rotation.
    int requestedOrientation;
};
const ScreenStateIPhone& GetScreenStateIPhone();
// All 0 except the requested size, -1 (process start, tests).
void ResetScreenStateIPhone();

// The engine view's surface changed size (pixels) or content orientation:
// stores both, turns the orientation to suit the surface's shape, adjusts the
// request to it and sets the screen size. Answers the current orientation;
// orientation 0 changes only the stored surface size and orientation.
int NotifySurfaceSizeChanged(int width, int height, int orientation);
// The size the surface should have: the requested one where set, else the
// screen's.
void GetRequestedRenderSize(int* width, int* height);
// The requested orientation, the current one while rotating automatically.
int GetScreenOrientationRequestedByEngine();
bool IsAutoRotationEnabled();
// Whether the player settings let the device turn to interface orientation o (1..4).
bool IsOrientationAllowed(int orientation);
// The main surface was rebuilt at this size.
void SetScreenSizeFromSurface(int width, int height);
