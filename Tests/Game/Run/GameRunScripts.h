#pragma once

#include <cstdint>
#include <string>

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
class GameObject;
class Object;
} // namespace DerozEngine

namespace System
{
class String;
} // namespace System

// The harness's managed image "DerozGameRun" ("DerozGameRun.dll"): what
// deroz-game-run adds to the player.
namespace DerozGameRun
{
// Logs the run's state once a frame into the file named by the environment
// variable DEROZ_GAME_PROBE_LOG (standard output, each line after "GameProbe
// ", without it): the scene on each change with the game's singletons, then
// per frame every audio source (clip, volume, playing, and with
// DEROZ_GAME_PROBE_AUDIO_TIME set its playback time), every Animator's
// layer-0 state and speed when they change, every particle system's live
// particles and the player input's target and tracked finger
// (Tests/README.md lists its lines and options).
// Installed before the first scene loads, on its own object kept across
// scene loads.
class GameProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The run-on-load method: the object "GameProbe" with the probe and the
    // scene-flow stand-in.
    static void Install();
    void LateUpdate();

    int32_t m_Frame;
    int32_t m_SceneHandle;
};

// The start scene's loader of the harness's runs, whose run-on-load list
// holds the probe in place of the game's loader: the start scene loads the
// title at once, as the game's does (the title menu's start button and the
// loading screen move the game on), or with DEROZ_GAME_RUN_SCENE=<build
// index> that scene, and the run stays there.
class SceneFlowStandIn final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Update();

    int32_t m_SceneHandle;
    bool m_Requested;
};

// The pooled component of the harness's prefab "TapSprite" (the tests'
// data, GameRunTest.h): a sprite the pools hand out and take back.
class TapSprite final : public game::PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// Installed in the game scene by the probe with DEROZ_GAME_PROBE_TAPS set:
// every tap (a touch that begins) spawns the data's "TapSprite" at its
// world point and hands it back 0.5 s later; every second tap fades the
// object "TapPanel" (a canvas group it makes, alpha 1 at first) to 0 or back
// to 1 over 0.05 s through the tween runner; the tenth starts the music
// player's track 3.
class TapDemo final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kMusicTap = 10;
    static constexpr float kSpriteLife = 0.5f;
    static constexpr float kFadeSeconds = 0.05f;

    void Start();
    void Update();

    int32_t m_Taps;
    DerozEngine::GameObject* m_Sprite;
    DerozEngine::CanvasGroup* m_Panel;
};

// The image and its classes. Called once the engine's internal calls are
// registered.
void RegisterGameRunImage();

// Writes a line to the probe's log.
void WriteProbeLine(const char* line);

// A managed text as UTF-8 (at most 255 bytes), "none" for null.
std::string Text(System::String* text);
// An object's name, "none" for a null or destroyed object.
std::string NameOf(DerozEngine::Object* object);

// With DEROZ_GAME_PROBE_SCENERY=<N>, every N-th game-scene frame logs the
// background, the camera, the spawner, the chain, the quality-switched
// objects and the object count; with DEROZ_GAME_PROBE_SCENERY_PLAY=<frame>
// that frame enters play without a stage (SceneryProbe.cpp).
void LogScenery(int32_t sceneFrame);

// With DEROZ_GAME_PROBE_TEXTS=<frame>,<frame>,..., those probe frames log
// every active text's glyph run (TextProbe.cpp).
void LogTexts(int32_t frame);
} // namespace DerozGameRun
