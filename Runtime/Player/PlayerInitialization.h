#pragma once

#include <cstdint>

// The engine's side of the application's life, called by the platform layer
// on the main thread: start-up in stages, the first level, pause, focus,
// quit and shutdown. A stage that fails prints its message and answers
// false; the platform layer then prints its own and exits with code 1.
//
// Not started -> runtime initialised (InitializeEngineRuntime) -> without
// graphics -> with graphics -> first level loaded -> running <-> paused ->
// quitting -> cleaned up (PlayerCleanup, ShutdownEngineRuntime).

// "5.3.5p7 (27325a5697c6)": the full engine version.
const char* GetEngineVersion();
// 8: the phone player.
int32_t GetRuntimePlatform();

// After launch: current directory, persistent manager, built-in resource
// remaps, engine initialisation, the data archive, then the managers needed
// before graphics from "globalgamemanagers".
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
// Once the graphics device exists: the rest of the global managers and the
// preload data of "globalgamemanagers.assets".
bool PlayerInitEngineGraphics();
// Runs once; later calls answer true at once.
bool InitializeEngineGraphics();
// Scene 0 of the build, loaded synchronously as "level0" with
// "sharedassets0.assets"; false, with the reason printed, when the data
// holds no "level0".
bool LoadFirstLevel();

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};
void SetPlayerPause(int state, bool runCallbacks);
int GetPlayerPause();
void SetPlayerFocus(bool hasFocus);

// Sends "OnApplicationQuit"; false when a script cancelled an unforced quit.
bool RequestPlayerQuit(bool forced);
// Quits, then destroys every object and manager and stops the engine's
// threads; false when the quit was cancelled (the player runs on).
bool PlayerCleanup(bool forced);
// Destroys every game object, then every other object, the managers last.
void CleanupAllObjects();

// What start-up and shutdown need of the layers above the player, installed
// by them; unset entries are skipped.
struct PlayerLifecycleHooks
{
    // A non-empty reason refuses the device ("OpenGL ES 3.0 is required...").
    const char* (*checkGpuSupport)();
    // Lets the graphics device finish its outstanding work.
    void (*finishRendering)();
    // Writes the key/value preferences to storage.
    void (*writePreferences)();
    // Hides the on-screen keyboard before a single-mode scene replaces the level.
    void (*hideKeyboard)();
    // Collects the managed garbage and runs its finalizers, which free the
    // native records their wrappers own; once the objects are gone at exit.
    void (*releaseManagedGarbage)();
};
void SetPlayerLifecycleHooks(const PlayerLifecycleHooks& hooks);
const PlayerLifecycleHooks& GetPlayerLifecycleHooks();
