#pragma once

#include "Runtime/Player/Screen/ScreenManager.h"

// The phone's screen manager: sizes, orientation, sleep timeout and dots per
// inch come from the device through the screen platform; resolution changes
// become a surface-size request to the platform.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // Also asks the platform for the surface size, its sides swapped to suit
    // the requested orientation.
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    // The platform re-creates the surface itself: nothing is changed here.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    // The surface size at 60 Hz.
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
    // Refused: orientation changes go through RequestOrientation.
    void SetScreenOrientation(int orientation) override;
};
