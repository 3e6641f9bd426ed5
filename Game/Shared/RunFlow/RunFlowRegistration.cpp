#include "Game/Framework/ColorBurstEffect.h"
#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/RunFlowSteps.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

bool RegisterRunFlowClasses(ManagedImage* const image)
{
    using framework::ColorBurstEffect;
    using framework::ItemAbilityButton;
    using framework::MarkerBehaviour;
    using framework::RunHudStep;
    ManagedClass* const created[] = {
        CreateGameScriptClass<IntroRecord>(image, kSharedNamespace, "IntroRecord"),
        CreateGameScriptClass<RunHudStep>(image, kFrameworkNamespace, "RunHudStep"),
        CreateGameScriptClass<ItemAbilityButton>(image, kFrameworkNamespace, "ItemAbilityButton"),
        CreateGameScriptClass<ColorBurstEffect>(image, kFrameworkNamespace, "ColorBurstEffect"),
        CreateGameScriptClass<MarkerBehaviour>(image, kFrameworkNamespace, "MarkerBehaviour"),
    };
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }
    ManagedClassBuilder(IntroRecord::s_Class)
        .Field(DEROZ_FIELD(IntroRecord, actor))
        .Field(DEROZ_FIELD(IntroRecord, scene))
        .Method<&IntroRecord::RebindRig>("RebindRig")
        .Method<&IntroRecord::CurtainIn>("CurtainIn")
        .Method<&IntroRecord::Restore>("Restore");
    ManagedClassBuilder(RunHudStep::s_Class)
        .Field(DEROZ_FIELD(RunHudStep, ui))
        .Field(DEROZ_FIELD(RunHudStep, group))
        .Field(DEROZ_FIELD(RunHudStep, target))
        .Field(DEROZ_FIELD(RunHudStep, lineText))
        .Field(DEROZ_FIELD(RunHudStep, nameText))
        .Field(DEROZ_FIELD(RunHudStep, enemy))
        .Field(DEROZ_FIELD(RunHudStep, item))
        .Field(DEROZ_FIELD(RunHudStep, firstEvent))
        .Field(DEROZ_FIELD(RunHudStep, secondEvent))
        .Method<&RunHudStep::WaitBeforeIntroLift>("WaitBeforeIntroLift")
        .Method<&RunHudStep::LiftIntroCurtain>("LiftIntroCurtain")
        .Method<&RunHudStep::EndLevelAndLift>("EndLevelAndLift")
        .Method<&RunHudStep::DeactivateCurtain>("DeactivateCurtain")
        .Method<&RunHudStep::HideMarker>("HideMarker")
        .Method<&RunHudStep::DestroyMarker>("DestroyMarker")
        .Method<&RunHudStep::ShowIntroLines>("ShowIntroLines")
        .Method<&RunHudStep::EndIntro>("EndIntro")
        .Method<&RunHudStep::EndingSequence>("EndingSequence")
        .Method<&RunHudStep::EndingLift>("EndingLift")
        .Method<&RunHudStep::EndingDone>("EndingDone")
        .Method<&RunHudStep::FillPickupTexts>("FillPickupTexts")
        .Method<&RunHudStep::CloseWithEvents>("CloseWithEvents")
        .Method<&RunHudStep::FadeEnd>("FadeEnd");
    ManagedClassBuilder(ItemAbilityButton::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ItemAbilityButton, Item), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, ReadyHint))
        .Field(DEROZ_FIELD(ItemAbilityButton, CoolingDown), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, Mode))
        .Field(DEROZ_FIELD(ItemAbilityButton, FillImage))
        .Field(DEROZ_FIELD(ItemAbilityButton, ButtonGroup))
        .Field(DEROZ_FIELD(ItemAbilityButton, CountdownLabel))
        .Field(DEROZ_FIELD(ItemAbilityButton, GlowGroup))
        .Field(DEROZ_FIELD(ItemAbilityButton, CooldownStart), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, Sound), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, IsEnabled), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, GlowShown), kRunTime)
        .Field(DEROZ_FIELD(ItemAbilityButton, ShortCooldown), kRunTime)
        .Method<&ItemAbilityButton::Construct>(".ctor")
        .Method<&ItemAbilityButton::Awake>("Awake")
        .Method<&ItemAbilityButton::Update>("Update")
        .Method<&ItemAbilityButton::get_Item>("get_Item")
        .Method<&ItemAbilityButton::SetItem>("SetItem")
        .Method<&ItemAbilityButton::GetItemData>("GetItemData")
        .Method<&ItemAbilityButton::HideAll>("HideAll")
        .Method<&ItemAbilityButton::get_IsEnabled>("get_IsEnabled")
        .Method<&ItemAbilityButton::set_IsEnabled>("set_IsEnabled")
        .Method<&ItemAbilityButton::ClearGlowShown>("ClearGlowShown")
        .Method<&ItemAbilityButton::PlayUseSound>("PlayUseSound")
        .Method<&ItemAbilityButton::Use>("Use")
        .Method<&ItemAbilityButton::StartCooldown>("StartCooldown")
        .Method<&ItemAbilityButton::StartShortCooldown>("StartShortCooldown")
        .Method<&ItemAbilityButton::EndCooldown>("EndCooldown")
        .Method<&ItemAbilityButton::GlowFadeOut>("GlowFadeOut")
        .Method<&ItemAbilityButton::GlowOff>("GlowOff")
        .Method<&ItemAbilityButton::GlowOffAgain>("GlowOffAgain")
        .Method<&ItemAbilityButton::GlowUp>("GlowUp")
        .Method<&ItemAbilityButton::GlowDim>("GlowDim");
    ManagedClassBuilder(ColorBurstEffect::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(ColorBurstEffect, ChildA), kRunTime)
        .Field(DEROZ_FIELD(ColorBurstEffect, ChildB), kRunTime)
        .Field(DEROZ_FIELD(ColorBurstEffect, ChildC), kRunTime)
        .Field(DEROZ_FIELD(ColorBurstEffect, GradientA))
        .Field(DEROZ_FIELD(ColorBurstEffect, GradientB))
        .Field(DEROZ_FIELD(ColorBurstEffect, GradientC))
        .Field(DEROZ_FIELD(ColorBurstEffect, Age), kRunTime)
        .Method<&ColorBurstEffect::OnSpawned>("OnSpawned", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&ColorBurstEffect::Update>("Update");
    ManagedClassBuilder(MarkerBehaviour::s_Class).Parent(DerozEngine::MonoBehaviour::s_Class);
    return true;
}
} // namespace

bool RegisterRunFlowMembers(ManagedImage* const image)
{
    if (!RegisterRunFlowClasses(image))
        return false;
    constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
    using framework::PlayerCharacter;
    ManagedClassBuilder(PlayerCharacter::s_Class)
        .Method<&PlayerCharacter::FindModelRoot>("Awake")
        .Method<&PlayerCharacter::AimEachFrame>("Update")
        .Method<&PlayerCharacter::AimBody>("AimBody")
        .Method<&PlayerCharacter::get_Active>("get_Active")
        .Method<&PlayerCharacter::get_Armour>("get_Armour")
        .Method<&PlayerCharacter::get_ModelRoot>("get_ModelRoot")
        .Method<&PlayerCharacter::get_Kind1Model>("get_Kind1Model")
        .Method<&PlayerCharacter::get_Kind2Model>("get_Kind2Model")
        .Method<&PlayerCharacter::ResetFlags>("ResetFlags")
        .Method<&PlayerCharacter::OnHit>("OnHit")
        .Method<&PlayerCharacter::TakeDamage>("TakeDamage")
        .Method<&PlayerCharacter::TakeDamageIf>("TakeDamageIf")
        .Method<&PlayerCharacter::WouldSurvive>("WouldSurvive")
        .Method<&PlayerCharacter::ReturnFlag>("ReturnFlag", kStatic)
        .Method<&PlayerCharacter::FailRun>("FailRun", kStatic)
        .Method<&PlayerCharacter::HealOverTime>("HealOverTime")
        .Method<&PlayerCharacter::HealStep>("HealStep")
        .Method<&PlayerCharacter::EndInvulnerability>("EndInvulnerability")
        .Method<&PlayerCharacter::EquipBody>("EquipBody")
        .Method<&PlayerCharacter::EquipKind1>("EquipKind1")
        .Method<&PlayerCharacter::EquipKind2>("EquipKind2");
    ManagedClassBuilder(PlayerInput::s_Class)
        .Method<&PlayerInput::SetInputEnabled>("SetInputEnabled")
        .Method<&PlayerInput::GetAimPoint>("GetAimPoint");
    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Method<&PlayerWeapon::EquipWeaponItem>("EquipWeaponItem")
        .Method<&PlayerWeapon::ResetForMenu>("ResetForMenu")
        .Method<&PlayerWeapon::GetBodyAnchor>("GetBodyAnchor")
        .Method<&PlayerWeapon::GetKind1Anchor>("GetKind1Anchor")
        .Method<&PlayerWeapon::GetKind2Anchor>("GetKind2Anchor")
        .Method<&PlayerWeapon::SpawnHitEffect>("SpawnHitEffect")
        .Method<&PlayerWeapon::PlayHealEffect>("PlayHealEffect")
        .Method<&PlayerWeapon::HideHealEffect>("HideHealEffect");
    using framework::GameUI;
    ManagedClassBuilder(GameUI::s_Class)
        .Method<&GameUI::PrepareAbilityButton>("PrepareAbilityButton")
        .Method<&GameUI::ShowEdgeWarning>("ShowEdgeWarning")
        .Method<&GameUI::ShowEnemyIntro>("ShowEnemyIntro")
        .Method<&GameUI::FadeInCurtainWithMusic>("FadeInCurtainWithMusic")
        .Method<&GameUI::FadeInCurtain>("FadeInCurtain")
        .Method<&GameUI::QuitRunFromPause>("QuitRunFromPause")
        .Method<&GameUI::FinishRunFromPause>("FinishRunFromPause")
        .Method<&GameUI::ShowCurtain>("ShowCurtain");
    ManagedClassBuilder(GameSceneController::s_Class)
        .Method<&GameSceneController::Awake>("Awake")
        .Method<&GameSceneController::Start>("Start")
        .Method<&GameSceneController::PlayIntro>("PlayIntro")
        .Method<&GameSceneController::PlayChainBegin>("PlayChainBegin")
        .Method<&GameSceneController::StartMenuChain>("StartMenuChain")
        .Method<&GameSceneController::MenuChainStep2>("MenuChainStep2")
        .Method<&GameSceneController::MenuChainStep3>("MenuChainStep3")
        .Method<&GameSceneController::MenuChainStep4>("MenuChainStep4")
        .Method<&GameSceneController::HideTutorialHint>("HideTutorialHint")
        .Method<&GameSceneController::MenuChainStep5>("MenuChainStep5")
        .Method<&GameSceneController::MenuChainStep6>("MenuChainStep6")
        .Method<&GameSceneController::MenuChainStep7>("MenuChainStep7")
        .Method<&GameSceneController::MenuChainStep8>("MenuChainStep8")
        .Method<&GameSceneController::MenuChainStep9>("MenuChainStep9")
        .Method<&GameSceneController::EndLevelUnderCurtain>("EndLevelUnderCurtain")
        .Method<&GameSceneController::FinishRun>("FinishRun")
        .Method<&GameSceneController::RunEnding>("RunEnding")
        .Method<&GameSceneController::CompleteLostRun>("CompleteLostRun")
        .Method<&GameSceneController::FinishArrived>("FinishArrived")
        .Method<&GameSceneController::OpenFinishPanel>("OpenFinishPanel")
        .Method<&GameSceneController::CompleteRun>("CompleteRun")
        .Method<&GameSceneController::RandomPointInView>("RandomPointInView", kStatic)
        .Method<&GameSceneController::RandomPointBeyondRightEdge>("RandomPointBeyondRightEdge", kStatic)
        .Method<&GameSceneController::GetFormation>("GetFormation")
        .Method<&GameSceneController::SpawnPickupBurst>("SpawnPickupBurst")
        .Method<&GameSceneController::PickupBurstRoutine>("PickupBurstRoutine")
        .Method<&GameSceneController::get_OpenMenuAtStart>("get_OpenMenuAtStart")
        .Method<&GameSceneController::get_IntroRigTransform>("get_IntroRigTransform")
        .Method<&GameSceneController::get_IntroScenery>("get_IntroScenery");
    return true;
}
} // namespace game
