#pragma once

// Process-wide state of the platform shell, shared by the application
// controller's parts; all false at load. Main thread only.
struct ShellState
{
    // The running system is at least this version.
    bool systemAtLeast7_0;
    bool systemAtLeast8_0;
    bool systemAtLeast8_1;
    bool systemAtLeast8_2;
    bool systemAtLeast9_0;
    bool systemAtLeast9_1;
    // Versions older than every supported one: always true once set.
    bool systemAtLeastLegacy[4];

    // The graphics device exists and the main display renders.
    bool renderingReady;
    // showGameUI ran: frames may be rendered.
    bool engineReady;
    // The engine was paused (by the game) when the application resigned.
    bool pausedBeforeResign;
    // Frames rendered outside the display link are not presented.
    bool skipPresent;
    // The application is not active: no frames, no presents.
    bool inactive;
    // The first activation scheduled the start.
    bool startScheduled;

    // Optional input features, off unless something turns them on.
    bool gyroscopeAndMotionEnabled;
    bool preciseStylusInputEnabled;
};

ShellState& GetShellState();
// All false again (tests).
void ResetShellState();

// Sets the system-version flags from the device's system version and, when
// standard output leads nowhere, routes console output to the platform log.
void InitOSVersionFlags();
// Clears the optional input features.
void DisableOptionalInputFeatures();
