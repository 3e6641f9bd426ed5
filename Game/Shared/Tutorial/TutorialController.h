#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class AudioClip;
class CanvasGroup;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
namespace framework
{
class HintPanel;
} // namespace framework
namespace gameplay
{
class EnemySpawner;
} // namespace gameplay

// The guided first run: a chain of steps, each handing over to the next
// through a message's close, a delayed call, a tween's end or a waiting state
// that Tick watches (docs/adr/0001-tutorial-step-chain.md). Registers itself
// as the instance at wake.
class TutorialController final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Waiting states of `step`.
    static constexpr int32_t kStepNone = 0;
    static constexpr int32_t kStepMovement = 1;
    static constexpr int32_t kStepFirstKill = 2;
    static constexpr int32_t kStepSignal = 3;
    static constexpr int32_t kStepTipThree = 4;
    static constexpr int32_t kStepDone = 5;
    // The tutorial progress Finish stores before the scene reloads.
    static constexpr int32_t kFinishedProgress = 50;
    // The cut-scene's length, the end of which finishes the tutorial.
    static constexpr float kCutSceneSeconds = 6.0f;

    // Engine wake: the screen hidden, the instance when none is registered
    // yet, the object's sound effect.
    void Setup();
    // Engine update: the waiting states.
    void Tick();
    // Progress reset, default items, the first stage made current without
    // running, hold-fire, music, the screen, quality 2 and message 1.
    void Begin();

    // The steps, in the chain's order.
    void PlayIntro();
    void MeasureAndFade();
    void WalkIn();
    void PlayLoop();
    void ShowMessage2();
    void StartMovementWait();
    void HideScreenAndTip1();
    void ShowMessage3();
    void StartKillPractice();
    // Hold-fire off, so the practice enemy can be shot.
    void ReleaseFire();
    // Tip 2's overlay button: the freezing tip hidden, hold-fire off.
    void HideTip2();
    void ShowMessage4();
    void SpawnGroup();
    void SetStepWaitingSignal();
    // The missile launcher's permission: in step 3 it sets step 4 and shows
    // tip 3, true once; false and nothing changed otherwise.
    bool AdvanceFromWaiting();
    // Tip 3 hidden; the boss 0.5 s later.
    void HideTip3();
    void SpawnBoss();
    // Purchases cost coins again.
    void StopRunning();
    // Progress reset keeping the preferences, tutorial progress 50, the
    // active scene loaded again.
    void Finish();

    // Below 20 fps quality 0, below 30 quality 1, else unchanged.
    static void ApplyQualityForFrameRate(float fps);
    // The cached callbacks' steps, run on the instance.
    static void IntroWalkIn();
    static void IntroFaded();
    static void PracticeStarted();

    bool get_Running() const { return running; }
    bool get_Blocking() const { return blocking; }

    int32_t step;
    gameplay::EnemySpawner* mainSpawner;
    System::Collections::Generic::List<gameplay::EnemySpawner*>* groupSpawners;
    gameplay::EnemySpawner* bossSpawner;
    DerozEngine::GameObject* cinematicPrefabA;
    DerozEngine::CanvasGroup* screen;
    framework::HintPanel* hintPanel;
    DerozEngine::AudioClip* clipA;
    DerozEngine::AudioClip* clipIntro;
    DerozEngine::Transform* cinematicRoot;
    DerozEngine::AudioClip* clipB;
    DerozEngine::AudioClip* clipLoop;
    DerozEngine::AudioClip* clipFinal;
    DerozEngine::GameObject* cinematicPrefabB;
    SoundEffect* sound;
    DerozEngine::Vector3 startPosition;
    bool running;
    // Set while a guided step must not be interrupted; nothing writes it yet.
    bool blocking;
    // The framework's world-space UI object (scene data).
    DerozEngine::GameObject* worldUi;

    inline static TutorialController* Instance = nullptr;
    // The cached callbacks of the intro, the kill practice and the meter.
    inline static System::Action<>* s_IntroWalkIn = nullptr;
    inline static System::Action<>* s_IntroFaded = nullptr;
    inline static System::Action<>* s_PracticeStarted = nullptr;
    inline static System::Action<float>* s_FrameRateMeasured = nullptr;
};

// The boss and cut-scene steps of one run of the tutorial's end.
class TutorialCutScene final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // The boss glides to (5, 0, 0); message 5.
    void GlideOut();
    // (a) The background reversed, the final clip, the boss's tweens ended.
    void Begin();
    // (b) The scene gathered under the cut-scene root.
    void Gather();
    void RebindRoot();
    // The cut-scene over: the tutorial stops running and finishes.
    void End();

    TutorialController* tutorial;
    DerozEngine::GameObject* boss;
};

// On the cut-scene root: the end event of the root's clip finishes the
// tutorial.
class TutorialCutSceneEnd final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kEndEvent = "EndCutScene";

    // The tutorial instance stops running and finishes.
    void EndCutScene();
};
} // namespace game
