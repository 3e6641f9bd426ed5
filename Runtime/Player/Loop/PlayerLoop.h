#pragma once

#include <cstdint>

// Per-frame sums of raw monotonic-clock ticks (not converted, so that timing
// costs two clock reads per stage) and the number of fixed steps. The device
// copies the record when it presents the frame; then it is zeroed.
struct FrameTimingStats
{
    uint64_t fixedBehaviourTicks;
    uint64_t physicsTicks;
    // Update and LateUpdate.
    uint64_t behaviourTicks;
    // Delayed calls and coroutines.
    uint64_t delayedCallTicks;
    uint64_t skinningTicks;
    uint64_t animationTicks;
    uint64_t renderTicks;
    int32_t fixedStepCount;
};

// One frame of the engine, main thread only. A call made while a frame runs
// (from a callback inside it) is refused with an error and runs nothing.
void PlayerLoop();

// Renders every active display and leaves the back buffer as the target;
// skipped with a message while the device is lost and cannot recover.
void PlayerRender();
// The immediate-mode GUI of one display, drawn with sRGB writes off.
void RenderDisplayGUI(int displayIndex);

FrameTimingStats& GetFrameTimingStats();

// -1 until set: the platform's default rate.
int GetTargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
