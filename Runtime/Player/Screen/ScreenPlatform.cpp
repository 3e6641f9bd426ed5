/*
 * Routes device queries through a table of function pointers that is never null, since a built-in
 * default table fills in.
 */
#include "Runtime/Player/Screen/ScreenPlatform.h"

namespace
{
bool gStandInIdleTimerEnabled = true;

float StandInDPI()
{
    return 326.0f;
}

bool StandInIdleTimerEnabled()
{
    return gStandInIdleTimerEnabled;
}

void StandInSetIdleTimerEnabled(const bool enabled)
{
    gStandInIdleTimerEnabled = enabled;
}

void StandInAttemptRotation()
{
}

constexpr ScreenPlatform kStandInScreenPlatform = {
    &StandInDPI,
    &StandInIdleTimerEnabled,
    &StandInSetIdleTimerEnabled,
    &StandInAttemptRotation,
};

const ScreenPlatform* gScreenPlatform = &kStandInScreenPlatform;
} // namespace

void SetScreenPlatform(const ScreenPlatform* platform)
{
    // Only the pointer is kept, so an installed table must outlive its use.
    gScreenPlatform = platform != nullptr ? platform : &kStandInScreenPlatform;
    // A timer state set earlier does not carry over.
    gStandInIdleTimerEnabled = true;
}

const ScreenPlatform& GetScreenPlatform()
{
    return *gScreenPlatform;
}
