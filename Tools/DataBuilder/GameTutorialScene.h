#pragma once

#include <cstdint>
#include <functional>

class BuiltObjects;
class GamePrefabs;
class MonoScript;
class SerializedFileWriter;
namespace Deroz
{
class GameObject;
} // namespace Deroz

// The first-play tutorial's content of the game scene.
//
// In the prefab file (AddTutorialPrefabs, listed in GamePrefabs.cpp): the
// enemy definitions of its spawners, "Enemies/Tutorial/Practice" spawning the
// "TutorialPracticeTarget" (an enemy that stops in the view's right quarter),
// ".../Group" the "TutorialGroupTarget" (one that stops there too and outlasts
// some seconds of the player's shots, for the missile salvo) and ".../Boss"
// the "TutorialBoss" (one that takes no damage).
//
// In the game scene (Add): the object "Tutorial" with its tutorial
// controller, sound effect and silent source, whose fields name the practice,
// two group and the boss "TutorialSpawner" objects, the full-screen
// "TutorialScreen" and the "TutorialHintPanel" (a hint panel) under the game
// UI, the "WorldUI" object, the inactive "CutSceneRoot" (its Animator playing
// the cut-scene's rig, whose end event its cut-scene end calls), the cut-scene's
// prefabs ("Explosion" twice, "Spark" once) and the bank's tones as its clips;
// the "FrameRateMeter"; and on the freezing hint's overlay the
// "TutorialTipButton", whose click closes tip 2.
namespace GameTutorialScene
{
struct ScriptName
{
    const char* nameSpace;
    const char* className;
};
// The scene's scripts the content needs beyond the scene's own.
inline constexpr ScriptName kScripts[] = {{"Game", "TutorialController"},
                                          {"Gameplay", "FrameRateMeter"},
                                          {"Framework", "HintPanel"},
                                          {"Gameplay", "EnemySpawner"},
                                          {"Game", "TutorialCutSceneEnd"}};
inline constexpr const char* kDefinitionFolder = "Enemies/Tutorial";
inline constexpr const char* kPracticeName = "Practice";
inline constexpr const char* kGroupName = "Group";
inline constexpr const char* kBossName = "Boss";
inline constexpr const char* kTipButtonName = "TutorialTipButton";
inline constexpr const char* kPracticeTargetName = "TutorialPracticeTarget";
inline constexpr const char* kGroupTargetName = "TutorialGroupTarget";
inline constexpr const char* kBossPrefabName = "TutorialBoss";

// Adds the objects to the game scene under construction; ui is the game UI
// with its children. A missing script or prefab is printed and leaves the
// field empty.
void Add(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
         const std::function<MonoScript*(const char*)>& scriptOf, const GamePrefabs& prefabs, Deroz::GameObject& ui);
} // namespace GameTutorialScene

// The tutorial's enemy definitions; false (printed) when one cannot be made.
bool AddTutorialPrefabs(GamePrefabs& prefabs);
