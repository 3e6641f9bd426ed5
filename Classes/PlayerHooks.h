#pragma once

// Registers the engine layers above the player in their fixed order
// (RegisterAllServices); pass it to InitializeEngineRuntime.
void RegisterPlayerEngineLayers();

// Installs what the layers above the player provide to the layers below it
// (InstallAllPlayerHooks) and the shell's own hooks (the present step, the
// frame rate's report, the screen's platform answers, the library folder),
// once the engine is initialised without graphics; removes them again before
// the scripting runtime shuts down.
void InstallPlayerHooks();
void RemovePlayerHooks();

// The presented frame (counted from 1) whose picture is written to the file
// as PNG; a null path takes none.
// Also drops the files asked for the next frame, each with a warning that it
// was not taken.
void SetPlayerScreenshot(const char* path, long frame);
// The next presented frame's picture is (also) written to the file as PNG.
void RequestPlayerScreenshotOfNextFrame(const char* path);

// After the frames: what the level holds and how far the player ran.
void ReportPlayerRun();
// After shutdown: how many objects are still alive (none when all went well).
void ReportObjectsAfterShutdown();
