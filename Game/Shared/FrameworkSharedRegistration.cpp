#include "Game/Shared/FrameworkSharedRegistration.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
using namespace DerozEngine;

constexpr uint16_t kFrameworkStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kFrameworkRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

bool RegisterCallbackClasses(ManagedImage* const image)
{
    ManagedClass* const created[] = {
        CreateGameScriptClass<PlayerEntryStep>(image, kSharedNamespace, "PlayerEntryStep"),
        CreateGameScriptClass<PassiveOnArrival>(image, kSharedNamespace, "PassiveOnArrival"),
        CreateGameScriptClass<EquipmentRefresh>(image, kSharedNamespace, "EquipmentRefresh"),
        CreateGameScriptClass<StageStartDelay>(image, kSharedNamespace, "StageStartDelay"),
        CreateGameScriptClass<framework::BarValueStep>(image, kFrameworkNamespace, "BarValueStep"),
        CreateGameScriptClass<framework::GameUIStep>(image, kFrameworkNamespace, "GameUIStep"),
        CreateGameScriptClass<framework::MessageRecord>(image, kFrameworkNamespace, "MessageRecord"),
        CreateGameScriptClass<framework::HintRecord>(image, kFrameworkNamespace, "HintRecord"),
    };
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }
    ManagedClassBuilder(PlayerEntryStep::s_Class)
        .Field(DEROZ_FIELD(PlayerEntryStep, manager))
        .Field(DEROZ_FIELD(PlayerEntryStep, cancelled))
        .Method<&PlayerEntryStep::Run>("Run");
    ManagedClassBuilder(PassiveOnArrival::s_Class)
        .Field(DEROZ_FIELD(PassiveOnArrival, movement))
        .Field(DEROZ_FIELD(PassiveOnArrival, passive))
        .Method<&PassiveOnArrival::Run>("Run");
    ManagedClassBuilder(EquipmentRefresh::s_Class).Method<&EquipmentRefresh::Run>("Run");
    ManagedClassBuilder(StageStartDelay::s_Class)
        .Field(DEROZ_FIELD(StageStartDelay, stage))
        .Field(DEROZ_FIELD(StageStartDelay, resetStartTime))
        .Method<&StageStartDelay::Run>("Run");
    ManagedClassBuilder(framework::BarValueStep::s_Class)
        .Field(DEROZ_FIELD(framework::BarValueStep, slider))
        .Field(DEROZ_FIELD(framework::BarValueStep, value))
        .Field(DEROZ_FIELD(framework::BarValueStep, duration))
        .Method<&framework::BarValueStep::Run>("Run");
    using framework::MessageRecord;
    ManagedClassBuilder(MessageRecord::s_Class)
        .Field(DEROZ_FIELD(MessageRecord, text))
        .Field(DEROZ_FIELD(MessageRecord, delay))
        .Field(DEROZ_FIELD(MessageRecord, onClose))
        .Field(DEROZ_FIELD(MessageRecord, ui))
        .Method<&MessageRecord::HideCloseHint>("HideCloseHint")
        .Method<&MessageRecord::StartTyping>("StartTyping")
        .Method<&MessageRecord::CompleteTyping>("CompleteTyping")
        .Method<&MessageRecord::TypingDone>("TypingDone")
        .Method<&MessageRecord::ShowCloseHint>("ShowCloseHint")
        .Method<&MessageRecord::Close>("Close")
        .Method<&MessageRecord::Closed>("Closed");
    using framework::HintRecord;
    ManagedClassBuilder(HintRecord::s_Class)
        .Field(DEROZ_FIELD(HintRecord, hide))
        .Field(DEROZ_FIELD(HintRecord, action))
        .Field(DEROZ_FIELD(HintRecord, ui))
        .Field(DEROZ_FIELD(HintRecord, overlay))
        .Field(DEROZ_FIELD(HintRecord, serial))
        .Method<&HintRecord::SettleOverlay>("SettleOverlay")
        .Method<&HintRecord::Freeze>("Freeze");
    using framework::GameUIStep;
    ManagedClassBuilder(GameUIStep::s_Class)
        .Field(DEROZ_FIELD(GameUIStep, ui))
        .Field(DEROZ_FIELD(GameUIStep, group))
        .Field(DEROZ_FIELD(GameUIStep, value))
        .Field(DEROZ_FIELD(GameUIStep, duration))
        .Field(DEROZ_FIELD(GameUIStep, number))
        .Method<&GameUIStep::RevealBossBar>("RevealBossBar")
        .Method<&GameUIStep::BlinkBossBar>("BlinkBossBar")
        .Method<&GameUIStep::PutBossBarAway>("PutBossBarAway")
        .Method<&GameUIStep::FadeLowHealth>("FadeLowHealth")
        .Method<&GameUIStep::ShowCountdownNumber>("ShowCountdownNumber")
        .Method<&GameUIStep::FadeCountdown>("FadeCountdown")
        .Method<&GameUIStep::DeactivateGroup>("DeactivateGroup")
        .Method<&GameUIStep::Nothing>("Nothing");
    return true;
}

void RegisterFrameworkPlayerMembers()
{
    ManagedClassBuilder(ManagerBehaviour::s_Class)
        .Method<&ManagerBehaviour::RegisterInstance>("Start")
        .Method<&ManagerBehaviour::BeginPlay>("BeginPlay")
        .Method<&ManagerBehaviour::EndPlay>("EndPlay")
        .Method<&ManagerBehaviour::StartPlayerEntry>("StartPlayerEntry")
        .Method<&ManagerBehaviour::ReturnPlayerToStart>("ReturnPlayerToStart");
    ManagedClassBuilder(PlayerMovement::s_Class)
        .Method<&PlayerMovement::MoveToStart>("MoveToStart")
        .Method<&PlayerMovement::ResetToStart>("ResetToStart");
    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Method<&PlayerWeapon::ScheduleEquipmentRefresh>("ScheduleEquipmentRefresh", kFrameworkStatic);
    using framework::GameStateManager;
    ManagedClassBuilder(GameStateManager::s_Class)
        .Method<&GameStateManager::ResetExperience>("ResetExperience")
        .Method<&GameStateManager::EquipItem>("EquipItem")
        .Method<&GameStateManager::EquipItemByData>("EquipItemByData")
        .Method<&GameStateManager::SaveProgress>("SaveProgress")
        .Method<&GameStateManager::LoadProgress>("LoadProgress")
        .Method<&GameStateManager::ResetProgress>("ResetProgress", kFrameworkStatic);
}

void RegisterFrameworkLevelMembers()
{
    ManagedClassBuilder(LevelManager::s_Class)
        .Method<&LevelManager::Awake>("Awake")
        .Method<&LevelManager::LoadLevels>("LoadLevels")
        .Method<&LevelManager::get_CurrentLevel>("get_CurrentLevel")
        .Method<&LevelManager::get_Levels>("get_Levels")
        .Method<&LevelManager::get_Awards>("get_Awards")
        .Method<&LevelManager::get_UnlimitedTime>("get_UnlimitedTime")
        .Method<&LevelManager::SetCurrentLevel>("SetCurrentLevel")
        .Method<&LevelManager::UnlockFirstLevel>("UnlockFirstLevel")
        .Method<&LevelManager::GetStageStars>("GetStageStars")
        .Method<&LevelManager::set_TrackedActors>("set_TrackedActors")
        .Method<&LevelManager::GetCurrentStages>("GetCurrentStages")
        .Method<&LevelManager::SelectStage>("SelectStage")
        .Method<&LevelManager::AllStagesButLastCompleted>("AllStagesButLastCompleted")
        .Method<&LevelManager::StartCurrentStage>("StartCurrentStage")
        .Method<&LevelManager::EndCurrentStage>("EndCurrentStage")
        .Method<&LevelManager::ResetStageClock>("ResetStageClock")
        .Method<&LevelManager::LogDiagnostic>("LogDiagnostic", kFrameworkStatic);
    ManagedClassBuilder(StageState::s_Class)
        .Method<&StageState::Begin>("Begin")
        .Method<&StageState::End>("End")
        .Method<&StageState::GetTimeLimit>("GetTimeLimit")
        .Method<&StageState::HoldClock>("HoldClock")
        .Method<&StageState::FinishAsSuccess>("FinishAsSuccess", kFrameworkStatic)
        .Method<&StageState::FinishAsSuccessCallback>("FinishAsSuccessCallback", kFrameworkStatic);
}

void RegisterGuideMembers()
{
    using framework::GuideCharacter;
    ManagedClassBuilder(GuideCharacter::s_Class)
        .Method<&GuideCharacter::Awake>("Awake")
        .Method<&GuideCharacter::FindAnimator>("Start")
        .Method<&GuideCharacter::SetGuide>("SetGuide")
        .Method<&GuideCharacter::ResetToDefault>("ResetToDefault")
        .Method<&GuideCharacter::RandomLine>("RandomLine")
        .Method<&GuideCharacter::ReactA>("ReactA")
        .Method<&GuideCharacter::ReactB>("ReactB");
}

void RegisterTweenMembers()
{
    using framework::TweenRunner;
    ManagedClassBuilder(TweenRunner::s_Class)
        .Method<&TweenRunner::CountText>("CountText")
        .Method<&TweenRunner::TypeText>("TypeText");
}

void RegisterGameUIMembers()
{
    using framework::GameUI;
    ManagedClassBuilder(GameUI::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GameUI, progressSlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, goalIcon), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, healthSlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, bossHealthSlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, bossHealthGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, itemButton), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, itemButtonHome), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, itemHintRoot), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, hudExtraRoot), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, itemButtonImage), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, countdownGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, hintOverlayA), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, hintOverlayB), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, hintOverlayC), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, lowHealthOverlay), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pausePanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pauseMainGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, settingsGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, musicVolumeSlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, soundVolumeSlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, qualitySlider), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, touchOffsetToggle), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, twoWayToggleB), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, twoWayToggleA), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, warningSoundToggle), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, backgroundMotionToggle), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, coinsCollectedText), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, enemyIntroGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, messagePanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, messageText), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, messageCloseGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, specialStageMarker))
        .Field(DEROZ_FIELD(GameUI, menuRoot), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, menuNoticeButton), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, shopPanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, stagePanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, resultPanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, levelPanel), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, menuBackGroup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, menuBackButton), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, upgradePopup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, shopTab1), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, shopTab2), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, shopTab3), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, stageButtonContainer), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, coinTextA), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, coinTextB), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, progressBarRoot), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, currentStageIcon), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, currentStageName), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, equippedItemsRoot), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, infoPopup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, infoPopupText), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, unitValue), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, valuePopupPrefab))
        .Field(DEROZ_FIELD(GameUI, warningSoundsOn), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, loadingSettings), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pauseAllowed), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, isPaused), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, lowHealthClip))
        .Field(DEROZ_FIELD(GameUI, criticalHealthClip))
        .Field(DEROZ_FIELD(GameUI, deathClip))
        .Field(DEROZ_FIELD(GameUI, lowHealthSound), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, introScreen))
        .Field(DEROZ_FIELD(GameUI, pendingPlayPrompt), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pendingShopPrompt), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, selectedShopItem), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pendingHintPopup), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, pendingLevelHint), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, selectedStage), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, shakeBusy), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, infoPopupShown), kFrameworkRunTime)
        .Field(DEROZ_FIELD(GameUI, messageIconA))
        .Field(DEROZ_FIELD(GameUI, messageIconB))
        .StaticField("Instance", &GameUI::Instance, TypeOf<GameUI*>())
        .Method<&GameUI::Construct>(".ctor")
        .Method<&GameUI::Awake>("Awake")
        .Method<&GameUI::Start>("Start")
        .Method<&GameUI::IsOverlayPanelActive>("IsOverlayPanelActive")
        .Method<&GameUI::LoadSceneIndexOne>("LoadSceneIndexOne")
        .Method<&GameUI::LoadNamedScene>("LoadNamedScene")
        .Method<&GameUI::ReloadActiveScene>("ReloadActiveScene")
        .Method<&GameUI::SaveProgressNow>("SaveProgressNow")
        .Method<&GameUI::ReloadProgress>("ReloadProgress")
        .Method<&GameUI::ShowMessage>("ShowMessage")
        .Method<&GameUI::HideMessage>("HideMessage")
        .Method<&GameUI::ShowHintOverlay>("ShowHintOverlay")
        .Method<&GameUI::Pause>("Pause")
        .Method<&GameUI::Resume>("Resume")
        .Method<&GameUI::ShowSettingsGroup>("ShowSettingsGroup")
        .Method<&GameUI::ShowPauseMainGroup>("ShowPauseMainGroup")
        .Method<&GameUI::LoadSettingsControls>("LoadSettingsControls")
        .Method<&GameUI::OnSoundVolumeSlider>("OnSoundVolumeSlider")
        .Method<&GameUI::OnMusicVolumeSlider>("OnMusicVolumeSlider")
        .Method<&GameUI::OnQualitySlider>("OnQualitySlider")
        .Method<&GameUI::OnBackgroundMotionToggle>("OnBackgroundMotionToggle")
        .Method<&GameUI::OnTouchOffsetToggle>("OnTouchOffsetToggle")
        .Method<&GameUI::OnWarningSoundToggle>("OnWarningSoundToggle")
        .Method<&GameUI::OnTwoWayOption>("OnTwoWayOption")
        .Method<&GameUI::get_PauseAllowed>("get_PauseAllowed")
        .Method<&GameUI::set_PauseAllowed>("set_PauseAllowed")
        .Method<&GameUI::get_IsPaused>("get_IsPaused")
        .Method<&GameUI::ShowCompletionProgress>("ShowCompletionProgress")
        .Method<&GameUI::SetHudStageIcon>("SetHudStageIcon")
        .Method<&GameUI::ShowSecondBar>("ShowSecondBar")
        .Method<&GameUI::UpdateHealth>("UpdateHealth")
        .Method<&GameUI::HealthBarRoutine>("HealthBarRoutine")
        .Method<&GameUI::SpawnValuePopup>("SpawnValuePopup")
        .Method<&GameUI::StartCountdown>("StartCountdown")
        .Method<&GameUI::ShakeCamera>("ShakeCamera")
        .Method<&GameUI::ShakeRoutine>("ShakeRoutine")
        .Method<&GameUI::SetGraphicTint>("SetGraphicTint")
        .Method<&GameUI::ToggleExpand>("ToggleExpand")
        .Method<&GameUI::ExpandOrCollapse>("ExpandOrCollapse")
        .Method<&GameUI::SetMainBarDelayed>("SetMainBarDelayed")
        .Method<&GameUI::GetMainBarValue>("GetMainBarValue")
        .Method<&GameUI::SetBossHealthDelayed>("SetBossHealthDelayed")
        .Method<&GameUI::SetCoinsCollectedText>("SetCoinsCollectedText")
        .Method<&GameUI::GetCoinsCollectedText>("GetCoinsCollectedText")
        .Method<&GameUI::SetCoinTexts>("SetCoinTexts")
        .Method<&GameUI::get_UnitValue>("get_UnitValue")
        .Method<&GameUI::set_UnitValue>("set_UnitValue");
#if DEROZ_GAME_DEBUG_COMMANDS
    ManagedClassBuilder(GameUI::s_Class)
        .Method<&GameUI::ResetProgressAndRestart>("ResetProgressAndRestart")
        .Method<&GameUI::GrantTestCoins>("GrantTestCoins")
        .Method<&GameUI::CompleteAllStages>("CompleteAllStages")
        .Method<&GameUI::CompleteCurrentStage>("CompleteCurrentStage");
#endif
}
} // namespace

bool RegisterFrameworkSharedMembers(ManagedImage* const image)
{
    if (!RegisterCallbackClasses(image))
        return false;
    RegisterFrameworkPlayerMembers();
    RegisterFrameworkLevelMembers();
    RegisterTweenMembers();
    RegisterGuideMembers();
    RegisterGameUIMembers();
    if (!RegisterRunFlowMembers(image))
        return false;
    return RegisterMenuMembers(image);
}
} // namespace game
