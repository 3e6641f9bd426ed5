#pragma once

// What the screen managers ask of the device beyond the screen state the
// platform layer keeps for them. The platform layer installs its own at
// start-up; until then a stand-in answers: 326 dots per inch, an idle timer
// that starts enabled, no rotation to attempt.
struct ScreenPlatform
{
    float (*getDPI)();
    bool (*isIdleTimerEnabled)();
    void (*setIdleTimerEnabled)(bool enabled);
    // The allowed orientations changed: the interface orientation is evaluated again.
    void (*attemptRotationToDeviceOrientation)();
};

// Null restores the stand-in.
void SetScreenPlatform(const ScreenPlatform* platform);
const ScreenPlatform& GetScreenPlatform();
