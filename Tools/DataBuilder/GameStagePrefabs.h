#pragma once

// The stage flow's prefabs (AddStagePrefabs, GamePrefabs.h):
//  "LevelEnd": the finish that flies in on a won run, the scene controller's
//    finish prefab: its level-end trigger, the panel opener its animation
//    calls and a sound effect on a silent source.
//  "PlayerSink": what a lost run attaches to the sinking player (the
//    weapon's sink prefab).
inline constexpr const char* kLevelEndPrefabName = "LevelEnd";
inline constexpr const char* kPlayerSinkPrefabName = "PlayerSink";

class GamePrefabs;
namespace Deroz
{
class GameObject;
} // namespace Deroz

// The player's run-end values in the game scene: its weapon's sink prefab.
void SetUpPlayerRunEnd(Deroz::GameObject& player, const GamePrefabs& prefabs);
// The player takes damage in the game scene: its character's immunity (on
// from construction) is off.
void SetUpPlayerDamage(Deroz::GameObject& player);
