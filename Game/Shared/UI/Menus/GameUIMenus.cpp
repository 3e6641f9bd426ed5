/*
 * Drives the menu side of the UI: it fades the menu root in and out, switches between panels,
 * opens prompts and popups, walks the player through guided sequences and glides the health bar.
 * GameUI methods start a tween, delay or message and hand it a MenuStep or GuidedStep, whose bound
 * method carries on when that ends. State that must outlast a call sits in GameUI's fields, such
 * as the pending callbacks and the side panel flags. OpenMenu leads to MenuOpened before the scene
 * is put in its menu state, while StartRun asks for the playing state before the menu has faded.
 */
#include <cwctype>

#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Game/Shared/UI/Menus/GameUIMenuSupport.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace ms = menu_support;
using DerozEngine::CanvasGroup;
using DerozEngine::Transform;

namespace
{
constexpr float kMenuRootFade = 0.3f;
constexpr float kPanelFade = 0.15f;
// A panel switch without animation still goes through the tween runner with this tiny time, so the
// same end callback deactivates the old panel.
constexpr float kInstantFade = 0.001f;
constexpr int32_t kPanelOpenSound = 3;
constexpr int32_t kPanelCloseSound = 4;
constexpr int32_t kMenuTrack = 2;
// The arrow is mirrored by a relative change of its x scale: starting from 1, opening adds -2 to
// reach -1, and closing adds 2 to return to 1.
constexpr float kArrowFlip = 2.0f;
constexpr float kArrowFlipTime = 0.2f;
constexpr float kSidePanelShift = 220.0f;
constexpr float kSidePanelTime = 0.6f;
constexpr float kPromptFade = 0.25f;
constexpr float kNoticeFade = 0.15f;
constexpr float kToggleFade = 0.2f;
constexpr float kShopStepDelay = 0.5f;

// Each call makes a fresh step, so fades that overlap keep their own values. The caller fills in
// whichever of object, group, action or alpha the bound method reads.
MenuStep* NewMenuStep(GameUI* const ui)
{
    MenuStep* const step = ManagedNew<MenuStep>();
    step->ui = ui;
    return step;
}

// One guided step serves a whole sequence: its methods bind the next callback to themselves, so
// only the first link needs a new object.
GuidedStep* NewGuidedStep(GameUI* const ui)
{
    GuidedStep* const step = ManagedNew<GuidedStep>();
    step->ui = ui;
    return step;
}

// Fades the group out and deactivates its object when the fade ends.
void FadeOutAndDeactivate(CanvasGroup* const group, const bool scaledTime, const float duration)
{
    // Only object is set on this step, so a method that goes through ui must not be bound to it.
    MenuStep* const step = ManagedNew<MenuStep>();
    step->object = ms::ObjectOf(group);
    ms::Runner()->FadeCanvasGroup(group, scaledTime, MethodAction(step, "DeactivateObject"), duration, 0.0f);
}

void SetBackButtonEnabled(GameUI* const ui, const bool enabled)
{
    RequireAlive(ui->menuBackButton)->set_enabled(enabled);
}

// The prompt's extra child (the part shown once it faded in).
DerozEngine::GameObject* PromptExtra(GameUI* const ui, const char* const prompt)
{
    return ms::Child(ms::Child(ui->get_transform(), prompt), literals::ui::PromptExtra)->get_gameObject();
}

// Alpha 0, active, faded in; then its extra child shows.
void ShowPrompt(GameUI* const ui, const char* const prompt)
{
    CanvasGroup* const group = ms::At<CanvasGroup>(ui->get_transform(), prompt);
    // Cleared before activation, so a prompt left at alpha 1 by its last showing does not appear
    // at full strength before the fade.
    group->set_alpha(0.0f);
    ms::ObjectOf(group)->SetActive(true);
    MenuStep* const step = NewMenuStep(ui);
    step->object = PromptExtra(ui, prompt);
    ms::Runner()->FadeCanvasGroup(group, true, MethodAction(step, "ActivateObject"), kPromptFade, 1.0f);
}

// Hides the extra child as well as the prompt. ShowPrompt does not hide that child itself, so
// leaving it active here would make it visible during the next fade-in instead of after it.
void ClosePrompt(GameUI* const ui, const char* const prompt)
{
    PromptExtra(ui, prompt)->SetActive(false);
    ms::Child(ui->get_transform(), prompt)->get_gameObject()->SetActive(false);
}

// Maps each UTF-16 unit on its own, so the result has the length of the input and a letter whose
// capital form needs two characters cannot grow. The mapping follows the C locale in force. A null
// text fails at the NullCheck.
System::String* UpperCase(System::String* const text)
{
    const int32_t length = NullCheck(text)->GetLength();
    System::String* const upper = System::String::Allocate(length);
    // Both raw pointers are taken after the allocation, and nothing is allocated while they are in
    // use.
    const char16_t* const from = text->GetChars();
    char16_t* const to = upper->GetChars();
    for (int32_t index = 0; index < length; ++index)
        to[index] = static_cast<char16_t>(std::towupper(static_cast<wint_t>(from[index])));
    return upper;
}

// Flips a group between shown and hidden, judging by its alpha at the call. At 0.2 it fades to 1
// and stays active; at 0.8 it fades to 0 and is then deactivated. Exactly 0.5 counts as hidden and
// fades in.
void ToggleGroup(GameUI* const ui, const char* const name)
{
    CanvasGroup* const group = ms::At<CanvasGroup>(ui->get_transform(), name);
    ms::ObjectOf(group)->SetActive(true);
    const float alpha = group->get_alpha();
    MenuStep* const step = NewMenuStep(ui);
    step->object = ms::ObjectOf(group);
    // The starting alpha is kept because SettleToggle runs after the fade, when the group's own
    // alpha no longer tells which way it went. Its test must stay the opposite of the one that
    // picks the fade target below.
    step->alpha = alpha;
    ms::Runner()->FadeCanvasGroup(group, true, MethodAction(step, "SettleToggle"), kToggleFade,
                                  alpha > 0.5f ? 0.0f : 1.0f);
}

} // namespace

// Created on first use and then shared by callers that need a callback but have nothing to do. The
// step behind it has no ui or object set, so it suits only Nothing.
System::Action<>* MenuStep::Empty()
{
    if (s_Empty == nullptr)
        s_Empty = MethodAction(ManagedNew<MenuStep>(), "Nothing");
    return s_Empty;
}

// The back button works here only when the stored tutorial progress equals the finished value;
// ShowMenuPanel later sets it again by its own rule.
void GameUI::OpenMenu(const bool animated)
{
    SetBackButtonEnabled(this, ms::TutorialProgress() == literals::TutorialFinishedProgress);
    SetMenuRootVisible(1, animated, MethodAction(this, "MenuOpened"));
}

// Runs as the callback of the menu root's fade-in, just before MenuShown enters the menu state. It
// makes sure a stage is selected before ShowCurrentStage, and drops the run's Health reference.
void GameUI::MenuOpened()
{
    LevelManager* const levels = ms::Levels();
    if (levels->get_CurrentStage() == nullptr)
        levels->set_CurrentStage(levels->FirstIncompleteStage());
    ShowCurrentStage();
    ShowEquippedItems();
    ms::GameState()->Health = nullptr;
    gameplay::ParallaxSpawner* const spawner = gameplay::ParallaxSpawner::Instance;
    // The spawner is optional in a scene, whereas the music player below is required.
    if (DerozEngine::Object::op_Implicit(spawner))
    {
        spawner->speedTweenActive = false;
        spawner->RestoreSpeed(true, 1.0f);
    }
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kMenuTrack);
}

// Mode 1 shows the menu root and mode 2 hides it and starts play; other modes do nothing. An
// unanimated change passes a duration of 0 and still relies on the fade's end callback to finish
// the work.
void GameUI::SetMenuRootVisible(const int32_t mode, const bool animated, System::Action<>* const callback)
{
    const float duration = animated ? kMenuRootFade : 0.0f;
    MenuStep* const step = NewMenuStep(this);
    step->action = callback;
    if (mode == 1)
    {
        ms::ObjectOf(menuRoot)->SetActive(true);
        ms::Runner()->FadeCanvasGroup(menuRoot, false, MethodAction(step, "MenuShown"), duration, 1.0f);
        return;
    }
    if (mode != 2)
        return;
    RequireAlive(lowHealthOverlay)->set_alpha(0.0f);
    ShowSecondBar(false);
    // Hiding needs a current stage, since its definition supplies the HUD icon. MenuOpened selects
    // one when none is set.
    StageState* const stage = ms::Levels()->get_CurrentStage();
    SetHudStageIcon(RequireAlive(NullCheck(stage)->get_Definition())->get_CompletedIcon());
    RequireAlive(healthSlider)->set_value(100.0f);
    // Read before the scene state changes. If the menu root was already inactive there is nothing
    // to fade, so play begins and the method returns without invoking the callback.
    const bool wasOpen = ms::ObjectOf(menuRoot)->get_activeSelf();
    ms::EnterSceneState(GameSceneController::kPlayingState);
    if (!wasOpen)
        return;
    ms::Runner()->FadeCanvasGroup(menuRoot, false, MethodAction(step, "MenuHidden"), duration, 0.0f);
    ms::ObjectOf(pausePanel)->SetActive(false);
}

void MenuStep::MenuShown()
{
    if (action != nullptr)
        action->Invoke();
    ms::EnterSceneState(GameSceneController::kMenuState);
}

// The callback comes first, so it runs while the menu root is still active.
void MenuStep::MenuHidden()
{
    if (action != nullptr)
        action->Invoke();
    ms::ObjectOf(ui->menuRoot)->SetActive(false);
}

void MenuStep::DeactivateObject()
{
    RequireAlive(object)->SetActive(false);
}

void MenuStep::ActivateObject()
{
    RequireAlive(object)->SetActive(true);
}

// Panel 0 closes everything, 1 is the shop, 2 the stage panel, 3 the level panel and 4 the result
// panel. Active panels are faded out first and the back group is shown or hidden, then the
// requested panel is filled and faded in.
void GameUI::ShowMenuPanel(const int32_t panel, const bool animated)
{
    SetBackButtonEnabled(this, true);
    // The stage buttons are refreshed while the stage panel is still active, before the loop below
    // starts to fade it out.
    if (ms::ObjectOf(stagePanel)->get_activeSelf())
        RefreshStageButtons();
    const float duration = animated ? kPanelFade : kInstantFade;
    for (CanvasGroup* const shown : {shopPanel, resultPanel, stagePanel, levelPanel})
    {
        if (ms::ObjectOf(shown)->get_activeSelf())
            FadeOutAndDeactivate(shown, false, duration);
    }
    if (panel != 0)
    {
        ms::ObjectOf(menuBackGroup)->SetActive(true);
        ms::Runner()->FadeCanvasGroup(menuBackGroup, false, nullptr, duration, 1.0f);
        ms::PlaySound(kPanelOpenSound);
    }
    else
    {
        FadeOutAndDeactivate(RequireAlive(menuBackGroup), false, duration);
        ms::PlaySound(kPanelCloseSound);
    }

    switch (panel)
    {
    case 0:
        return;
    case 1:
        ms::ObjectOf(shopPanel)->SetActive(true);
        BuildShopGrid(true);
        ms::Runner()->FadeCanvasGroup(shopPanel, false, nullptr, duration, 1.0f);
        return;
    case 2:
        ms::ObjectOf(stagePanel)->SetActive(true);
        ShowStageDetails(ms::Levels()->get_CurrentStage(), true);
        ms::Runner()->FadeCanvasGroup(stagePanel, false, nullptr, duration, 1.0f);
        return;
    case 3:
        BuildLevelButtons();
        ms::ObjectOf(levelPanel)->SetActive(true);
        ms::Runner()->FadeCanvasGroup(levelPanel, false, nullptr, duration, 1.0f);
        return;
    case 4:
        // The result panel reverses the enabling at the top of this method, so the player cannot
        // leave it with the back button. It also appears at full alpha at once, without a fade.
        SetBackButtonEnabled(this, false);
        ms::ObjectOf(resultPanel)->SetActive(true);
        resultPanel->set_alpha(1.0f);
        return;
    default:
        // An unknown number gets only this warning, but by now the open panels are fading out and
        // the back group is fading in.
        DerozEngine::Debug::LogWarning(System::String::Concat(ms::Text(literals::menu::InvalidPanelMessage),
                                                              ms::Text(std::to_string(panel).c_str())));
        return;
    }
}

// Opens the menu underneath, fills the result panel and then shows it as panel 4.
void GameUI::ShowResult(const bool won)
{
    OpenMenu(true);
    SetupResultPanel(won);
    HideGuideBubble();
    // The panel must be inactive before ShowMenuPanel runs. Otherwise the loop there would treat
    // it as an open panel and start a fade that ends by deactivating it.
    RequireAlive(resultPanel)->set_alpha(0.0f);
    ms::ObjectOf(resultPanel)->SetActive(false);
    ShowMenuPanel(4, true);
}

// Does nothing while the scene is already playing, so a run in progress keeps its coins and player
// position. Coins, player and ability button are reset before the playing state is entered.
void GameUI::StartRun()
{
    if (RequireAlive(GameSceneController::Instance)->get_State() == GameSceneController::kPlayingState)
        return;
    ms::GameState()->SetCoinsCollected(0);
    RequireAlive(NullCheck(ManagerBehaviour::Instance)->get_PlayerMovement())->ResetToStart();
    PrepareAbilityButton();
    pauseAllowed = true;
    SetMenuRootVisible(2, true, MenuStep::Empty());
}

void GameUI::ReturnToPanel(const int32_t panel)
{
    if (panel == 0)
    {
        GuideTalk();
        StageState* const stage = NullCheck(ms::Levels()->get_CurrentStage());
        StageDefinition* const definition = RequireAlive(stage->get_Definition());
        // The stage's introduction is due only on a return to the bare menu, for a stage never
        // completed, not yet introduced and with a special object.
        if (stage->get_Completions() <= 0 && !stage->get_IntroShown() && definition->get_SpecialObject() != nullptr)
        {
            System::String* const intro = definition->get_ObjectSetting();
            if (!System::String::IsNullOrEmpty(intro))
            {
                ShowMessage(ms::Text(literals::menu::MessageTitle), intro, MenuStep::Empty(), ms::GuidePortrait(),
                            0.0f);
                // Marked only once a message was really shown. A stage with an empty text stays
                // unmarked and logs its warning again on the next return.
                stage->set_IntroShown(true);
            }
            else
            {
                DerozEngine::Debug::LogWarning(
                    System::String::Concat(ms::Text(literals::menu::MissingIntroMessage), definition->get_name()));
            }
        }
    }
    ShowMenuPanel(panel, true);
    selectedShopItem = nullptr;
}

// Puts a random line in the guide's bubble. It stays quiet while the tutorial runs or when the
// scene has no guide, unlike GuideTalk, which requires one.
void GameUI::GuideSpeak()
{
    // A scene without the tutorial controller runs no tutorial.
    if (DerozEngine::Object::op_Implicit(TutorialController::Instance) && TutorialController::Instance->get_Running())
        return;
    GuideCharacter* const guide = GuideCharacter::Instance;
    if (!DerozEngine::Object::op_Implicit(guide))
        return;
    Transform* const bubble = ms::Child(RequireAlive(menuRoot)->get_transform(), literals::ui::GuideBubble);
    ms::At<DerozEngine::UI::Text>(bubble, literals::ui::GuideBubbleText)->set_text(guide->RandomLine());
    ShowGuideBubble();
}

namespace
{
// The bubble's animator plays its showing and hiding; a bubble without one
// is shown and hidden by its activity, so a hidden line does not stay.
void SetGuideBubbleShown(CanvasGroup* const menuRoot, const bool shown)
{
    Transform* const bubble = ms::Child(RequireAlive(menuRoot)->get_transform(), literals::ui::GuideBubble);
    if (DerozEngine::Object::op_Implicit(RequireAlive(bubble)->GetComponent<DerozEngine::Animator>()))
    {
        ms::FireTrigger(bubble, shown ? literals::menu::BubbleShowTrigger : literals::menu::BubbleHideTrigger);
        return;
    }
    bubble->get_gameObject()->SetActive(shown);
}
} // namespace

void GameUI::ShowGuideBubble()
{
    SetGuideBubbleShown(menuRoot, true);
}

void GameUI::HideGuideBubble()
{
    SetGuideBubbleShown(menuRoot, false);
}

void GameUI::GuideTalk()
{
    RequireAlive(GuideCharacter::Instance)->Talk();
}

void GameUI::GuideReactA()
{
    RequireAlive(GuideCharacter::Instance)->ReactA();
}

void GameUI::GuideReactB()
{
    RequireAlive(GuideCharacter::Instance)->ReactB();
}

// Slides the side panel by 220 one way and by the same amount back. Both tweens are relative, so
// the busy flag ignores further presses until SidePanelSettled clears it; a second slide started
// midway would add to the first.
void GameUI::ToggleSidePanel()
{
    if (sidePanelBusy)
        return;
    sidePanelBusy = true;
    sidePanelOpen = !sidePanelOpen;
    Transform* const menu = RequireAlive(menuRoot)->get_transform();
    const float flip = sidePanelOpen ? -kArrowFlip : kArrowFlip;
    ms::Runner()->ScaleBy(ms::Child(menu, literals::ui::SidePanelArrowName), nullptr, nullptr, flip, 0.0f, 0.0f,
                          kArrowFlipTime);
    const float shift = sidePanelOpen ? kSidePanelShift : -kSidePanelShift;
    MenuStep* const step = NewMenuStep(this);
    ms::Runner()->MoveAnchoredBy(ms::At<DerozEngine::RectTransform>(menu, literals::ui::SidePanelName),
                                 TweenRunner::EaseOutCurve(), MethodAction(step, "SidePanelSettled"), kSidePanelTime,
                                 shift, 0.0f);
}

void MenuStep::SidePanelSettled()
{
    ui->sidePanelBusy = false;
}

void MenuStep::Speak()
{
    ui->GuideSpeak();
}

// Blinks the notice by chaining fades of 0.15 seconds: in, out through NoticeBlinkOut, and in
// again through NoticeBlinkIn, about 0.45 seconds in all. One step carries the group along the
// chain.
void GameUI::ShowNotice()
{
    CanvasGroup* const notice = ms::At<CanvasGroup>(get_transform(), literals::ui::Notice);
    ms::ObjectOf(notice)->SetActive(true);
    MenuStep* const step = NewMenuStep(this);
    step->group = notice;
    ms::Runner()->FadeCanvasGroup(notice, true, MethodAction(step, "NoticeBlinkOut"), kNoticeFade, 1.0f);
}

void MenuStep::NoticeBlinkOut()
{
    ms::Runner()->FadeCanvasGroup(RequireAlive(group), true, MethodAction(this, "NoticeBlinkIn"), kNoticeFade, 0.0f);
}

void MenuStep::NoticeBlinkIn()
{
    ms::Runner()->FadeCanvasGroup(RequireAlive(group), true, nullptr, kNoticeFade, 1.0f);
}

void GameUI::HideNotice()
{
    CanvasGroup* const notice = ms::At<CanvasGroup>(get_transform(), literals::ui::Notice);
    // Ends the fade in progress before the hiding is scheduled, so the blink and the hiding do not
    // both drive the group's alpha.
    ms::Runner()->EndTween(notice, nullptr);
    MenuStep* const step = NewMenuStep(this);
    step->group = notice;
    ms::Runner()->DelayedCall(MethodAction(step, "NoticeHide"), nullptr, 0.01f);
}

void MenuStep::NoticeHide()
{
    ms::Runner()->FadeCanvasGroup(RequireAlive(group), true, nullptr, kNoticeFade, 0.0f);
    ms::ObjectOf(group)->SetActive(false);
}

void GameUI::ShowPlayPrompt(System::Action<>* const callback)
{
    pendingPlayPrompt = callback;
    ShowPrompt(this, literals::ui::PlayPrompt);
}

// The stage panel is opened last, so it is the one requested even if the callback switched panels.
void GameUI::ClosePlayPrompt()
{
    if (pendingPlayPrompt != nullptr)
        pendingPlayPrompt->Invoke();
    ClosePrompt(this, literals::ui::PlayPrompt);
    ShowMenuPanel(2, true);
}

void GameUI::ShowShopPrompt(System::Action<>* const callback)
{
    pendingShopPrompt = callback;
    ShowPrompt(this, literals::ui::ShopPrompt);
}

void GameUI::CloseShopPrompt()
{
    ms::Child(get_transform(), literals::ui::ShopPrompt)->get_gameObject()->SetActive(false);
    System::Action<>* const pending = pendingShopPrompt;
    // Cleared before the call, so closing the prompt again does not repeat the callback, and a
    // callback that shows the prompt anew keeps its own pending action. The guided sequence
    // depends on this, as ShopStepThreeClosed closes the prompt a second time.
    pendingShopPrompt = nullptr;
    if (pending != nullptr)
        pending->Invoke();
    PromptExtra(this, literals::ui::ShopPrompt)->SetActive(false);
}

void GameUI::ShowShopArrow()
{
    ms::Child(get_transform(), literals::ui::ShopArrow)->get_gameObject()->SetActive(true);
}

void GameUI::HideShopArrow()
{
    ms::Child(get_transform(), literals::ui::ShopArrow)->get_gameObject()->SetActive(false);
}

void GameUI::ShowHintPopup(System::Action<>* const callback)
{
    ShowPrompt(this, literals::ui::HintPopup);
    pendingHintPopup = callback;
}

void GameUI::CloseHintPopup()
{
    if (pendingHintPopup != nullptr)
        pendingHintPopup->Invoke();
    ClosePrompt(this, literals::ui::HintPopup);
}

void GameUI::ShowInfoPopup(System::String* const text)
{
    // ObjectOf also checks that the popup is alive, which the direct use of infoPopup below relies
    // on.
    ms::ObjectOf(infoPopup)->SetActive(true);
    RequireAlive(infoPopupText)->set_text(UpperCase(text));
    infoPopup->set_alpha(1.0f);
    infoPopupShown = true;
}

// Returns at once unless ShowInfoPopup ran since the last hide, so repeated calls touch no
// objects.
void GameUI::HideInfoPopup()
{
    if (!infoPopupShown)
        return;
    RequireAlive(infoPopup)->set_alpha(0.0f);
    ms::ObjectOf(infoPopup)->SetActive(false);
    infoPopupShown = false;
}

void GameUI::ToggleGroupA()
{
    ToggleGroup(this, literals::ui::ToggleGroupA);
}

void GameUI::ToggleGroupB()
{
    ToggleGroup(this, literals::ui::ToggleGroupB);
}

void MenuStep::SettleToggle()
{
    RequireAlive(object)->SetActive(alpha <= 0.5f);
}

// Starts the shop sequence: message, shop prompt, shop panel with its first message, arrow with
// the second, bare menu, then a last message. Each link is started by the closing of the one
// before.
void GameUI::StartShopIntroduction()
{
    ms::ObjectOf(menuNoticeButton)->SetActive(true);
    ms::ShowGuideMessage(this, literals::menu::ShopIntroMessage, MethodAction(NewGuidedStep(this), "ShopIntroClosed"));
}

void GuidedStep::ShopIntroClosed()
{
    ui->ShowShopPrompt(MethodAction(this, "ShopPromptTapped"));
}

void GuidedStep::ShopPromptTapped()
{
    ui->ShowMenuPanel(1, true);
    ms::ShowGuideMessage(ui, literals::menu::ShopStepMessage1, MethodAction(this, "ShopStepOneClosed"));
}

void GuidedStep::ShopStepOneClosed()
{
    ui->ShowShopArrow();
    ms::ShowGuideMessage(ui, literals::menu::ShopStepMessage2, MethodAction(this, "ShopStepTwoClosed"));
}

// Half a second passes after the panels start closing, which covers their 0.15 second fade before
// the last message appears.
void GuidedStep::ShopStepTwoClosed()
{
    ui->HideShopArrow();
    ui->ShowMenuPanel(0, true);
    ms::Runner()->DelayedCall(MethodAction(this, "ShopStepThreeDue"), nullptr, kShopStepDelay);
}

void GuidedStep::ShopStepThreeDue()
{
    ms::ShowGuideMessage(ui, literals::menu::ShopStepMessage3, MethodAction(this, "ShopStepThreeClosed"));
}

// Tutorial progress is stored only here, at the end of the sequence, so leaving midway does not
// mark it finished. Clearing pendingPlayPrompt means a later close of the play prompt runs no old
// callback.
void GuidedStep::ShopStepThreeClosed()
{
    ui->CloseShopPrompt();
    DerozEngine::PlayerPrefs::SetInt(ms::Text(literals::PrefTutorialProgress), literals::TutorialFinishedProgress);
    ui->pendingPlayPrompt = nullptr;
    ms::ObjectOf(ui->menuNoticeButton)->SetActive(false);
}

void GuidedStep::LevelFinishedClosed()
{
    ms::ObjectOf(ui->menuNoticeButton)->SetActive(true);
    ui->ShowHintPopup(MethodAction(this, "HintPopupClosed"));
}

// CloseHintPopup invokes this before it hides the popup, so the level panel starts to open while
// the popup is still active.
void GuidedStep::HintPopupClosed()
{
    ui->ShowMenuPanel(3, true);
    ms::ObjectOf(ui->menuNoticeButton)->SetActive(false);
    ui->ShowLevelHint(MethodAction(this, "LevelPicked"));
}

void GuidedStep::LevelPicked()
{
    ms::ShowGuideMessage(ui, literals::menu::NextLevelMessage, MethodAction(this, "NextLevelClosed"));
}

// Ends the sequence on the bare menu. The empty callback shows that nothing follows the final
// message.
void GuidedStep::NextLevelClosed()
{
    ui->ShowMenuPanel(0, true);
    ms::ShowGuideMessage(ui, literals::menu::FinalHintMessage, MenuStep::Empty());
}

namespace
{
// Down to the target a tenth of the way a frame (times the time scale);
// the callback runs once the bar is not above the target.
ManagedIterator HealthGlideBody(DerozEngine::UI::Slider* const slider, const float target,
                                System::Action<>* const callback)
{
    // Only losses glide. A bar below the target jumps up to it, and the callback then runs in the
    // same step.
    if (slider->get_value() < target)
        slider->set_value(target);
    while (true)
    {
        const float value = slider->get_value();
        if (!(target < value))
        {
            if (callback != nullptr)
                callback->Invoke();
            co_return;
        }
        // At time scale 1, a bar at 100 with target 50 goes to 95, then 90.5, in ever smaller
        // steps. Such a curve only approaches its target, so a result within 0.01 snaps onto it
        // and lets the loop end. At time scale 0 the bar waits.
        const float next = DerozEngine::Mathf::Lerp(value, target, 0.1f * DerozEngine::Time::get_timeScale());
        slider->set_value(DerozEngine::Mathf::Abs(next - target) < 0.01f ? target : next);
        co_yield nullptr;
        // The slider may have been destroyed during the yield, for example with its scene. The
        // glide then stops without invoking the callback.
        if (!DerozEngine::Object::op_Implicit(slider))
            co_return;
    }
}
} // namespace

// The slider is checked here, when the routine is requested, and the glide keeps that slider for
// its whole life.
System::Collections::IEnumerator* GameUI::HealthGlideRoutine(const float target, System::Action<>* const callback)
{
    return HealthGlideBody(RequireAlive(healthSlider), target, callback);
}

// MethodAction names its target by string, so renaming a step's method means changing this list
// and the strings that bind it together. The static Empty and s_Empty are left out.
void MenuStep::RegisterMembers()
{
    ManagedClassBuilder members(MenuStep::s_Class);
    DEROZ_FIELDS(members, MenuStep, ui, group, object, action, alpha);
    DEROZ_METHODS(members, MenuStep, MenuShown, MenuHidden, DeactivateObject, ActivateObject, SidePanelSettled,
                  SettleToggle, NoticeBlinkOut, NoticeBlinkIn, NoticeHide, Speak, Nothing);
}

void GuidedStep::RegisterMembers()
{
    ManagedClassBuilder members(GuidedStep::s_Class);
    members.Field(DEROZ_FIELD(GuidedStep, ui));
    DEROZ_METHODS(members, GuidedStep, ShopIntroClosed, ShopPromptTapped, ShopStepOneClosed, ShopStepTwoClosed,
                  ShopStepThreeDue, ShopStepThreeClosed, LevelFinishedClosed, HintPopupClosed, LevelPicked,
                  NextLevelClosed);
}
} // namespace game::framework
