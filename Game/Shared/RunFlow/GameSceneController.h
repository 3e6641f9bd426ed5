#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections
{
class IEnumerator;
} // namespace Collections
} // namespace System

namespace DerozEngine
{
class AudioClip;
class AudioSource;
class Component;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
namespace framework
{
class StageDefinition;
} // namespace framework

// The game scene's controller: scene state 1 menu, 2 playing; the view
// geometry, spawn placement, the intro and the end of a run.
class GameSceneController final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterStageFlowMembers();
    static void RegisterRunFlowMembers();

    static constexpr int32_t kMenuState = 1;
    static constexpr int32_t kPlayingState = 2;

    // Managed constructor: menu at start, stage selection kept, forced
    // tutorial progress 50.
    void Construct();

    // Engine wake: vertical sync off at 30 frames a second, the instance, the
    // scene's audio source, the main camera's view and position; the guided
    // steps' hint hidden.
    void Awake();
    // Engine start: the test switches, the save kept or deleted by the
    // tutorial progress, the progress loaded, the scene music; then the
    // guided first run, the menu or a test run.
    void Start();

    int32_t get_State() const { return state; }
    // Stores the state; 2 enters play (the carrier home, the play music, the
    // camera at its start, the background rebuilt, then the first-run message
    // or the run), 1 the menu (the menu music, the background hidden, every
    // pool emptied). Other values are only stored.
    void SetState(int32_t value);
    // The guided play chain after the first-run message: the notice and the
    // second message, then the run begins.
    void FirstRunMessageClosed();
    void PlayChainBegin();
    // Half width and half height of the main camera's view, measured at wake.
    DerozEngine::Vector2 get_ViewExtents() const { return DerozEngine::Vector2(viewHalfWidth, viewHalfHeight); }
    // The centre + radius x (sin, cos) of the angle in degrees (0 up); -1 draws
    // the angle at random.
    static DerozEngine::Vector2 PointOnCircle(float centreX, float centreY, float radius, float degrees);
    // 1.2 to 1.5 half widths right, within 0.8 half heights up or down.
    static DerozEngine::Vector3 RandomPointBeyondRightEdge();
    // Count spawn points of the formation: 0 wedge, 2 wide row, 3 tight
    // row, 4 column, 5 scatter, any other all at the origin; every point
    // beyond the right edge.
    System::ArrayOf<DerozEngine::Vector2>* GetFormation(int32_t formation, int32_t count);
    // Count pickups plus the run's bonus pickups (the last ones, marked)
    // burst out of the point; staggered ones 0.05 s apart and unregistered.
    void SpawnPickupBurst(int32_t count, bool staggered, float x, float y);
    System::Collections::IEnumerator* PickupBurstRoutine(int32_t total, int32_t bonus, bool staggered, float x,
                                                         float y);
    bool get_OpenMenuAtStart() const { return openMenuAtStart; }
    DerozEngine::GameObject* get_IntroScenery() const { return introScenery; }
    // Ends the run once: a win flies the finish in (the level end follows),
    // a loss books the result 3 s later. Ignored in the menu or while a run
    // is ending.
    void FinishRun(bool won);
    // The end routine's step for the outcome.
    void RunEnding(bool won);
    void CompleteLostRun() { CompleteRun(false); }
    // The won run's finish has flown in: its animation drives the level end;
    // a finish without an animator opens its panel once the clip's time
    // (1 s) has passed.
    void FinishArrived();
    void OpenFinishPanel();
    // A won level's end under the curtain: the play view, the managers and
    // the background back, the intro scenery hidden, the run booked and the
    // player glided to the start.
    void EndLevelUnderCurtain();
    // Books the run: the stage ends, a win enters the completed list once,
    // the managers end play. A false argument keeps a win already recorded.
    void CompleteRun(bool won);
    // The guided menu chain of a first run (tutorial progress 50): each step
    // a message, prompt or hint whose close runs the next.
    void StartMenuChain();
    void MenuChainStep2();
    void MenuChainStep3();
    void MenuChainStep4();
    void HideTutorialHint();
    void MenuChainStep5();
    void MenuChainStep6();
    void MenuChainStep7();
    void MenuChainStep8();
    void MenuChainStep9();
    // The intro rig's cut scene with the main camera off; 12.5 s later, under
    // the curtain, the scene and the actor are back.
    void PlayIntro(DerozEngine::Behaviour* actor);
    DerozEngine::Transform* get_IntroRigTransform();
    // A point with x in [left, right] half widths and y in [bottom, top] half
    // heights of the view, z 0.
    static DerozEngine::Vector3 RandomPointInView(float left, float right, float bottom, float top);
    // The graphics quality 0..2, 2 when missing.
    static int32_t GetQualityLevel();
    // A level outside 0..2 is ignored, not stored.
    void SetQualityLevel(int32_t level);

    bool openMenuAtStart;
    bool keepStageSelection;
    DerozEngine::GameObject* introRig;
    DerozEngine::GameObject* introScenery;
    framework::StageDefinition* testStageDefinition;
    int32_t testLevel;
    DerozEngine::AudioSource* sceneAudio;
    DerozEngine::AudioClip* menuClip;
    DerozEngine::AudioClip* playClip;
    int32_t state;
    DerozEngine::Component* tutorialHint;
    float viewHalfWidth;
    float viewHalfHeight;
    DerozEngine::Vector3 cameraStartPosition;
    bool resetProgressAtStart;
    bool resetTutorialOnly;
    bool forceTutorialProgress;
    int32_t forcedTutorialProgress;
    DerozEngine::GameObject* finishPrefab;
    DerozEngine::GameObject* finishInstance;
    bool runEnding;
    bool lastRunWon;
    DerozEngine::GameObject* pickupPrefab;
    DerozEngine::GameObject* mainCameraObject;

    inline static GameSceneController* Instance = nullptr;
};
} // namespace game
