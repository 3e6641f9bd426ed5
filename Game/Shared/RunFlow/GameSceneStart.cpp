/*
 * Brings a game scene up and runs its scripted sequences. Awake measures the view and finds the
 * scene's parts; Start then settles the stored preferences and the save, loads the progress and
 * picks one way on: the guided first run, the menu with or without a guided chain, or a test run.
 * PlayIntro hands its cut scene to an IntroRecord, whose methods run as delayed calls and end with
 * Restore, which brings the scene back. The guided chains keep no step counter: a message, popup
 * or timer carries the name of the method to run next. The manager singletons have to exist before
 * Start.
 */
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/RunFlow/RunFlowSteps.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
using DerozEngine::PlayerPrefs;

namespace
{
constexpr int32_t kTargetFrameRate = 30;
// Tutorial progress: at most this begins the guided first run; at most the
// second deletes the save at every start (the first part is not done).
constexpr int32_t kGuidedRunProgress = 49;
// Compared for equality, unlike the limits around it: 49 begins the guided run, 50 the menu chain,
// while 51 to 74 open the plain menu on a fresh save.
constexpr int32_t kMenuChainProgress = 50;
constexpr int32_t kSaveKeptProgress = 74;
constexpr int32_t kShopIntroductionProgress = 75;
// A zero-based index into the current level's stages, applied by Start when the stage selection is
// not kept.
constexpr int32_t kKeptSelectionStage = 7;
constexpr float kIntroRebindDelay = 0.01f;
constexpr float kIntroCurtainDelay = 10.0f;
// Counted from CurtainIn and not from PlayIntro, so Restore runs 10 + 2.5 = 12.5 s after the intro
// begins.
constexpr float kIntroCurtainCovers = 2.5f;

System::String* StartTutorialKey()
{
    return System::String::NewUtf8(literals::PrefTutorialProgress);
}

int32_t StartTutorialProgress()
{
    return PlayerPrefs::GetInt(StartTutorialKey());
}

framework::GameStateManager* StartGameState()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(ManagerBehaviour::Instance->get_GameState());
}

// The current level's stage at the index becomes the current stage, shown.
void StartStageAt(const int32_t index)
{
    // Start calls this only after LoadProgress, which chooses the current level on both of its
    // paths; without one the null check throws.
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    StageState* const stage = NullCheck(NullCheck(levels->get_CurrentLevel())->get_Stages())->get_Item(index);
    levels->set_CurrentStage(stage);
    NullCheck(stage)->set_IsVisible(true);
}

// Preferences lost while the save stayed: the player had finished the
// tutorial, so the missing progress counts as finished and the save is kept
// instead of being deleted at every start.
void KeepSaveWithoutTutorialPreference()
{
    // A first launch has neither the preference nor a save file and leaves here with nothing
    // written.
    if (PlayerPrefs::HasKey(StartTutorialKey()) || !framework::SaveData::get_Instance()->Exists())
        return;
    DerozEngine::Debug::LogWarning(System::String::NewUtf8(literals::MsgTutorialProgressLost));
    PlayerPrefs::SetInt(StartTutorialKey(), literals::TutorialFinishedProgress);
}
} // namespace

void GameSceneController::Awake()
{
    // The two settings belong together: with vertical sync on, the display would pace the frames
    // instead of the target rate.
    DerozEngine::QualitySettings::set_vSyncCount(0);
    DerozEngine::Application::set_targetFrameRate(kTargetFrameRate);
    Instance = this;
    sceneAudio = GetComponent<DerozEngine::AudioSource>();
    DerozEngine::Camera* const camera = DerozEngine::Camera::get_main();
    // Extents are half the size of the bounds: a view 20 units wide and 10 high gives 10 and 5.
    const DerozEngine::Vector3 extents = framework::PoolManager::GetCameraBounds(camera).get_extents();
    viewHalfWidth = extents.x;
    viewHalfHeight = extents.y;
    cameraStartPosition = camera->get_transform()->get_position();
    // The hint of the guided steps is scene data a scene may leave out.
    if (DerozEngine::Object::op_Implicit(tutorialHint))
        tutorialHint->get_gameObject()->SetActive(false);
}

void GameSceneController::Start()
{
    // Before the test switches, whose reset of the tutorial alone is meant
    // to lose the save with it.
    KeepSaveWithoutTutorialPreference();
    if (resetProgressAtStart)
    {
        // Only a finished tutorial loses just its key. With any other progress, or without
        // resetTutorialOnly, the full reset runs, preferences included.
        if (resetTutorialOnly && StartTutorialProgress() == literals::TutorialFinishedProgress)
            PlayerPrefs::DeleteKey(StartTutorialKey());
        else
            framework::GameStateManager::ResetProgress(false);
    }
    // Written after the reset above, which would otherwise wipe the forced value again.
    if (forceTutorialProgress)
        PlayerPrefs::SetInt(StartTutorialKey(), forcedTutorialProgress);
    if (!PlayerPrefs::HasKey(System::String::NewUtf8(literals::PrefQualityLevel)))
        PlayerPrefs::SetInt(System::String::NewUtf8(literals::PrefQualityLevel), 2);
    // Has to come before LoadProgress, which then finds no file and starts fresh: 74 loses the
    // save, 75 keeps it. The argument true spares the preferences, so the tutorial progress just
    // settled survives.
    if (StartTutorialProgress() <= kSaveKeptProgress)
        framework::GameStateManager::ResetProgress(true);
    StartGameState()->LoadProgress();
    menuClip = DerozEngine::Resources::Load<DerozEngine::AudioClip>(System::String::NewUtf8(literals::MenuClipPath));
    playClip = DerozEngine::Resources::Load<DerozEngine::AudioClip>(System::String::NewUtf8(literals::PlayClipPath));

    // Read anew, since the switches above and the preference defaults written while loading can
    // have changed it.
    const int32_t progress = StartTutorialProgress();
    if (progress <= kGuidedRunProgress)
    {
        // The guided first run takes the scene from here; the state is left to it.
        RequireAlive(TutorialController::Instance)->Begin();
        return;
    }
    framework::GameUI* const ui = RequireAlive(framework::GameUI::Instance);
    if (progress == kMenuChainProgress)
    {
        ui->OpenMenu(true);
        RequireAlive(framework::GuideCharacter::Instance)->ResetToDefault();
        RequireAlive(tutorialHint)->get_gameObject()->SetActive(true);
        StartMenuChain();
    }
    else if (progress == kShopIntroductionProgress)
    {
        // A scene load starts without a guide, and the introduction's message
        // shows the guide's portrait: a start that goes on from an unfinished
        // introduction chooses the default guide first, as the menu chain does.
        RequireAlive(framework::GuideCharacter::Instance)->ResetToDefault();
        ui->StartShopIntroduction();
    }

    // The menu state starts the menu music, so the clips have to be loaded by now. Progress 50 and
    // 75 pass through here as well, after their first message was requested.
    SetState(kMenuState);
    if (!openMenuAtStart)
        keepStageSelection = false;
    // A test run arrives with the flag just cleared: stage 7 is selected and shown first, then the
    // test index below replaces it as the current stage.
    if (!keepStageSelection)
        StartStageAt(kKeptSelectionStage);
    if (openMenuAtStart)
    {
        ui->OpenMenu(false);
        return;
    }

    // The index counts within the current level, so testLevel 2 needs a level of at least 15
    // stages.
    const int32_t index = testLevel == 1 ? 6 : testLevel == 2 ? 14 : 0;
    RequireAlive(ItemShop::Instance)->EquipDefaultItems();
    StartStageAt(index);
    // A test definition overrides the index chosen above. LevelManager needs no check of its own
    // here because StartStageAt has just required it.
    if (DerozEngine::Object::op_Implicit(testStageDefinition))
        LevelManager::Instance->SelectStage(testStageDefinition);
    ui->StartRun();
}

void GameSceneController::PlayIntro(DerozEngine::Behaviour* const actor)
{
    RequireAlive(BackgroundScroller::Instance)->set_SpeedFactor(-1.0f);
    // Kept before it is switched off: the main camera lookup does not find an inactive camera, so
    // Restore can reach it only through this field.
    mainCameraObject = RequireAlive(DerozEngine::Camera::get_main())->get_gameObject();
    mainCameraObject->SetActive(false);
    RequireAlive(introRig)->SetActive(true);
    // The rename has to be done before RebindRig runs, or the rig's clip would look for a name
    // that is not there yet. Only the actor's behaviour is disabled; its game object stays active
    // for the clip to move.
    NullCheck(actor)->get_gameObject()->set_name(System::String::NewUtf8(literals::IntroActorName));
    actor->set_enabled(false);

    // The record carries the actor and the scene across the delays, as the delayed methods take no
    // arguments of their own.
    IntroRecord* const record = ManagedNew<IntroRecord>();
    record->actor = actor;
    record->scene = this;
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    runner->DelayedCall(MethodAction(record, "RebindRig"), nullptr, kIntroRebindDelay);
    runner->DelayedCall(MethodAction(record, "CurtainIn"), nullptr, kIntroCurtainDelay);
}

void IntroRecord::RebindRig()
{
    // The intro renamed its actor: the rig's clip binds it now. A rig
    // without an animator has nothing to rebind.
    DerozEngine::Animator* const animator = RequireAlive(scene->introRig)->GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
        animator->Rebind();
}

// Restore is scheduled only from here, so it follows the start of the curtain and the scene change
// happens behind it.
void IntroRecord::CurtainIn()
{
    RequireAlive(framework::GameUI::Instance)->FadeInCurtainWithMusic();
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "Restore"), nullptr, kIntroCurtainCovers);
}

void IntroRecord::Restore()
{
    RequireAlive(scene->introScenery)->SetActive(true);
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    // Moved to the scene root, world position kept, before the rig goes off: an object still below
    // the rig would be switched off with it.
    ManagerBehaviour::Instance->get_transform()->SetParent(nullptr, true);
    RequireAlive(scene->introRig)->SetActive(false);
    RequireAlive(BackgroundScroller::Instance)->get_gameObject()->SetActive(false);
    RequireAlive(scene->mainCameraObject)->SetActive(true);
    RequireAlive(LevelManager::Instance)->SetGateOpen(false);
    RequireAlive(actor)->set_enabled(true);
    // The intro accepts any behaviour; one that is not an Actor is just enabled again and gets no
    // signal.
    Actor* const restarted = DerozEngine::SoftCast<Actor>(actor);
    if (restarted != nullptr)
        restarted->OnGroupSignal(false);
}

namespace
{
constexpr float kLevelHintDelay = 1.0f;

System::String* ChainText(const char* text)
{
    return System::String::NewUtf8(text);
}

// A guided step's message: the menu's title, the guide's portrait (none
// before a guide is chosen), closed by a tap.
void GuideMessage(GameSceneController* const scene, const char* const text, const char* const next)
{
    // The next step is passed as a method name in a string, so renaming a step means changing the
    // string that leads to it.
    framework::GuideProfile* const guide = RequireAlive(framework::GuideCharacter::Instance)->get_Current();
    RequireAlive(framework::GameUI::Instance)
        ->ShowMessage(ChainText(literals::menu::MessageTitle), ChainText(text), MethodAction(scene, next),
                      guide != nullptr ? guide->get_Portrait() : nullptr, 0.0f);
}

framework::GameUI* ChainUI()
{
    return RequireAlive(framework::GameUI::Instance);
}

void ShowTutorialHint(GameSceneController* const scene, const bool shown)
{
    RequireAlive(scene->tutorialHint)->get_gameObject()->SetActive(shown);
}
} // namespace

// The notice stays up behind the second message until PlayChainBegin hides it.
void GameSceneController::FirstRunMessageClosed()
{
    ChainUI()->ShowNotice();
    GuideMessage(this, literals::TutorialPlayMessage2, "PlayChainBegin");
}

void GameSceneController::PlayChainBegin()
{
    ChainUI()->HideNotice();
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->BeginPlay();
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    levels->set_Active(true);
    levels->SetGateOpen(true);
}

// The chain runs message 1, message 2, hint popup, level panel, messages 3 and 4, play prompt,
// message 5 and the stage panel hint. Closing or finishing one step starts the next, so a step
// that drops its continuation ends the chain there.
void GameSceneController::StartMenuChain()
{
    GuideMessage(this, literals::TutorialMenuMessage1, "MenuChainStep2");
}

void GameSceneController::MenuChainStep2()
{
    GuideMessage(this, literals::TutorialMenuMessage2, "MenuChainStep3");
}

void GameSceneController::MenuChainStep3()
{
    ChainUI()->ShowHintPopup(MethodAction(this, "MenuChainStep4"));
}

// Two timers start here: the hint is hidden after 1 s, and step 5 shows it again. Step 5 has to
// come later than that second, or the pending hide would switch the hint off under message 3.
void GameSceneController::MenuChainStep4()
{
    framework::GameUI* const ui = ChainUI();
    ui->ReturnToPanel(3);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "HideTutorialHint"), nullptr, kLevelHintDelay);
    ui->ScheduleLevelHint(MethodAction(this, "MenuChainStep5"));
}

void GameSceneController::HideTutorialHint()
{
    ShowTutorialHint(this, false);
}

void GameSceneController::MenuChainStep5()
{
    ShowTutorialHint(this, true);
    GuideMessage(this, literals::TutorialMenuMessage3, "MenuChainStep6");
}

void GameSceneController::MenuChainStep6()
{
    GuideMessage(this, literals::TutorialMenuMessage4, "MenuChainStep7");
}

void GameSceneController::MenuChainStep7()
{
    ChainUI()->ShowPlayPrompt(MethodAction(this, "MenuChainStep8"));
}

void GameSceneController::MenuChainStep8()
{
    ShowTutorialHint(this, false);
    GuideMessage(this, literals::TutorialMenuMessage5, "MenuChainStep9");
}

void GameSceneController::MenuChainStep9()
{
    ChainUI()->ShowStagePanelHint();
}

// MethodAction finds these methods by name, so a new delayed step has to be listed here too.
void IntroRecord::RegisterMembers()
{
    ManagedClassBuilder members(IntroRecord::s_Class);
    DEROZ_FIELDS(members, IntroRecord, actor, scene);
    DEROZ_METHODS(members, IntroRecord, RebindRig, CurtainIn, Restore);
}
} // namespace game
