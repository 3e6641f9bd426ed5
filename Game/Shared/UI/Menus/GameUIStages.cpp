/*
 * Stage and level selection is drawn here from the level manager's state, together with the hints
 * laid over those panels. Choosing a level makes it current, then selects its first incomplete
 * stage through ShowStageDetails, which redraws the stage buttons, and last rebuilds the level
 * buttons. selectedStage drives the highlight, while the manager's current stage drives
 * ShowCurrentStage; ShowStageDetails sets both when it selects. Listeners and delayed calls reach
 * their data through a StageRecord made for each of them. pendingLevelHint holds the callback of
 * an open level hint until the hint is hidden or dismissed.
 */
#include <string>

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Game/Shared/UI/Menus/GameUIMenuSupport.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace ms = menu_support;
using DerozEngine::Color;
using DerozEngine::Transform;
using DerozEngine::UI::Button;
using DerozEngine::UI::Image;

namespace
{
namespace names = literals::ui;

constexpr float kLevelTriggerDelay = 0.01f;
constexpr float kLevelHintDelay = 1.0f;

const Color kBaseColour = ms::Rgb255(149.0f, 57.0f, 20.0f);
const Color kBronzeColour = ms::Rgb255(56.0f, 16.0f, 0.0f);
const Color kSilverColour{0.5f, 0.5f, 0.5f, 1.0f};
const Color kGoldColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const Color kOpenColour = ms::Rgb255(217.0f, 83.0f, 30.0f);
const Color kSelectedColour = ms::Rgb255(216.0f, 236.0f, 138.0f);
const Color kUnlockedLevelColour{0.3f, 0.3f, 0.3f, 1.0f};
// Alpha 0 makes the image of a locked level fully transparent.
const Color kLockedLevelColour{1.0f, 1.0f, 1.0f, 0.0f};

StageRecord* NewStageRecord(GameUI* const ui)
{
    StageRecord* const record = ManagedNew<StageRecord>();
    record->ui = ui;
    return record;
}

// The level panel's hint child: the first one for the level named, else the
// second.
Transform* LevelHintChild(GameUI* const ui, const char* const levelName)
{
    // The choice depends on the level current at the time of the call and on the name passed in,
    // so showing and hiding pass different names. See HideLevelHint.
    gameplay::LevelState* const level = NullCheck(ms::Levels()->get_CurrentLevel());
    const bool first = System::String::AreEqual(RequireAlive(level->get_Definition())->get_name(), ms::Text(levelName));
    return ms::Child(RequireAlive(ui->levelPanel)->get_transform(),
                     first ? names::LevelHintFirst : names::LevelHintSecond);
}

Transform* LevelPanelChild(GameUI* const ui, const char* const name)
{
    return ms::Child(RequireAlive(ui->levelPanel)->get_transform(), name);
}
} // namespace

// Redraws each slot from its stage and selectedStage, so a new selection has to be stored before
// the call. Slots are matched to stages by index, and the container needs at least one child per
// stage.
void GameUI::RefreshStageButtons()
{
    System::ArrayOf<StageState*>* const stages = ms::Levels()->GetCurrentStages();
    Transform* const container = RequireAlive(stageButtonContainer);
    for (int32_t index = 0; index < stages->Length(); ++index)
    {
        StageState* const stage = NullCheck((*stages)[index]);
        StageDefinition* const definition = RequireAlive(stage->get_Definition());
        Transform* const slot = RequireAlive(container->GetChild(index));
        Image* const slotImage = ms::On<Image>(slot);
        Transform* const inner = ms::Child(slot, names::StageSlotButton);
        Button* const button = ms::On<Button>(inner);
        const bool selected = stage == selectedStage;
        const bool completed = stage->get_Completions() > 0;

        // The slot colour tells the state: medal colours when completed, open or selected when
        // visible but not completed, and this base colour when neither applies.
        slotImage->set_color(kBaseColour);
        if (completed)
        {
            const int32_t stars = stage->get_Stars();
            // Bronze is the fallback, so a completed stage with 1 star or none gets it.
            slotImage->set_color(stars == 2 ? kSilverColour : (stars == 3 ? kGoldColour : kBronzeColour));
        }
        else if (stage->get_IsVisible())
        {
            slotImage->set_color(selected ? kSelectedColour : kOpenColour);
        }
        // The inner button shows selection alone, so a completed stage that is selected keeps its
        // medal colour around a highlighted button.
        ms::On<Image>(inner)->set_color(selected ? kSelectedColour : kOpenColour);

        Image* const icon = ms::At<Image>(slot, names::StageSlotIcon);
        // A stage with a special object shows the shared marker until it is completed, and its own
        // completed picture after that.
        if (definition->get_SpecialObject() != nullptr)
            icon->set_sprite(completed ? definition->get_CompletedIcon() : specialStageMarker);
        else
            icon->set_sprite(completed ? definition->get_CompletedIcon() : definition->get_Icon());

        // The selected stage stays tappable even if it is not marked visible.
        button->set_interactable(selected || stage->get_IsVisible());
        button->get_onClick()->RemoveAllListeners();
        StageRecord* const record = NewStageRecord(this);
        record->stage = stage;
        button->get_onClick()->AddListener(MethodEventAction(record, "StageButton"));
    }
}

void StageRecord::StageButton()
{
    ui->ShowStageDetails(stage, true);
}

// With select false this just shows the details and leaves the selection and the current stage
// alone. The buttons are redrawn either way.
void GameUI::ShowStageDetails(StageState* const stage, const bool select)
{
    StageDefinition* const definition = RequireAlive(NullCheck(stage)->get_Definition());
    Transform* const details = ms::Child(RequireAlive(stagePanel)->get_transform(), names::StageDetails);
    ms::At<Image>(details, names::DetailIcon)
        ->set_sprite(stage->get_Completions() > 0 ? definition->get_CompletedIcon() : definition->get_Icon());
    ms::At<DerozEngine::UI::Text>(details, names::DetailName)->set_text(definition->get_DisplayName());
    ms::At<DerozEngine::UI::Text>(details, names::DetailDescription)->set_text(definition->get_Description());
    ms::At<DerozEngine::UI::Text>(details, names::DetailEnemyLevel)
        ->set_text(ms::Decimal(definition->get_EnemyLevel()));
    ms::At<DerozEngine::UI::Text>(details, names::DetailDifficulty)
        ->set_text(ms::Decimal(definition->get_Difficulty()));
    Transform* const stars = ms::Child(details, names::DetailStars);
    for (int32_t star = 0; star < 3; ++star)
    {
        Transform* const fill = RequireAlive(RequireAlive(stars->GetChild(star))->GetChild(0));
        // Star indices start at 0, so a stage with 2 stars fills 0 and 1 and leaves 2 empty.
        ms::On<Image>(fill)->set_enabled(stage->get_Stars() > star);
    }
    if (select)
    {
        // Both are set before the calls below: ShowCurrentStage reads the manager's current stage,
        // and RefreshStageButtons reads selectedStage.
        selectedStage = stage;
        ms::Levels()->set_CurrentStage(stage);
        ShowCurrentStage();
    }
    RefreshStageButtons();
}

// Shows the completed picture whether or not the stage has been completed.
void GameUI::ShowCurrentStage()
{
    StageState* const stage = NullCheck(ms::Levels()->get_CurrentStage());
    StageDefinition* const definition = RequireAlive(stage->get_Definition());
    RequireAlive(currentStageIcon)->set_sprite(definition->get_CompletedIcon());
    RequireAlive(currentStageName)->set_text(definition->get_DisplayName());
}

// Does nothing without a current level. Otherwise the level list must hold at least three entries,
// as 1 and 2 are read directly and the loop covers 0 to 2.
void GameUI::BuildLevelButtons()
{
    LevelManager* const levels = ms::Levels();
    gameplay::LevelState* const current = levels->get_CurrentLevel();
    if (current == nullptr)
        return;

    StageRecord* const trigger = NewStageRecord(this);
    trigger->animator = ms::Child(RequireAlive(levelPanel)->get_transform(), names::LevelAnimatorRoot)
                            ->GetComponentInChildren<DerozEngine::Animator>();
    // The trigger name is built from the level's name, so the animator needs a trigger named with
    // the same prefix and name for each level.
    trigger->trigger = System::String::Concat(ms::Text(literals::menu::LevelTriggerPrefix),
                                              RequireAlive(current->get_Definition())->get_name());
    ms::Runner()->DelayedCall(MethodAction(trigger, "FireTrigger"), nullptr, kLevelTriggerDelay);

    System::Collections::Generic::List<gameplay::LevelState*>* const list = NullCheck(levels->get_Levels());
    // The pictures are just switched to white on unlocking; nothing here turns them back.
    if (NullCheck(list->get_Item(1))->get_Unlocked())
        ms::On<Image>(LevelPanelChild(this, names::LevelPicture2))->set_color(ms::kWhite);
    if (NullCheck(list->get_Item(2))->get_Unlocked())
        ms::On<Image>(LevelPanelChild(this, names::LevelPicture3))->set_color(ms::kWhite);

    Transform* const buttons = LevelPanelChild(this, names::LevelButtons);
    for (int32_t index = 0; index < 3; ++index)
    {
        gameplay::LevelState* const level = NullCheck(list->get_Item(index));
        Transform* const holder = RequireAlive(buttons->GetChild(index));
        Button* const button = ms::On<Button>(holder);
        Image* const image = ms::On<Image>(holder);
        button->get_onClick()->RemoveAllListeners();
        // The current level is left without a listener, so tapping it does not select it again.
        if (level == current)
        {
            image->set_color(ms::kWhite);
            continue;
        }
        StageRecord* const record = NewStageRecord(this);
        record->level = level;
        if (level->get_Unlocked())
        {
            image->set_color(kUnlockedLevelColour);
            button->get_onClick()->AddListener(MethodEventAction(record, "LevelButton"));
        }
        else
        {
            image->set_color(kLockedLevelColour);
            // A locked level still answers a tap, with a message in place of a selection.
            button->get_onClick()->AddListener(MethodEventAction(record, "LockedLevel"));
        }
    }
}

void StageRecord::FireTrigger()
{
    // A level map without an animator shows no animation.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(trigger);
}

void StageRecord::LevelButton()
{
    ui->SelectLevel(level);
}

void StageRecord::LockedLevel()
{
    ui->ShowInfoPopup(ms::Text(literals::menu::LevelLockedMessage));
}

void GameUI::SelectLevel(gameplay::LevelState* const level)
{
    LevelManager* const levels = ms::Levels();
    // The level has to change before the hint is hidden, since HideLevelHint finds the right child
    // from the new current level. The first incomplete stage is also asked for after the change.
    levels->SetCurrentLevel(level);
    // A callback still pending is the sign that a hint is open.
    if (pendingLevelHint != nullptr)
        HideLevelHint();
    ShowStageDetails(levels->FirstIncompleteStage(), true);
    BuildLevelButtons();
}

// A null callback leaves pendingLevelHint null, and SelectLevel then takes it that no hint is
// open.
void GameUI::ShowLevelHint(System::Action<>* const callback)
{
    pendingLevelHint = callback;
    LevelHintChild(this, literals::menu::FirstHintLevelName)->get_gameObject()->SetActive(true);
}

void GameUI::HideLevelHint()
{
    // Passes the second level's name because the player has moved on by now. A hint opened on the
    // first level used the first child; after the move to the second level the name matches again
    // and the same child is switched off.
    LevelHintChild(this, literals::menu::SecondHintLevelName)->get_gameObject()->SetActive(false);
    // The field still holds the callback while it runs and is cleared once it returns.
    System::Action<>* const pending = pendingLevelHint;
    if (pending != nullptr)
        pending->Invoke();
    pendingLevelHint = nullptr;
}

// The animated part appears at once, while the callback is stored and the hint object shown by
// StoreLevelHint after the delay. Until then pendingLevelHint keeps its earlier value, so choosing
// a level in that time does not run the new callback.
void GameUI::ScheduleLevelHint(System::Action<>* const callback)
{
    StageRecord* const record = NewStageRecord(this);
    record->action = callback;
    ms::Runner()->DelayedCall(MethodAction(record, "StoreLevelHint"), nullptr, kLevelHintDelay);
    Transform* const hint = LevelPanelChild(this, names::LevelHintAnimator);
    DerozEngine::Animator* const animator = hint->GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
        animator->set_enabled(true);
    hint->get_gameObject()->SetActive(true);
}

void StageRecord::StoreLevelHint()
{
    ui->pendingLevelHint = action;
    LevelPanelChild(ui, names::LevelHintObject)->get_gameObject()->SetActive(true);
}

// Counterpart of ScheduleLevelHint: stops the animator, hides the object that StoreLevelHint
// showed and returns to panel 0 before running the callback, which therefore finds that panel
// already requested.
void GameUI::DismissLevelHint()
{
    DerozEngine::Animator* const animator =
        LevelPanelChild(this, names::LevelHintAnimator)->GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
        animator->set_enabled(false);
    LevelPanelChild(this, names::LevelHintObject)->get_gameObject()->SetActive(false);
    ShowMenuPanel(0, true);
    if (pendingLevelHint != nullptr)
        pendingLevelHint->Invoke();
}

// While the hint is open the panel's main button is disabled. The record keeps that button and the
// hint object so that StageHintClosed can undo both changes.
void GameUI::ShowStagePanelHint()
{
    Transform* const panel = RequireAlive(stagePanel)->get_transform();
    Transform* const hint = ms::Child(panel, names::StageHint);
    hint->get_gameObject()->SetActive(true);
    // The button may sit below the named child, so it is searched for among the children as well.
    Button* const main = RequireAlive(ms::Child(panel, names::StageMainButton)->GetComponentInChildren<Button>());
    main->set_enabled(false);
    StageRecord* const record = NewStageRecord(this);
    record->button = main;
    record->object = hint->get_gameObject();
    ms::On<Button>(ms::Child(hint, names::StageHintClose))
        ->get_onClick()
        ->AddListener(MethodEventAction(record, "StageHintClosed"));
}

void StageRecord::StageHintClosed()
{
    RequireAlive(button)->set_enabled(true);
    RequireAlive(object)->SetActive(false);
}

// These names have to match the strings used to bind the listeners and delayed calls above.
void StageRecord::RegisterMembers()
{
    ManagedClassBuilder members(StageRecord::s_Class);
    DEROZ_FIELDS(members, StageRecord, ui, stage, level, animator, trigger, button, object, action);
    DEROZ_METHODS(members, StageRecord, StageButton, LevelButton, LockedLevel, FireTrigger, StageHintClosed,
                  StoreLevelHint);
}
} // namespace game::framework
