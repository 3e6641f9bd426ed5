#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// The two steps around a single-mode scene load: the old level's game
// objects go, then the engine's per-level caches and settings are reset once
// the new level is awake. Main thread only; the loading thread waits.

// The object flag word's kept mark (bit 16) is the hide-flag value 4: the
// scene load sets it on the objects that survive the load and those they
// reference. The persistent bit marks assets; neither kind is destroyed here.
constexpr int kHideFlagKeptAcrossLevelLoad = 4;

// The instance IDs of the live game objects that are neither persistent nor kept.
void CollectLevelGameObjects(dynamic_array<int32_t>& out);
// Destroys those game objects (roots first, with their children), removes
// every scene not still loading and prints the time taken.
void UnloadPreviousLevel();
void ResetAfterLevelLoad();

// The reset's steps owned by subsystems above the player; installed by them at
// start-up, each skipped while unset.
struct LevelTransitionHooks
{
    // The temporary render-texture pool advances its frame and releases
    // every texture not used in the current frame.
    void (*releaseUnusedTemporaryRenderTextures)();
    // The graphics device forgets its cached render state.
    void (*invalidateGraphicsState)();
    // A full collection of the managed heap.
    void (*collectManagedGarbage)();
    void (*updateAllRenderers)();
    // QualitySettings::ApplySettings (level -1: the current one).
    void (*applyQualitySettings)(int level, bool force);
};

void SetLevelTransitionHooks(const LevelTransitionHooks& hooks);
const LevelTransitionHooks& GetLevelTransitionHooks();
