/*
 * Runs the timed scenes of a run's HUD: the ability button, the edge warnings, the enemy banner,
 * the curtain and the ending. A GameUI method prepares the visible objects, stores what is needed
 * later in a new RunHudStep and hands that step's methods to the TweenRunner as callbacks. The
 * steps then carry the sequence on, some by starting a further fade or delay, others by cleaning
 * up. State passes between the callbacks through the step's fields, so these must be filled before
 * the first callback can run. Ending a run from the pause panel goes straight to the scene
 * controller and then resumes the game.
 */
#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/RunFlow/RunFlowSteps.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game::framework
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
// With these values the curtain into the intro closes at 2.5 s, 0.5 s after the music has faded
// out at 2.0 s. The lift starts at 2.5 + 2.0 = 4.5 s and ends at 4.5 + 2.5 = 7.0 s.
constexpr float kCurtainWithMusicIn = 2.5f;
constexpr float kMusicFadeOut = 2.0f;
constexpr float kIntroLiftDelay = 2.0f;
constexpr float kIntroLift = 2.5f;
constexpr float kLevelEndCurtain = 3.0f;
constexpr int32_t kIntroTrack = 1;
constexpr int32_t kEdgeWarningBlinks = 4;
constexpr float kEdgeWarningBlink = 0.1f;
constexpr float kEdgeWarningLife = 2.0f;
constexpr float kEnemyIntroLinesDelay = 0.25f;
constexpr float kEnemyIntroLength = 2.5f;

System::String* HudText(const char* text)
{
    return System::String::NewUtf8(text);
}

TweenRunner* HudRunner()
{
    return RequireAlive(TweenRunner::Instance);
}

// A missing child fails here, at the lookup, so callers can chain on the result without testing
// it.
DerozEngine::Transform* HudChildOf(DerozEngine::Transform* const parent, const char* const name)
{
    return NullCheck(NullCheck(parent)->Find(HudText(name)));
}

// Every sequence gets a step of its own, so two warnings on screen together keep separate groups
// and targets. Only ui is set here; the caller fills the fields that its callbacks read.
RunHudStep* NewHudStep(GameUI* const ui)
{
    RunHudStep* const step = ManagedNew<RunHudStep>();
    step->ui = ui;
    return step;
}

// The first track, the play view hidden and the intro screen shown while
// the step's group fades out (2.5 s, unscaled); then the step's method.
void LiftOntoIntroScreen(RunHudStep* const step, const char* const then)
{
    // The music and the screens are switched before the fade starts, while the curtain still
    // covers the view; fading first would let the change show through. The step's group must
    // already hold the curtain.
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kIntroTrack);
    HudChildOf(step->ui->get_transform(), literals::ui::PlayView)->get_gameObject()->SetActive(false);
    RequireAlive(step->ui->introScreen)->get_gameObject()->SetActive(true);
    HudRunner()->FadeCanvasGroup(step->group, false, MethodAction(step, then), kIntroLift, 0.0f);
}

// The dictionary takes its key as an object, so the kind is boxed from its address. A null result
// means that the entry exists but holds no item; an absent entry fails instead.
InventoryItem* EquippedOfKind(GameStateManager* const state, int32_t kind)
{
    return NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
}
} // namespace

void GameUI::PlayHudAnimation()
{
    // A UI without an animator shows its HUD as it is.
    DerozEngine::Animator* const animator = GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(literals::HudShowTrigger));
}

void GameUI::PrepareAbilityButton()
{
    // Puts the button back to a known state, hidden and at its home position, whatever the
    // previous run left behind. The hint root switched on here is decided again at the end of the
    // method.
    NullCheck(itemHintRoot)->get_gameObject()->SetActive(true);
    NullCheck(hudExtraRoot)->get_gameObject()->SetActive(false);
    DerozEngine::GameObject* const button = NullCheck(itemButton)->get_gameObject();
    NullCheck(DerozEngine::SoftCast<DerozEngine::RectTransform>(itemButton->get_transform()))
        ->set_anchoredPosition(itemButtonHome);
    button->SetActive(false);

    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    GameStateManager* const state = RequireAlive(ManagerBehaviour::Instance->get_GameState());
    InventoryItem* const kind1 = EquippedOfKind(state, 1);
    if (kind1 != nullptr)
    {
        button->SetActive(true);
        ItemAbilityButton* const ability = NullCheck(itemButtonImage)->GetComponent<ItemAbilityButton>();
        // The ability receives its item before the cooldown starts.
        NullCheck(ability)->SetItem(kind1);
        ability->StartShortCooldown();
    }
    // The kind-2 item has no button of its own; a missing entry still fails.
    EquippedOfKind(state, 2);
    // With a kind-1 item both the button and this group end up shown; with a null entry both stay
    // hidden.
    itemHintRoot->get_gameObject()->SetActive(kind1 != nullptr);
}

void GameUI::ShowEdgeWarning(const int32_t kind, float, const Vector3 position)
{
    const Vector2 extents = RequireAlive(GameSceneController::Instance)->get_ViewExtents();
    // The marker sits 0.5 world units inside the right edge. For instance, with extents.x of 5 and
    // an orthographic camera centred on x 0 that sees 5 units to each side, x is 4.5 and the
    // viewport x is (4.5 + 5) / 10 = 0.95.
    const Vector3 anchor = RequireAlive(DerozEngine::Camera::get_main())
                               ->WorldToViewportPoint(Vector3(extents.x - 0.5f, position.y, 0.0f));

    DerozEngine::GameObject* const marker = DerozEngine::GameObject::New(HudText(literals::EdgeWarningName));
    DerozEngine::RectTransform* const rect = NullCheck(marker->AddComponent<DerozEngine::RectTransform>());
    DerozEngine::UI::Image* const image = NullCheck(marker->AddComponent<DerozEngine::UI::Image>());
    image->set_preserveAspect(true);
    DerozEngine::CanvasGroup* const group = NullCheck(marker->AddComponent<DerozEngine::CanvasGroup>());
    // The marker is only a picture: it must not take touches meant for what lies beneath it.
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    rect->SetParent(HudChildOf(get_transform(), literals::EdgeWarningParentName), false);
    rect->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    const Vector2 point(anchor.x, anchor.y);
    // Viewport coordinates run from 0 to 1 across the view, as anchors do across the parent, so
    // the point serves as both anchors unchanged. Equal anchors and a zero offset pin the marker
    // to that spot at any resolution.
    rect->set_anchorMin(point);
    rect->set_anchorMax(point);
    rect->set_anchoredPosition(Vector2(0.0f, 0.0f));

    // A kind outside the sprite table leaves the image without a sprite; the marker still blinks
    // and is removed as usual.
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(literals::EdgeWarningSprites)))
    {
        DerozEngine::Object* const loaded = DerozEngine::Resources::Load(HudText(literals::EdgeWarningSprites[kind]));
        DerozEngine::Sprite* const sprite = DerozEngine::SoftCast<DerozEngine::Sprite>(loaded);
        // The cast gives null both for an asset that was not found and for one of another type.
        // Only the second is an error; the first passes a null sprite on.
        if (loaded != nullptr && sprite == nullptr)
            ThrowInvalidCastException();
        image->set_sprite(sprite);
    }

    RunHudStep* const step = NewHudStep(this);
    step->group = group;
    step->target = marker;
    TweenRunner* const runner = HudRunner();
    // The blink's end and the 2 s lifetime are separate timers, so the hiding step and the
    // destroying step each test their object before touching it.
    runner->BlinkCanvasGroup(group, kEdgeWarningBlinks, MethodAction(step, "HideMarker"), kEdgeWarningBlink,
                             kEdgeWarningBlink);
    runner->DelayedCall(MethodAction(step, "DestroyMarker"), nullptr, kEdgeWarningLife);
}

void RunHudStep::HideMarker()
{
    if (DerozEngine::Object::op_Implicit(group))
        group->set_alpha(0.0f);
}

void RunHudStep::DestroyMarker()
{
    if (DerozEngine::Object::op_Implicit(target))
        DerozEngine::Object::Destroy(target);
}

void GameUI::ShowEnemyIntro(gameplay::EnemyDefinition* const enemy, const int32_t mode)
{
    // The banner is the animator's object; nothing is asked of the animator
    // itself, so a banner without one (the engine has none) still shows.
    DerozEngine::Transform* const banner = HudChildOf(get_transform(), literals::EnemyIntroAnimatorName);
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    // Any mode other than 0 passes true: 0 gives false, 1 and 2 both give true.
    RequireAlive(ManagerBehaviour::Instance->get_PlayerMovement())->GlideToStart(mode != 0);
    NullCheck(enemyIntroGroup)->get_gameObject()->SetActive(true);
    RunHudStep* const step = NewHudStep(this);
    step->lineText =
        NullCheck(HudChildOf(banner, literals::EnemyIntroLineTextName)->GetComponent<DerozEngine::UI::Text>());
    step->nameText =
        NullCheck(HudChildOf(banner, literals::EnemyIntroNameTextName)->GetComponent<DerozEngine::UI::Text>());
    // Both texts are emptied before the banner is shown, so the previous enemy's name cannot
    // appear during the 0.25 s before the new lines are set.
    step->lineText->set_text(System::String::Empty());
    step->nameText->set_text(System::String::Empty());
    step->target = banner->get_gameObject();
    step->enemy = enemy;
    enemyIntroGroup->set_alpha(1.0f);
    step->target->SetActive(true);
    TweenRunner* const runner = HudRunner();
    // Both delays count from this moment, not from one another, so the lines stay readable for 2.5
    // - 0.25 = 2.25 s.
    runner->DelayedCall(MethodAction(step, "ShowIntroLines"), nullptr, kEnemyIntroLinesDelay);
    runner->DelayedCall(MethodAction(step, "EndIntro"), nullptr, kEnemyIntroLength);
}

void RunHudStep::ShowIntroLines()
{
    lineText->set_text(HudText(literals::EnemyIntroLine));
    // Without a living enemy the intro line still shows and the name stays empty.
    if (DerozEngine::Object::op_Implicit(enemy))
        nameText->set_text(System::String::Concat(enemy->get_DisplayName(), HudText(literals::EnemyIntroSuffix)));
}

void RunHudStep::EndIntro()
{
    lineText->set_text(System::String::Empty());
    nameText->set_text(System::String::Empty());
    RequireAlive(target)->SetActive(false);
    // The boss bar takes the main bar's place only once the banner is gone.
    ui->ShowSecondBar(true);
}

DerozEngine::CanvasGroup* GameUI::ShowCurtain()
{
    DerozEngine::CanvasGroup* const curtain =
        NullCheck(HudChildOf(get_transform(), literals::ui::Curtain)->GetComponent<DerozEngine::CanvasGroup>());
    curtain->get_gameObject()->SetActive(true);
    // Starting from alpha 0 makes the next fade begin fully clear, even if an earlier one left the
    // curtain partly opaque.
    curtain->set_alpha(0.0f);
    return curtain;
}

void GameUI::FadeInCurtainWithMusic()
{
    RunHudStep* const step = NewHudStep(this);
    step->group = ShowCurtain();
    RequireAlive(MusicPlayer::Instance)->FadeVolume(nullptr, kMusicFadeOut, 0.0f);
    // The chain from here is WaitBeforeIntroLift, LiftIntroCurtain, then DeactivateCurtain, with
    // the same step carrying the curtain's group through it.
    HudRunner()->FadeCanvasGroup(step->group, false, MethodAction(step, "WaitBeforeIntroLift"), kCurtainWithMusicIn,
                                 1.0f);
}

void RunHudStep::WaitBeforeIntroLift()
{
    HudRunner()->DelayedCall(MethodAction(this, "LiftIntroCurtain"), nullptr, kIntroLiftDelay);
}

void RunHudStep::LiftIntroCurtain()
{
    LiftOntoIntroScreen(this, "DeactivateCurtain");
}

void GameUI::FadeInCurtain()
{
    RunHudStep* const step = NewHudStep(this);
    step->group = ShowCurtain();
    HudRunner()->FadeCanvasGroup(step->group, false, MethodAction(step, "EndLevelAndLift"), kLevelEndCurtain, 1.0f);
}

void RunHudStep::EndLevelAndLift()
{
    // The level ends while the curtain is opaque, so its changes stay out of sight; only then does
    // the 3 s lift begin, which brings the whole passage to 3 + 3 = 6 s.
    RequireAlive(GameSceneController::Instance)->EndLevelUnderCurtain();
    HudRunner()->FadeCanvasGroup(group, false, MethodAction(this, "DeactivateCurtain"), kLevelEndCurtain, 0.0f);
}

void RunHudStep::DeactivateCurtain()
{
    // An invisible curtain is still an active object, so it is switched off once the lift is over;
    // ShowCurtain activates it again.
    RequireAlive(group)->get_gameObject()->SetActive(false);
}

void RunHudStep::EndingSequence()
{
    // Raises no curtain itself: ui and group must be set beforehand. EndingDone follows after 2.0
    // + 2.5 = 4.5 s.
    HudRunner()->DelayedCall(MethodAction(this, "EndingLift"), nullptr, kIntroLiftDelay);
}

void RunHudStep::EndingLift()
{
    LiftOntoIntroScreen(this, "EndingDone");
}

void RunHudStep::EndingDone()
{
    // The same lift as for the intro, but it finishes by switching off the manager's object and
    // the menu root as well, leaving the intro screen in place.
    DeactivateCurtain();
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->get_gameObject()->SetActive(false);
    RequireAlive(ui->menuRoot)->get_gameObject()->SetActive(false);
}

void RunHudStep::FillPickupTexts()
{
    NullCheck(lineText)->set_text(HudText(literals::PickupTitleText));
    System::String* name = nullptr;
    // The name comes from the item data or the enemy definition. Any other object, or one whose
    // display name is empty, falls back to its object name; a null item passes both casts and
    // fails at that fallback.
    if (ItemData* const data = DerozEngine::SoftCast<ItemData>(item))
        name = data->get_DisplayName();
    else if (gameplay::EnemyDefinition* const definition = DerozEngine::SoftCast<gameplay::EnemyDefinition>(item))
        name = definition->get_DisplayName();
    if (System::String::IsNullOrEmpty(name))
        name = NullCheck(item)->get_name();
    NullCheck(nameText)->set_text(System::String::Concat(name, HudText(literals::PickupSuffixText)));
}

void RunHudStep::CloseWithEvents()
{
    // Both events must be set, and their listeners run while the target is still active and before
    // the shop panel opens.
    NullCheck(firstEvent)->Invoke();
    NullCheck(secondEvent)->Invoke();
    RequireAlive(target)->SetActive(false);
    ui->ShowMenuPanel(1, true);
}

void RunHudStep::FadeEnd()
{
    RequireAlive(group)->set_alpha(0.0f);
    // The target is optional here, while the group is required.
    if (DerozEngine::Object::op_Implicit(target))
        DerozEngine::Object::Destroy(target);
}

void GameUI::QuitRunFromPause()
{
    // The run is ended before time starts again, so no further play slips in between the tap and
    // the result. Were the controller gone, the call would fail and the game would stay paused.
    RequireAlive(GameSceneController::Instance)->FinishRun(false);
    Resume();
}

void GameUI::FinishRunFromPause()
{
    RequireAlive(GameSceneController::Instance)->FinishRun(true);
    Resume();
}

void RunHudStep::RegisterMembers()
{
    ManagedClassBuilder members(RunHudStep::s_Class);
    DEROZ_FIELDS(members, RunHudStep, ui, group, target, lineText, nameText, enemy, item, firstEvent, secondEvent);
    // Callbacks are named by strings in the calls to MethodAction, which the compiler does not
    // check against this list; renaming a step means changing both.
    DEROZ_METHODS(members, RunHudStep, WaitBeforeIntroLift, LiftIntroCurtain, EndLevelAndLift, DeactivateCurtain,
                  HideMarker, DestroyMarker, ShowIntroLines, EndIntro, EndingSequence, EndingLift, EndingDone,
                  FillPickupTexts, CloseWithEvents, FadeEnd);
}
} // namespace game::framework
