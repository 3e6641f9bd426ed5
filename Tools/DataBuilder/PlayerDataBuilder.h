#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/DataBuilder/GameContent.h"
#include "Tools/DataBuilder/GameItems.h"
#include "Tools/DataBuilder/GameScenes.h"
#include "Tools/DataBuilder/SampleSounds.h"
#include "Tools/DataBuilder/StageCanvases.h"

// Writes the player's Data folder from the sample game's description:
// "globalgamemanagers" (every project-settings manager this build has, at
// local identifier slot + 1), "globalgamemanagers.assets" (its PreloadData at
// 1), and scene 0 as "level0" with "sharedassets0.assets" and the sounds'
// "sharedassets0.resource"; and the bundle's
// information dictionary, "Info.json", beside the Data folder. The engine must
// be initialised (classes registered, the persistent manager created).

// One static method the run-on-load manager lists.
struct RunOnLoadMethod
{
    const char* className;
    const char* methodName;
};

class GamePrefabs;

struct PlayerDataDescription
{
    // The managed assemblies the player opens, in load order.
    std::vector<std::string> assemblies;
    // The class and its assembly that the run-on-load methods belong to.
    std::string runOnLoadAssembly;
    std::string runOnLoadNamespace;
    // The four lists in execution order: engine before awake, project before
    // awake, engine after awake, project after awake.
    std::vector<RunOnLoadMethod> engineBeforeAwake;
    std::vector<RunOnLoadMethod> beforeAwake;
    std::vector<RunOnLoadMethod> engineAfterAwake;
    std::vector<RunOnLoadMethod> afterAwake;
    // Analytics in the connect settings, with test mode's URLs, and the
    // project ID; off in every default run.
    bool analyticsEnabled = false;
    bool analyticsTestMode = false;
    std::string analyticsTestEventUrl;
    std::string analyticsTestConfigUrl;
    std::string cloudProjectId;
    // Game objects of the level: each root gets this many children.
    int rootObjects = 2;
    int childrenPerRoot = 2;
    // A script component on every root game object when a class is named;
    // its MonoScript goes to the shared assets.
    std::string behaviourAssembly;
    std::string behaviourNamespace;
    std::string behaviourClass;
    // The bundle's information dictionary as the shell reads it.
    bool statusBarHidden = true;
    std::string statusBarStyle;
    // The loading activity indicator's style; none written when negative.
    int loadingActivityIndicatorStyle = -1;
    // The folder of the built-in shaders' sources, baked into "deroz default
    // resources" and listed by the script mapper; none written when empty.
    std::string builtinShaderFolder;
    // The TrueType file of the built-in font "Arial.ttf", written into "deroz
    // default resources" as a dynamic font with its atlas texture; none
    // written when empty.
    std::string builtinFontFile;
    // The folder of the sample scene's shader sources: when given, level0
    // holds the sample scene (camera, meshes, particle systems, see
    // SampleScene.h) and the shared assets its assets.
    std::string sampleShaderFolder;
    // When set, level0 holds the tap scene instead (see TapScene.h); the
    // assemblies must then list "DerozEngine.UI.dll".
    bool tapScene = false;
    // With the tap scene: its boxes also carry a MouseProbe.
    bool tapSceneMouseProbe = false;
    // When set, level0 holds the mesh collider scene instead (see
    // MeshColliderScene.h).
    bool meshColliderScene = false;
    // With a sample shader folder and no tap scene: level0 holds the
    // resources scene instead (see ResourcesScene.h), "resources.assets" the
    // objects the resource table in "globalgamemanagers" names.
    bool resourcesScene = false;
    // When set, level0 holds the canvas editor's scene instead (see
    // CanvasEditorScene.h); the assemblies must then list "DerozGame.dll".
    bool canvasEditorScene = false;
    // With a sample shader folder: level0 holds the glow effect's scene
    // instead (see GlowScene.h); the assemblies must then list "DerozGame.dll".
    bool glowScene = false;
    // The audio clips of the shared assets (local identifiers 3 on), their
    // banks in "sharedassets0.resource"; neither written when empty.
    std::vector<SampleSoundDescription> sounds;
    // The name of one of the sounds: level0 then holds the game object
    // "Speaker" whose AudioSource plays it on awake, looping, without reverb
    // send; no such object when empty.
    std::string speakerSound;
    // The game's stage canvases, kept in "stagecanvases.assets" and named by
    // the resource table (see StageCanvases.h); the assemblies must then list
    // "DerozGame.dll". None written when empty.
    std::vector<StageCanvasDescription> stageCanvases;
    // The game's shop items, kept in "gameitems.assets" (see GameItems.h);
    // the assemblies must then list "DerozGame.dll". None written when empty.
    std::vector<GameItemDescription> items;
    // When set, the build's scenes are the game's four (see GameScenes.h),
    // "level0" to "level3" with their shared assets, in place of the level
    // described above; the assemblies must then list "DerozEngine.UI.dll" and
    // "DerozGame.dll".
    bool gameScenes = false;
    // Further prefab functions run after the game's own areas' with the game
    // scenes (GamePrefabs.h): a test's prefabs of its own classes.
    std::vector<bool (*)(GamePrefabs&)> prefabAreas;
    // The game's levels with their stages, awards and guides, kept in
    // "gamecontent.assets" (see GameContent.h); the stages' canvases join the
    // stage canvases. The assemblies must then list "DerozGame.dll". None
    // written when empty.
    GameContentDescription content;
    // The canvas editor's images, kept in "nodeeditor.assets" and named by the
    // resource table (see NodeEditorResources.h).
    bool nodeEditorResources = false;
};

// The sample game's level and settings.
PlayerDataDescription GetSamplePlayerData();

// The game's scenes and settings, with the built-in resources.
PlayerDataDescription GetGamePlayerData();

// False, with the failure printed, when a file could not be written.
bool BuildPlayerData(const char* folder, const PlayerDataDescription& description);

// BuildPlayerData in an engine of its own, started before the build and shut
// down after it as the data builder does (shader property names, the engine's
// managed image and the sample scripts), for tests and benchmarks that then
// start the player in the same process. programName is the managed runtime's
// argument 0; registerImages, when given, registers further managed images
// after the builder's own.
bool BuildPlayerDataInFreshEngine(const char* folder, const PlayerDataDescription& description, const char* programName,
                                  void (*registerImages)() = nullptr);
