#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
constexpr uint16_t kMenuRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;
} // namespace

bool RegisterMenuMembers(ManagedImage* const image)
{
    using namespace framework;
    ManagedClass* const created[] = {
        CreateGameScriptClass<MenuStep>(image, kFrameworkNamespace, "MenuStep"),
        CreateGameScriptClass<StageRecord>(image, kFrameworkNamespace, "StageRecord"),
        CreateGameScriptClass<ShopRecord>(image, kFrameworkNamespace, "ShopRecord"),
        CreateGameScriptClass<ResultRecord>(image, kFrameworkNamespace, "ResultRecord"),
        CreateGameScriptClass<SuggestionRecord>(image, kFrameworkNamespace, "SuggestionRecord"),
        CreateGameScriptClass<InteractableStep>(image, kFrameworkNamespace, "InteractableStep"),
        CreateGameScriptClass<GuidedStep>(image, kFrameworkNamespace, "GuidedStep"),
    };
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }
    ManagedClassBuilder(MenuStep::s_Class)
        .Field(DEROZ_FIELD(MenuStep, ui))
        .Field(DEROZ_FIELD(MenuStep, group))
        .Field(DEROZ_FIELD(MenuStep, object))
        .Field(DEROZ_FIELD(MenuStep, action))
        .Field(DEROZ_FIELD(MenuStep, alpha))
        .Method<&MenuStep::MenuShown>("MenuShown")
        .Method<&MenuStep::MenuHidden>("MenuHidden")
        .Method<&MenuStep::DeactivateObject>("DeactivateObject")
        .Method<&MenuStep::ActivateObject>("ActivateObject")
        .Method<&MenuStep::SidePanelSettled>("SidePanelSettled")
        .Method<&MenuStep::SettleToggle>("SettleToggle")
        .Method<&MenuStep::NoticeBlinkOut>("NoticeBlinkOut")
        .Method<&MenuStep::NoticeBlinkIn>("NoticeBlinkIn")
        .Method<&MenuStep::NoticeHide>("NoticeHide")
        .Method<&MenuStep::Speak>("Speak")
        .Method<&MenuStep::Nothing>("Nothing");
    ManagedClassBuilder(StageRecord::s_Class)
        .Field(DEROZ_FIELD(StageRecord, ui))
        .Field(DEROZ_FIELD(StageRecord, stage))
        .Field(DEROZ_FIELD(StageRecord, level))
        .Field(DEROZ_FIELD(StageRecord, animator))
        .Field(DEROZ_FIELD(StageRecord, trigger))
        .Field(DEROZ_FIELD(StageRecord, button))
        .Field(DEROZ_FIELD(StageRecord, object))
        .Field(DEROZ_FIELD(StageRecord, action))
        .Method<&StageRecord::StageButton>("StageButton")
        .Method<&StageRecord::LevelButton>("LevelButton")
        .Method<&StageRecord::LockedLevel>("LockedLevel")
        .Method<&StageRecord::FireTrigger>("FireTrigger")
        .Method<&StageRecord::StageHintClosed>("StageHintClosed")
        .Method<&StageRecord::StoreLevelHint>("StoreLevelHint");
    ManagedClassBuilder(ShopRecord::s_Class)
        .Field(DEROZ_FIELD(ShopRecord, ui))
        .Field(DEROZ_FIELD(ShopRecord, item))
        .Field(DEROZ_FIELD(ShopRecord, offer))
        .Field(DEROZ_FIELD(ShopRecord, mark))
        .Field(DEROZ_FIELD(ShopRecord, owned))
        .Field(DEROZ_FIELD(ShopRecord, kind))
        .Field(DEROZ_FIELD(ShopRecord, onBought))
        .Method<&ShopRecord::SelectedTile>("SelectedTile")
        .Method<&ShopRecord::OtherTile>("OtherTile")
        .Method<&ShopRecord::KindTab>("KindTab")
        .Method<&ShopRecord::BuyOrEquip>("BuyOrEquip")
        .Method<&ShopRecord::UpgradeSlot>("UpgradeSlot")
        .Method<&ShopRecord::AfterUpgrade>("AfterUpgrade")
        .Method<&ShopRecord::BuyUpgrade>("BuyUpgrade");
    ManagedClassBuilder(ResultRecord::s_Class)
        .Field(DEROZ_FIELD(ResultRecord, stars))
        .Field(DEROZ_FIELD(ResultRecord, star2))
        .Field(DEROZ_FIELD(ResultRecord, star3))
        .Field(DEROZ_FIELD(ResultRecord, won))
        .Field(DEROZ_FIELD(ResultRecord, continueButton))
        .Field(DEROZ_FIELD(ResultRecord, played))
        .Field(DEROZ_FIELD(ResultRecord, ui))
        .Method<&ResultRecord::StarTwo>("StarTwo")
        .Method<&ResultRecord::StarThree>("StarThree")
        .Method<&ResultRecord::Continue>("Continue")
        .Method<&ResultRecord::LevelFinishedClosed>("LevelFinishedClosed")
        .Method<&ResultRecord::TutorialWinClosed>("TutorialWinClosed")
        .Method<&ResultRecord::TutorialLossClosed>("TutorialLossClosed");
    ManagedClassBuilder(SuggestionRecord::s_Class)
        .Field(DEROZ_FIELD(SuggestionRecord, item))
        .Field(DEROZ_FIELD(SuggestionRecord, result))
        .Method<&SuggestionRecord::OpenShop>("OpenShop");
    ManagedClassBuilder(InteractableStep::s_Class)
        .Field(DEROZ_FIELD(InteractableStep, target))
        .Method<&InteractableStep::Run>("Run");
    ManagedClassBuilder(GuidedStep::s_Class)
        .Field(DEROZ_FIELD(GuidedStep, ui))
        .Method<&GuidedStep::ShopIntroClosed>("ShopIntroClosed")
        .Method<&GuidedStep::ShopPromptTapped>("ShopPromptTapped")
        .Method<&GuidedStep::ShopStepOneClosed>("ShopStepOneClosed")
        .Method<&GuidedStep::ShopStepTwoClosed>("ShopStepTwoClosed")
        .Method<&GuidedStep::ShopStepThreeDue>("ShopStepThreeDue")
        .Method<&GuidedStep::ShopStepThreeClosed>("ShopStepThreeClosed")
        .Method<&GuidedStep::LevelFinishedClosed>("LevelFinishedClosed")
        .Method<&GuidedStep::HintPopupClosed>("HintPopupClosed")
        .Method<&GuidedStep::LevelPicked>("LevelPicked")
        .Method<&GuidedStep::NextLevelClosed>("NextLevelClosed");
    ManagedClassBuilder(GameUI::s_Class)
        .Field(DEROZ_FIELD(GameUI, sidePanelOpen), kMenuRunTime)
        .Field(DEROZ_FIELD(GameUI, sidePanelBusy), kMenuRunTime)
        .Field(DEROZ_FIELD(GameUI, statsHidden))
        .Method<&GameUI::get_StatsHidden>("get_StatsHidden")
        .Method<&GameUI::PlayHudAnimation>("PlayHudAnimation")
        .Method<&GameUI::OpenMenu>("OpenMenu")
        .Method<&GameUI::SetMenuRootVisible>("SetMenuRootVisible")
        .Method<&GameUI::MenuOpened>("MenuOpened")
        .Method<&GameUI::ShowMenuPanel>("ShowMenuPanel")
        .Method<&GameUI::ShowResult>("ShowResult")
        .Method<&GameUI::ReturnToPanel>("ReturnToPanel")
        .Method<&GameUI::StartRun>("StartRun")
        .Method<&GameUI::GuideSpeak>("GuideSpeak")
        .Method<&GameUI::ShowGuideBubble>("ShowGuideBubble")
        .Method<&GameUI::HideGuideBubble>("HideGuideBubble")
        .Method<&GameUI::GuideTalk>("GuideTalk")
        .Method<&GameUI::GuideReactA>("GuideReactA")
        .Method<&GameUI::GuideReactB>("GuideReactB")
        .Method<&GameUI::ToggleSidePanel>("ToggleSidePanel")
        .Method<&GameUI::RefreshStageButtons>("RefreshStageButtons")
        .Method<&GameUI::ShowStageDetails>("ShowStageDetails")
        .Method<&GameUI::ShowCurrentStage>("ShowCurrentStage")
        .Method<&GameUI::BuildLevelButtons>("BuildLevelButtons")
        .Method<&GameUI::SelectLevel>("SelectLevel")
        .Method<&GameUI::ShowLevelHint>("ShowLevelHint")
        .Method<&GameUI::HideLevelHint>("HideLevelHint")
        .Method<&GameUI::ScheduleLevelHint>("ScheduleLevelHint")
        .Method<&GameUI::DismissLevelHint>("DismissLevelHint")
        .Method<&GameUI::ShowStagePanelHint>("ShowStagePanelHint")
        .Method<&GameUI::BuildShopGrid>("BuildShopGrid")
        .Method<&GameUI::ShowItemDetails>("ShowItemDetails")
        .Method<&GameUI::SelectShopTab>("SelectShopTab")
        .Method<&GameUI::OpenShopAtTab>("OpenShopAtTab")
        .Method<&GameUI::ShowUpgradePopup>("ShowUpgradePopup")
        .Method<&GameUI::HideUpgradePopup>("HideUpgradePopup")
        .Method<&GameUI::ShowEquippedItems>("ShowEquippedItems")
        .Method<&GameUI::SetupResultPanel>("SetupResultPanel")
        .Method<&GameUI::ShowNotice>("ShowNotice")
        .Method<&GameUI::HideNotice>("HideNotice")
        .Method<&GameUI::ShowPlayPrompt>("ShowPlayPrompt")
        .Method<&GameUI::ClosePlayPrompt>("ClosePlayPrompt")
        .Method<&GameUI::ShowShopPrompt>("ShowShopPrompt")
        .Method<&GameUI::CloseShopPrompt>("CloseShopPrompt")
        .Method<&GameUI::ShowShopArrow>("ShowShopArrow")
        .Method<&GameUI::HideShopArrow>("HideShopArrow")
        .Method<&GameUI::ShowHintPopup>("ShowHintPopup")
        .Method<&GameUI::CloseHintPopup>("CloseHintPopup")
        .Method<&GameUI::ShowInfoPopup>("ShowInfoPopup")
        .Method<&GameUI::HideInfoPopup>("HideInfoPopup")
        .Method<&GameUI::ToggleGroupA>("ToggleGroupA")
        .Method<&GameUI::ToggleGroupB>("ToggleGroupB")
        .Method<&GameUI::StartShopIntroduction>("StartShopIntroduction")
        .Method<&GameUI::HealthGlideRoutine>("HealthGlideRoutine");
    ManagedClassBuilder(GuideCharacter::s_Class).Method<&GuideCharacter::Talk>("Talk");
    return true;
}
} // namespace game
