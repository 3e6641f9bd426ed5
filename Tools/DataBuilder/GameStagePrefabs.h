#pragma once

// The stage flow's prefabs (AddStagePrefabs, GamePrefabs.h):
//  "LevelEnd": the finish that flies in on a won run, the scene controller's
//    finish prefab: its level-end trigger, the panel opener its animation
//    calls and a sound effect on a silent source.
inline constexpr const char* kLevelEndPrefabName = "LevelEnd";
