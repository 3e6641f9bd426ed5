#pragma once

#include <cstdint>
#include <functional>

class BuiltObjects;
class GamePrefabs;
class MonoBehaviour;
class MonoScript;
class SerializedFileWriter;
class TagManager;

// The game scene's scenery, placed as copies of prefabs of the prefab file
// (each copy's game objects and components written into the scene, its
// references to the prefab's own objects turned into references to the
// copy's, the others kept):
//  "Scenery": the parallax spawner with its ground strip and four bands;
//  "EdgeChain": the four-link chain, left of the view, entering at its start;
//  "QualityDecor": a quality switch showing "LowDetail" above quality 0 and
//    "HighDetail" at quality 2 (made here, with AddSceneryPrefabs);
//  "ScreenOverlay": the screen overlay fade over a view-wide sprite drawn in
//    the overlay material ("_Color", "_Amount" of the built-in "Game/Screen
//    Overlay"), its renderer and its effect (the spinning "Halo") off until
//    shown (made here).
// The scene's background scroller (its script component) gets its follow
// ranges and scroll steps.
// The copies' script components are written with the scene's own scripts
// of their classes (kGameSceneryScripts, made among the scene's shared
// assets, which load before the scene: a script of the prefab file would be
// read while the scene is). A prefab missing from the file, or a script the
// scene lacks, is printed and skipped.
struct GameSceneryScript
{
    const char* nameSpace;
    const char* className;
};
inline constexpr GameSceneryScript kGameSceneryScripts[] = {{"Gameplay", "ParallaxSpawner"},
                                                            {"Gameplay", "EdgeLineChain"},
                                                            {"Gameplay", "QualitySwitch"},
                                                            {"Gameplay", "ScreenOverlayFade"},
                                                            {"Gameplay", "Spinner"}};
using SceneScriptLookup = std::function<MonoScript*(const char* className)>;
void PlaceGameScenery(BuiltObjects& objects, const GamePrefabs& prefabs, SerializedFileWriter& writer,
                      int64_t& localIdentifier, const SceneScriptLookup& sceneScript, MonoBehaviour& scroller);

// The tag and the layers the scenery names: the long-travel tag of the
// spawner's objects, the layer the overlay keeps from the main camera, and
// the sorting layers back to front, all behind the Default layer the actors,
// shots and overlay draw on: the spawner's four bands, farthest first (the
// background's decorations draw on the farthest), then the edge chain.
inline constexpr int32_t kOverlayLayer = 8;
void AddGameSceneryTagsAndLayers(TagManager& tags);
