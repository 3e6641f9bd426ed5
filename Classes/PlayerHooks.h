#pragma once

// Installs what the layers above the player provide to the layers below it
// (the scripting runtime, the graphics device layer), once the engine is
// initialised without graphics; removes it again before the scripting
// runtime shuts down.
void InstallPlayerHooks();
void RemovePlayerHooks();

// After the frames: what the level holds and how far the player ran.
void ReportPlayerRun();
// After shutdown: how many objects are still alive (none when all went well).
void ReportObjectsAfterShutdown();
