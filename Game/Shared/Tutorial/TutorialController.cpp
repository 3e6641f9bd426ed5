/*
 * Runs the tutorial as a chain of short steps, from an intro and walk-in through movement, a first
 * kill, a group of enemies and a boss to a cut-scene. A step hands over to the next by a delayed
 * call, by the close action of a message, or by setting step for Tick to watch. TutorialCutScene
 * takes over with the boss for the last part. However that ends, the progress is saved and the
 * scene reloaded. Many hand-overs name their method as text, so those names must match the
 * registered ones.
 */
#include "Game/Shared/Tutorial/TutorialController.h"

#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Tutorial/TutorialLiterals.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/HintPanel.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{

constexpr int32_t kTutorialMusicTrack = 4;
constexpr float kTutorialMusicVolume = 0.5f;
constexpr int32_t kStartQuality = 2;
constexpr float kIntroSeconds = 3.0f;
constexpr float kIntroFadeSeconds = 1.0f;
constexpr float kWalkInSeconds = 2.0f;
constexpr float kWalkInLoopDelay = 1.0f;
constexpr float kWalkInMessageDelay = 3.0f;
constexpr float kWalkInX = -5.3f;
constexpr float kWalkInY = -0.39f;
constexpr float kMeasureSeconds = 4.0f;
constexpr float kScreenFadeSeconds = 3.5f;
constexpr float kMovedDistance = 1.0f;
constexpr float kTipOneSeconds = 2.0f;
constexpr float kAfterHideSeconds = 0.5f;
constexpr float kPracticeDelay = 1.0f;
constexpr float kAfterKillSeconds = 1.0f;
constexpr float kGroupDelay = 1.0f;
constexpr float kTipThreeSeconds = 3.0f;
constexpr float kBossOffset = 3.0f;
constexpr float kBossGlideSeconds = 2.0f;
constexpr float kBossHoldSeconds = 0.5f;
constexpr float kCutSceneGatherDelay = 0.1f;
constexpr float kCutSceneRebindDelay = 0.02f;
constexpr int32_t kLowQuality = 0;
constexpr int32_t kMediumQuality = 1;
constexpr float kLowFrameRate = 20.0f;
constexpr float kMediumFrameRate = 30.0f;

System::String* TutorialText(const char* const text)
{
    return System::String::NewUtf8(text);
}

framework::TweenRunner* TutorialRunner()
{
    return RequireAlive(framework::TweenRunner::Instance);
}

framework::GameUI* TutorialUI()
{
    return RequireAlive(framework::GameUI::Instance);
}

ManagerBehaviour* TutorialManagers()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return ManagerBehaviour::Instance;
}

framework::PlayerCharacter* TutorialCharacter()
{
    return RequireAlive(TutorialManagers()->get_PlayerCharacter());
}

PlayerMovement* TutorialMovement()
{
    return RequireAlive(TutorialManagers()->get_PlayerMovement());
}

// The static steps have no object of their own and reach the controller through this.
TutorialController* RunningTutorial()
{
    return RequireAlive(TutorialController::Instance);
}

void ShowTutorialTip(const char* const hintName, const bool hide)
{
    // Showing and hiding go through the same call, so a tip must be hidden with the name it was
    // shown with.
    TutorialUI()->ShowHintOverlay(TutorialText(hintName), hide, nullptr);
}

void TutorialMessage(const char* const title, const char* const text, System::Action<>* const onClose,
                     DerozEngine::Sprite* const icon)
{
    TutorialUI()->ShowMessage(TutorialText(title), TutorialText(text), onClose, icon, 0.0f);
}

// A static parameterless step of the controller as a cached action.
System::Action<>* CachedTutorialStep(System::Action<>*& cache, const char* const name)
{
    // The cache is a static field passed by reference, so the action is made once and reused. Its
    // target is null because the step is static.
    if (cache == nullptr)
        cache = MethodAction(nullptr, TutorialController::s_Class, name);
    return cache;
}

System::Action<float>* TutorialFrameRateCallback()
{
    if (TutorialController::s_FrameRateMeasured != nullptr)
        return TutorialController::s_FrameRateMeasured;
    // Looks the callback up by its registered name, as its float argument rules out the
    // parameterless action used for the other steps. If the method is not registered under this
    // name, the lookup ends in the exception below.
    for (const ManagedMethod* const method : TutorialController::s_Class->methods)
    {
        if (method->name == "ApplyQualityForFrameRate")
        {
            TutorialController::s_FrameRateMeasured = static_cast<System::Action<float>*>(
                System::Delegate::Create(System::Action<float>::s_Class, nullptr, method));
            return TutorialController::s_FrameRateMeasured;
        }
    }
    ThrowMissingMethodException("No method ApplyQualityForFrameRate on TutorialController");
}

// The object's animator; objects without one skip its steps.
DerozEngine::Animator* TutorialAnimatorOf(DerozEngine::GameObject* const object)
{
    DerozEngine::Animator* const animator = RequireAlive(object)->GetComponent<DerozEngine::Animator>();
    // Turns a destroyed or absent animator into a plain null, so that callers can test the pointer
    // itself.
    return DerozEngine::Object::op_Implicit(animator) ? animator : nullptr;
}

// The walk-in's end, held inside the bounds the movement step keeps the
// player to: in a view narrower than the walk-in's x, following would
// otherwise pull the player back to the edge by itself, and the movement
// wait would end without a move.
DerozEngine::Vector2 WalkInEnd()
{
    const DerozEngine::Vector2 extents = RequireAlive(GameSceneController::Instance)->get_ViewExtents();
    // With extents of 4 by 5 the x of -5.3 becomes -4, while y stays -0.39, well inside the limit
    // of -4.5.
    return DerozEngine::Vector2(DerozEngine::Mathf::Clamp(kWalkInX, -extents.x, extents.x),
                                DerozEngine::Mathf::Clamp(kWalkInY, -0.9f * extents.y, 0.9f * extents.y));
}

void SetTutorialScreenShown(TutorialController* const tutorial, const bool shown)
{
    RequireAlive(tutorial->screen)->get_gameObject()->SetActive(shown);
}
} // namespace

void TutorialController::Setup()
{
    // Hidden until Begin shows it, so a game without the tutorial never has it in view.
    SetTutorialScreenShown(this, false);
    // A destroyed tutorial (the scene reloaded) counts as none: its running
    // flag would keep purchases free.
    if (!DerozEngine::Object::op_Implicit(Instance))
        Instance = this;
    sound = GetComponent<SoundEffect>();
}

void TutorialController::Tick()
{
    // The branches change step in the same tick in which they schedule the follow-up; if it
    // stayed, the next tick would schedule it again.
    if (step == kStepMovement)
    {
        const DerozEngine::Vector3 position = TutorialManagers()->get_transform()->get_position();
        const DerozEngine::Vector2 moved(position.x - startPosition.x, position.y - startPosition.y);
        // Measured in the plane from the place StartMovementWait stored. A move of 0.6 on both
        // axes is about 0.85 and not enough, 0.8 on both is about 1.13 and passes.
        if (moved.get_magnitude() <= kMovedDistance)
            return;
        ShowTutorialTip(literals::HintNameA, false);
        step = kStepNone;
        TutorialRunner()->DelayedCall(MethodAction(this, "HideScreenAndTip1"), nullptr, kTipOneSeconds);
        return;
    }
    if (step == kStepFirstKill)
    {
        if (RequireAlive(TutorialManagers()->get_GameState())->get_Kills() <= 0)
            return;
        // Passive again while the tip is up; HideTip2 releases the player.
        TutorialCharacter()->set_Passive(true);
        // The freezing tip: its overlay's button closes it (HideTip2).
        ShowTutorialTip(literals::HintNameB, false);
        gameplay::EnemySpawner* const spawner = RequireAlive(mainSpawner);
        // Respawning goes off before the instance is destroyed, so that its loss does not call for
        // a replacement.
        spawner->set_Respawning(false);
        if (DerozEngine::Object::op_Implicit(spawner->instance))
            DerozEngine::Object::Destroy(spawner->instance);
        TutorialRunner()->DelayedCall(MethodAction(this, "ShowMessage4"), nullptr, kAfterKillSeconds);
        step = kStepNone;
        return;
    }
    if (step == kStepTipThree)
    {
        // AdvanceFromWaiting has already shown the tip; this tick just starts the three seconds
        // until it is hidden.
        TutorialRunner()->DelayedCall(MethodAction(this, "HideTip3"), nullptr, kTipThreeSeconds);
        step = kStepDone;
    }
}

void TutorialController::Begin()
{
    framework::GameStateManager::ResetProgress(true);
    running = true;
    step = kStepNone;

    ItemShop* const shop = RequireAlive(ItemShop::Instance);
    shop->EquipDefaultItems();
    shop->EquipDefaultKind1();

    framework::GameStateManager::ResetProgress(true);
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    // Needs a current level with at least one stage.
    StageState* const first = NullCheck(NullCheck(levels->get_CurrentLevel())->get_Stages())->get_Item(0);
    levels->set_CurrentStage(first);
    framework::GameUI* const ui = TutorialUI();
    ui->PrepareAbilityButton();
    ui->PlayHudAnimation();
    // A stage that is not running returns at the top of its Tick, so no waves come; the enemies
    // are supplied by the tutorial's own spawners.
    NullCheck(levels->get_CurrentStage())->set_IsRunning(false);
    levels->set_Active(false);

    // The player stays passive through the intro and the movement part, until PracticeStarted.
    TutorialCharacter()->set_Passive(true);
    framework::GameStateManager::ResetProgress(true);

    MusicPlayer* const music = RequireAlive(MusicPlayer::Instance);
    music->PlayMusic(kTutorialMusicTrack);
    music->ApplyVolume(kTutorialMusicVolume);

    SetTutorialScreenShown(this, true);
    // Fully opaque before the first message, whatever an earlier fade left behind.
    screen->set_alpha(1.0f);
    RequireAlive(worldUi)->SetActive(false);
    if (DerozEngine::Animator* const animator = TutorialAnimatorOf(worldUi))
        animator->set_enabled(false);
    // Starts at level 2, so the later frame rate measurement tells whether that level can be kept.
    RequireAlive(GameSceneController::Instance)->SetQualityLevel(kStartQuality);

    // PlayIntro runs when the message is closed, so the intro waits for the player.
    TutorialMessage(literals::tutorial::TitleOne, literals::tutorial::MessageOne, MethodAction(this, "PlayIntro"),
                    ui->messageIconA);
    ui->SetHudStageIcon(nullptr);
}

void TutorialController::PlayIntro()
{
    SetTutorialScreenShown(this, true);
    // The clip is optional; the timing below does not depend on it.
    if (DerozEngine::Object::op_Implicit(clipIntro))
    {
        SoundEffect* const effect = RequireAlive(sound);
        effect->ApplyVolume();
        effect->PlayOneShot(clipIntro);
    }
    framework::TweenRunner* const runner = TutorialRunner();
    // Two independent strands start here: the walk-in comes after three seconds, the measuring at
    // the end of the fade. Neither waits for the other.
    runner->DelayedCall(CachedTutorialStep(s_IntroWalkIn, "IntroWalkIn"), nullptr, kIntroSeconds);
    SetTutorialScreenShown(this, true);
    runner->FadeCanvasGroup(screen, false, CachedTutorialStep(s_IntroFaded, "IntroFaded"), kIntroFadeSeconds, 1.0f);
}

// Static, so that its cached action does not hold on to a controller; the current one is looked up
// when the delay is over.
void TutorialController::IntroWalkIn()
{
    RunningTutorial()->WalkIn();
}

void TutorialController::IntroFaded()
{
    RunningTutorial()->MeasureAndFade();
}

void TutorialController::PracticeStarted()
{
    RunningTutorial()->ReleaseFire();
}

void TutorialController::MeasureAndFade()
{
    RequireAlive(worldUi)->SetActive(false);
    // The player's object has to be active to be seen walking in.
    TutorialManagers()->get_gameObject()->SetActive(true);
    // The four seconds of measuring run alongside the fade. The result arrives in
    // ApplyQualityForFrameRate, and no step of the tutorial waits for it.
    RequireAlive(gameplay::FrameRateMeter::Instance)->Measure(TutorialFrameRateCallback(), kMeasureSeconds);
    // The walk-in already runs; the fade's end continues nothing.
    TutorialRunner()->FadeCanvasGroup(RequireAlive(screen), true, nullptr, kScreenFadeSeconds, 0.0f);
}

void TutorialController::WalkIn()
{
    SoundEffect* const effect = RequireAlive(sound);
    if (DerozEngine::Object::op_Implicit(clipA))
        effect->ApplyVolume();
    effect->PlayOneShot(clipB);
    framework::TweenRunner* const runner = TutorialRunner();
    // The walk takes 2 s and the message comes after 3, so the player has been standing for about
    // a second by then. The loop sound starts halfway through the walk.
    runner->DelayedCall(MethodAction(this, "ShowMessage2"), nullptr, kWalkInMessageDelay);
    PlayerMovement* const movement = TutorialMovement();
    // Steering is off while the tween moves the player, as both would set the position;
    // StartMovementWait turns it on again.
    movement->set_MovementEnabled(false);
    TutorialCharacter()->set_Passive(true);
    movement->TweenTo(WalkInEnd(), nullptr, kWalkInSeconds);
    runner->DelayedCall(MethodAction(this, "PlayLoop"), nullptr, kWalkInLoopDelay);
}

void TutorialController::PlayLoop()
{
    DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(sound)->get_Source());
    // Repeats until the cut-scene turns looping off and puts in the final clip.
    source->set_loop(true);
    source->set_clip(clipLoop);
    source->Play();
}

void TutorialController::ShowMessage2()
{
    TutorialMessage(literals::tutorial::TitleOne, literals::tutorial::MessageTwo,
                    MethodAction(this, "StartMovementWait"), nullptr);
}

void TutorialController::StartMovementWait()
{
    // Stored before steering returns and before step changes, so Tick measures from the resting
    // place and not from an old position.
    startPosition = TutorialManagers()->get_transform()->get_position();
    TutorialMovement()->set_MovementEnabled(true);
    step = kStepMovement;
}

void TutorialController::HideScreenAndTip1()
{
    SetTutorialScreenShown(this, false);
    ShowTutorialTip(literals::HintNameA, true);
    // Leaves the tip half a second to go before the next message covers the screen.
    TutorialRunner()->DelayedCall(MethodAction(this, "ShowMessage3"), nullptr, kAfterHideSeconds);
}

void TutorialController::ShowMessage3()
{
    TutorialMessage(literals::tutorial::TitleTwo, literals::tutorial::MessageThree,
                    MethodAction(this, "StartKillPractice"), nullptr);
}

void TutorialController::StartKillPractice()
{
    // From now on Tick watches the kill count.
    step = kStepFirstKill;
    gameplay::EnemySpawner* const spawner = RequireAlive(mainSpawner);
    // The enemy is replaced while the practice lasts; Tick turns this off after the first kill.
    spawner->set_Respawning(true);
    spawner->Spawn();
    // The enemy is on the scene for a second before the player is released.
    TutorialRunner()->DelayedCall(CachedTutorialStep(s_PracticeStarted, "PracticeStarted"), nullptr, kPracticeDelay);
}

void TutorialController::ReleaseFire()
{
    // Ends the passive state that Begin set and WalkIn renewed.
    TutorialCharacter()->set_Passive(false);
}

void TutorialController::HideTip2()
{
    ShowTutorialTip(literals::HintNameB, true);
    // The counterpart of the passive state Tick set when it showed this tip.
    TutorialCharacter()->set_Passive(false);
}

void TutorialController::ShowMessage4()
{
    TutorialMessage(literals::tutorial::TitleTwo, literals::tutorial::MessageFour, MethodAction(this, "SpawnGroup"),
                    nullptr);
}

void TutorialController::SpawnGroup()
{
    System::Collections::Generic::List<gameplay::EnemySpawner*>* const spawners = NullCheck(groupSpawners);
    // The spawners must all be alive: a missing one raises here, after those before it have
    // spawned.
    for (int32_t index = 0; index < spawners->get_Count(); ++index)
        RequireAlive(spawners->get_Item(index))->Spawn();
    RequireAlive(hintPanel)->Open();
    // The signal counts from a second after the group appears; until then AdvanceFromWaiting
    // refuses it.
    TutorialRunner()->DelayedCall(MethodAction(this, "SetStepWaitingSignal"), nullptr, kGroupDelay);
}

void TutorialController::SetStepWaitingSignal()
{
    step = kStepSignal;
}

bool TutorialController::AdvanceFromWaiting()
{
    // The result tells the caller whether the signal was used. Because step moves on, a second
    // signal gets false and changes nothing.
    if (step != kStepSignal)
        return false;
    // The timer for hiding the tip is not started here but by the next Tick.
    step = kStepTipThree;
    ShowTutorialTip(literals::HintNameC, false);
    return true;
}

void TutorialController::HideTip3()
{
    ShowTutorialTip(literals::HintNameC, true);
    // Hides call nothing back: the boss follows the hide's fade.
    TutorialRunner()->DelayedCall(MethodAction(this, "SpawnBoss"), nullptr, kAfterHideSeconds);
}

void TutorialController::SpawnBoss()
{
    DerozEngine::GameObject* const boss = RequireAlive(bossSpawner)->Spawn();
    RequireAlive(boss)->SetActive(true);
    DerozEngine::Transform* const transform = boss->get_transform();
    DerozEngine::Vector3 position = transform->get_position();
    // Placed three units to the right of where it was spawned, so that it glides in: spawned at x
    // 4, it sets out from 7.
    position.x += kBossOffset;
    transform->set_position(position);
    // With its actor off the boss does not act by itself while the tween moves it.
    RequireAlive(boss->GetComponent<Actor>())->set_enabled(false);
    // The background stands still for the boss's entrance.
    RequireAlive(BackgroundScroller::Instance)->set_SpeedFactor(0.0f);
    framework::TweenRunner* const runner = TutorialRunner();
    runner->MoveTo(transform, false, framework::TweenRunner::EaseOutCurve(), nullptr, kBossGlideSeconds, 0.0f, 0.0f,
                   0.0f);

    // The remaining steps need the boss as well as the controller, and delayed actions take no
    // arguments, so both travel in this object.
    TutorialCutScene* const cutScene = ManagedNew<TutorialCutScene>();
    cutScene->tutorial = this;
    cutScene->boss = boss;
    // Half a second is shorter than the two-second glide in, so the message appears while the boss
    // is still moving.
    runner->DelayedCall(MethodAction(cutScene, "GlideOut"), nullptr, kBossHoldSeconds);
}

void TutorialCutScene::GlideOut()
{
    // Refused while the glide in still holds the boss, as every busy target.
    TutorialRunner()->MoveTo(RequireAlive(boss)->get_transform(), false, nullptr, nullptr, kBossGlideSeconds, 5.0f,
                             0.0f, 0.0f);
    // Closing this message starts the cut-scene.
    TutorialMessage(literals::tutorial::TitleTwo, literals::tutorial::MessageFive, MethodAction(this, "Begin"),
                    nullptr);
}

void TutorialCutScene::Begin()
{
    RequireAlive(BackgroundScroller::Instance)->ReverseDirection();
    DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(tutorial->sound)->get_Source());
    // Looping was turned on for PlayLoop; left on, the final clip would repeat.
    source->set_loop(false);
    source->set_clip(tutorial->clipFinal);
    source->Play();
    framework::TweenRunner* const runner = TutorialRunner();
    // Frees the boss from a move still under way, which would otherwise go on setting its position
    // after Gather has hung it under the root.
    runner->EndTween(RequireAlive(boss)->get_transform(), nullptr);
    if (DerozEngine::Object::op_Implicit(tutorial->clipA))
        tutorial->sound->PlayOneShot(tutorial->clipA);
    runner->DelayedCall(MethodAction(this, "Gather"), nullptr, kCutSceneGatherDelay);
}

void TutorialCutScene::Gather()
{
    DerozEngine::Transform* const root = RequireAlive(tutorial->cinematicRoot);
    // Empties the root first, so that it holds just the objects gathered below.
    for (int32_t index = root->get_childCount() - 1; index >= 0; --index)
        DerozEngine::Object::Destroy(root->GetChild(index)->get_gameObject());

    const DerozEngine::Quaternion identity = DerozEngine::Quaternion::get_identity();
    DerozEngine::GameObject* const prop = DerozEngine::SoftCast<DerozEngine::GameObject>(
        DerozEngine::Object::Instantiate(tutorial->cinematicPrefabB, DerozEngine::Vector3(0.0f, 0.0f, 0.0f), identity));
    RequireAlive(prop)->get_transform()->SetParent(root, true);
    // Parked far outside the view and inactive, until something brings it in.
    prop->get_transform()->set_position(DerozEngine::Vector3(999.0f, 999.0f, 999.0f));
    prop->SetActive(false);
    // An animator finds the objects it moves by their names below its own object, so prop and boss
    // need their fixed names and their place under the root before RebindRoot runs.
    prop->set_name(TutorialText(literals::tutorial::CutSceneObjectOne));
    // Two copies of the same prefab stand at fixed places; they keep their given names.
    const DerozEngine::Vector3 places[] = {DerozEngine::Vector3(9.77f, -8.44f, 0.0f),
                                           DerozEngine::Vector3(-3.5f, 0.0f, 0.0f)};
    for (const DerozEngine::Vector3& place : places)
    {
        DerozEngine::GameObject* const copy = DerozEngine::SoftCast<DerozEngine::GameObject>(
            DerozEngine::Object::Instantiate(tutorial->cinematicPrefabA, place, identity));
        RequireAlive(copy)->get_transform()->SetParent(root, true);
    }

    DerozEngine::GameObject* const worldUi = RequireAlive(tutorial->worldUi);
    // Player, camera, world UI and boss go under one root, so its animator can move them together.
    // The true argument keeps them where they are in the world while the parent changes.
    TutorialManagers()->get_transform()->SetParent(root, true);
    RequireAlive(DerozEngine::Camera::get_main())->get_transform()->SetParent(root, true);
    worldUi->get_transform()->SetParent(root, true);
    RequireAlive(boss)->get_transform()->SetParent(root, true);
    worldUi->SetActive(true);
    // Asking for the base class yields one behaviour of whatever type the object has; it is
    // switched off if there is one.
    DerozEngine::MonoBehaviour* const extra = worldUi->GetComponent<DerozEngine::MonoBehaviour>();
    if (DerozEngine::Object::op_Implicit(extra))
        extra->set_enabled(false);
    worldUi->get_transform()->set_position(DerozEngine::Vector3(100.0f, 100.0f, 100.0f));
    boss->set_name(TutorialText(literals::tutorial::CutSceneObjectTwo));
    // Activated after the children are in place, so the root does not come up half filled.
    root->get_gameObject()->SetActive(true);
    if (DerozEngine::Animator* const animator = TutorialAnimatorOf(root->get_gameObject()))
        animator->set_enabled(true);
    framework::TweenRunner* const runner = TutorialRunner();
    // The root's animator may have bound its targets before they were gathered; shortly afterwards
    // they are looked up again.
    runner->DelayedCall(MethodAction(this, "RebindRoot"), nullptr, kCutSceneRebindDelay);
    worldUi->get_transform()->set_position(DerozEngine::Vector3(9.01f, -26.74f, -10.0f));
    RequireAlive(boss->GetComponent<Actor>())->set_enabled(false);
    // Taken out of the pool manager's registration, the boss is now a prop of the cut-scene and no
    // longer an opponent.
    RequireAlive(framework::PoolManager::Instance)->Unregister(boss);
    // The root's clip ends the cut-scene with its end event; without an
    // animator its length does.
    if (TutorialAnimatorOf(root->get_gameObject()) == nullptr)
        runner->DelayedCall(MethodAction(this, "End"), nullptr, TutorialController::kCutSceneSeconds);
}

void TutorialCutScene::RebindRoot()
{
    // A root without an animator has nothing to bind; End then comes by the timer set in Gather.
    if (DerozEngine::Animator* const animator =
            TutorialAnimatorOf(RequireAlive(tutorial->cinematicRoot)->get_gameObject()))
        animator->Rebind();
}

void TutorialCutScene::End()
{
    // The running flag falls before Finish starts the reload.
    tutorial->StopRunning();
    tutorial->Finish();
}

void TutorialCutSceneEnd::EndCutScene()
{
    // The component sits on a scene object and has no link to the cut-scene's own object, so it
    // goes through Instance. It makes the same two calls as TutorialCutScene::End, so both ways
    // out leave the same state.
    TutorialController* const tutorial = RequireAlive(TutorialController::Instance);
    tutorial->StopRunning();
    tutorial->Finish();
}

void TutorialController::StopRunning()
{
    running = false;
}

void TutorialController::Finish()
{
    framework::GameStateManager::ResetProgress(true);
    // Written before the reload, so the new scene's objects find the tutorial finished. The
    // guide's choice of profile reads the same key.
    DerozEngine::PlayerPrefs::SetInt(TutorialText(literals::PrefTutorialProgress), kFinishedProgress);
    using DerozEngine::SceneManagement::SceneManager;
    // Loading in single mode replaces the whole scene, so the player, camera and UI moved under
    // the cut-scene root need not be put back.
    SceneManager::LoadScene(SceneManager::GetActiveScene().get_buildIndex(),
                            DerozEngine::SceneManagement::LoadSceneMode::Single);
}

void TutorialController::ApplyQualityForFrameRate(const float fps)
{
    // At 30 frames or more the starting level stays. 24 gives level 1, 18 gives level 0, and
    // exactly 20 still counts as medium.
    if (fps >= kMediumFrameRate)
        return;
    RequireAlive(GameSceneController::Instance)->SetQualityLevel(fps < kLowFrameRate ? kLowQuality : kMediumQuality);
}

void TutorialController::RegisterMembers()
{
    ManagedClassBuilder members(TutorialController::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, TutorialController, step, mainSpawner, groupSpawners, bossSpawner, cinematicPrefabA, screen,
                 hintPanel, clipA, clipIntro, cinematicRoot, clipB, clipLoop, clipFinal, cinematicPrefabB, sound,
                 startPosition, running, blocking, worldUi);
    members.StaticField("Instance", &TutorialController::Instance, TypeOf<TutorialController*>());
    // Registered under the engine's names: Setup runs as "Awake" and Tick, further down, as
    // "Update". Under their C++ names the engine would not call them.
    members.Method<&TutorialController::Setup>("Awake");
    DEROZ_METHODS(members, TutorialController, get_Running, get_Blocking);
    members.Method<&TutorialController::Tick>("Update");
    // The delayed calls and close actions look their steps up by these names, so a step left out
    // here could not be reached by its text.
    DEROZ_METHODS(members, TutorialController, Begin, PlayIntro, MeasureAndFade, WalkIn, PlayLoop, ShowMessage2,
                  StartMovementWait, HideScreenAndTip1, ShowMessage3, StartKillPractice, ReleaseFire, HideTip2,
                  ShowMessage4, SpawnGroup, SetStepWaitingSignal, AdvanceFromWaiting, HideTip3, SpawnBoss, StopRunning,
                  Finish);
    // Registered as static, in keeping with the null target their actions are made with.
    DEROZ_METHODS_FLAGGED(members, TutorialController, kGamePublicStatic, ApplyQualityForFrameRate, IntroWalkIn,
                          IntroFaded, PracticeStarted);
}

void TutorialCutScene::RegisterMembers()
{
    // No engine parent is given: this is a plain managed object, made with ManagedNew and not
    // attached to the scene.
    ManagedClassBuilder members(TutorialCutScene::s_Class);
    DEROZ_FIELDS(members, TutorialCutScene, tutorial, boss);
    DEROZ_METHODS(members, TutorialCutScene, GlideOut, Begin, Gather, RebindRoot, End);
}

void TutorialCutSceneEnd::RegisterMembers()
{
    // Unlike the cut-scene object this is a component, so the end event of the root's clip can
    // reach EndCutScene by its registered name.
    ManagedClassBuilder(TutorialCutSceneEnd::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Method<&TutorialCutSceneEnd::EndCutScene>("EndCutScene");
}
} // namespace game
