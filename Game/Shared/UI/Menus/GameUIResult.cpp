/*
 * SetupResultPanel fills the result panel for the run just ended, pays the reward into the coin
 * balance, saves, and suggests items to buy. One ResultRecord per call carries what the later
 * callbacks need: the star fades run through it as a chain, and the continue button ends in its
 * Continue. Each tappable suggestion has a SuggestionRecord that points back to the same
 * ResultRecord, so OpenShop knows whether the run was won. Both ways out can move the current
 * stage to the first incomplete one, Continue in any case and OpenShop after a win. The row and
 * suggestion lists keep child 0 as a template that is copied for each entry and then hidden.
 */
#include <string>

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Game/Shared/UI/Menus/GameUIMenuSupport.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace ms = menu_support;
using DerozEngine::CanvasGroup;
using DerozEngine::Transform;
using DerozEngine::UI::Button;
using DerozEngine::UI::Image;

namespace
{
namespace names = literals::ui;

// The stars fade in one after another, so three of them take about 1.5, as long as kButtonHold.
constexpr float kStarFade = 0.5f;
constexpr float kButtonHold = 1.5f;
constexpr float kCountTime = 1.4f;
constexpr int32_t kMostRows = 4;
constexpr int32_t kMostSuggestions = 3;
constexpr int32_t kSpecialReplayBonus = 300;
// Continue acts on progress 50 and, after a win, stores 75.
constexpr int32_t kTutorialAfterFirstRun = 50;
constexpr int32_t kTutorialAfterFirstWin = 75;

// The control is not interactable now and is again after the hold.
void HoldInteraction(DerozEngine::UI::Selectable* const control)
{
    // An InteractableStep carries the control to the delayed call. The control has to be alive
    // both now and when the delay ends, since Run checks it again.
    RequireAlive(control)->set_interactable(false);
    InteractableStep* const step = ManagedNew<InteractableStep>();
    step->target = control;
    ms::Runner()->DelayedCall(MethodAction(step, "Run"), nullptr, kButtonHold);
}

// Every child but the template (child 0) destroyed.
void ClearButTemplate(Transform* const container)
{
    // Counting upwards relies on Destroy leaving the child in place until later. If the children
    // moved up at once, every second one would be skipped.
    for (int32_t index = 1; index < container->get_childCount(); ++index)
        DerozEngine::Object::Destroy(container->GetChild(index)->get_gameObject());
}

// The copy becomes the container's last child and takes over the template's active flag. The
// template is hidden once the panel is filled, so callers have to switch each copy on themselves.
Transform* CopyTemplate(Transform* const container)
{
    DerozEngine::GameObject* const copy =
        DerozEngine::Object::Instantiate(RequireAlive(container->GetChild(0))->get_gameObject());
    Transform* const transform = RequireAlive(copy)->get_transform();
    transform->SetParent(container, false);
    transform->set_localScale(DerozEngine::Vector3(1.0f, 1.0f, 0.0f));
    return transform;
}

// The first incomplete stage made current, its picture beside the bar.
StageState* AdvanceToFirstIncomplete(GameUI* const ui)
{
    // The stage is returned so that Continue can compare it with the one just played.
    LevelManager* const levels = ms::Levels();
    StageState* const next = levels->FirstIncompleteStage();
    levels->set_CurrentStage(next);
    ui->SetHudStageIcon(RequireAlive(NullCheck(next)->get_Definition())->get_CompletedIcon());
    return next;
}

// The bounds themselves fall to the lower step: 75 gives 2 stars, 75.5 gives 3, 50 gives 1 and 0
// gives none.
int32_t StarsFor(const float health)
{
    return health > 75.0f ? 3 : (health > 50.0f ? 2 : (health > 0.0f ? 1 : 0));
}
} // namespace

// The order of the steps matters: awards are emptied on a loss before they are summed, and coins
// are paid before the shop is asked what is affordable. Best stars, coins and saved progress are
// changed here, so it should run once per finished run; a second call after a win would pay the
// reward again.
void GameUI::SetupResultPanel(const bool won)
{
    UpdateHealth(100.0f);
    if (won)
        RequireAlive(GuideCharacter::Instance)->SetGuide(nullptr);
    // Held here and in the record, because the callbacks later change the current stage.
    StageState* const played = NullCheck(ms::Levels()->get_CurrentStage());
    StageDefinition* const definition = RequireAlive(played->get_Definition());
    Transform* const panel = RequireAlive(resultPanel)->get_transform();

    ms::TextAt(panel, names::ResultTitle)
        ->set_text(
            System::String::Concat(ms::Text(literals::menu::ResultTitlePrefix),
                                   ms::Text(won ? literals::menu::ResultWonText : literals::menu::ResultLostText)));

    GameStateManager* const state = ms::GameState();
    // A loss counts as health 0 whatever the state holds, and so earns no stars.
    const float health = won ? NullCheck(state->Health)->get_Value() : 0.0f;
    const int32_t stars = won ? StarsFor(health) : 0;
    Transform* const starHolder = ms::Child(panel, names::ResultStars);
    CanvasGroup* starGroups[3];
    for (int32_t star = 0; star < 3; ++star)
    {
        // All three start transparent, so stars shown for an earlier run do not linger on the
        // reused panel.
        starGroups[star] = ms::At<CanvasGroup>(starHolder, names::ResultStarNames[star]);
        starGroups[star]->set_alpha(0.0f);
    }
    ResultRecord* const record = ManagedNew<ResultRecord>();
    record->stars = stars;
    record->star2 = starGroups[1];
    record->star3 = starGroups[2];
    record->won = won;
    record->played = played;
    record->ui = this;
    if (won)
    {
        // The stage keeps its best result: finishing with 1 star after an earlier 3 leaves 3.
        played->set_Stars(DerozEngine::Mathf::Max(played->get_Stars(), stars));
        // Starts the chain: this fade calls StarTwo when done, which in turn leads to StarThree.
        // Each link checks the star count, so with 2 stars the chain ends after the second fade.
        if (stars > 0)
            ms::Runner()->FadeCanvasGroup(starGroups[0], true, MethodAction(record, "StarTwo"), kStarFade, 1.0f);
    }

    Transform* const wonGroup = ms::Child(panel, names::ResultWon);
    Transform* const lostGroup = ms::Child(panel, names::ResultLost);
    wonGroup->get_gameObject()->SetActive(won);
    lostGroup->get_gameObject()->SetActive(!won);
    if (won)
    {
        ms::TextAt(wonGroup, names::ResultStageName)
            ->set_text(
                System::String::Concat(definition->get_DisplayName(), ms::Text(literals::menu::StageCompleteSuffix)));
        ms::At<Image>(wonGroup, names::ResultWonPicture)->set_sprite(definition->get_CompletedIcon());
    }
    else
    {
        ms::At<Image>(lostGroup, names::ResultLostPicture)->set_sprite(definition->get_CompletedIcon());
        HoldInteraction(ms::On<Button>(lostGroup));
    }

    System::Collections::Generic::List<gameplay::DisplayEntry*>* const awards = NullCheck(played->get_EarnedAwards());
    Transform* const rewards = ms::Child(panel, names::ResultRewards);
    Transform* const rows = ms::Child(rewards, names::RewardRows);
    // Rows and header show together, and the no-rewards text shows exactly when they do not.
    const bool showRows = won && awards->get_Count() > 0;
    rows->get_gameObject()->SetActive(showRows);
    ms::Child(rewards, names::NoRewards)->get_gameObject()->SetActive(!won || awards->get_Count() == 0);
    ms::Child(rewards, names::RewardHeader)->get_gameObject()->SetActive(showRows);
    ClearButTemplate(rows);
    // With the list emptied after a loss, the code below needs no case of its own: the label is
    // hidden, no rows are copied and the reward sum is 0.
    if (!won)
        awards->Clear();
    Transform* const labelHolder = ms::Child(panel, names::RewardLabel);
    RequireAlive(labelHolder->GetComponentInChildren<DerozEngine::UI::Text>())
        ->set_text(ms::Text(awards->get_Count() < 2 ? literals::menu::RewardSingularLabel
                                                    : literals::menu::RewardPluralLabel));
    labelHolder->get_gameObject()->SetActive(awards->get_Count() > 0);
    // At most four awards get a row, but the sum further down covers them all. Six awards show
    // four rows and pay six amounts.
    for (int32_t index = 0; index < awards->get_Count() && index < kMostRows; ++index)
    {
        gameplay::DisplayEntry* const award = RequireAlive(awards->get_Item(index));
        Transform* const row = CopyTemplate(rows);
        ms::At<Image>(row, names::RowIcon)->set_sprite(award->get_Icon());
        ms::TextAt(row, names::RowText)->set_text(award->get_Label());
        row->get_gameObject()->SetActive(true);
    }
    // The template is itself a row and would otherwise show beside its copies.
    RequireAlive(rows->GetChild(0))->get_gameObject()->SetActive(false);

    const int32_t collected = state->get_CoinsCollected();
    int32_t rewardSum = 0;
    for (int32_t index = 0; index < awards->get_Count(); ++index)
        rewardSum += RequireAlive(awards->get_Item(index))->get_Amount();
    int32_t bonus = 0;
    if (stars > 0)
    {
        // From the second completion on, a stage with a special object pays a flat 300. Otherwise
        // the stage's own setting is raised by 0, 50 or 100 for 1, 2 or 3 stars: a setting of 200
        // with 3 stars gives 300.
        if (played->get_Completions() >= 2 && definition->get_SpecialObject() != nullptr)
            bonus = kSpecialReplayBonus;
        else
            bonus = definition->get_IntSetting() + DerozEngine::Mathf::Clamp(50 * stars - 50, 0, 400);
    }
    // With 40 collected, awards worth 100 and a bonus of 50, a win totals 190. A loss totals the
    // 40 collected.
    const int32_t total = won ? collected + rewardSum + bonus : collected;
    ms::TextAt(panel, names::RewardAmount)->set_text(ms::Decimal(rewardSum));
    ms::TextAt(panel, names::CollectedAmount)->set_text(ms::Decimal(collected));
    ms::TextAt(panel, names::BonusAmount)->set_text(ms::Decimal(bonus));
    DerozEngine::UI::Text* const totalText = ms::TextAt(panel, names::ResultTotal);
    totalText->set_text(ms::Text(literals::menu::CountStartText));
    ms::Runner()->CountText(totalText, 0, total, TweenRunner::EaseOutCurve(), nullptr, kCountTime);

    // The total shown includes the collected coins, but they are taken off again here, so this
    // line credits just awards and bonus. A balance of 500 with a total of 190, 40 of it
    // collected, becomes 650; a loss leaves the balance unchanged.
    state->SetCoins(state->get_Coins() + total - collected);
    state->SaveProgress();

    Transform* const suggestions = ms::Child(panel, names::Suggestions);
    Transform* const items = ms::Child(suggestions, names::SuggestionItems);
    ClearButTemplate(items);
    // Asked for after SetCoins, so the reward of this run is already in the balance.
    ItemShop::ItemList* const unowned = NullCheck(RequireAlive(ItemShop::Instance)->GetAffordableItems());
    DerozEngine::UI::Text* const title = ms::TextAt(suggestions, names::SuggestionTitleText);
    if (unowned->get_Count() > 0 && ms::TutorialProgress() == literals::TutorialFinishedProgress)
    {
        suggestions->get_gameObject()->SetActive(true);
        title->set_text(ms::Text(literals::menu::SuggestionTitle));
        LevelManager* const levels = ms::Levels();
        // In this case the suggestions are shown but get no listener, so tapping them does
        // nothing. The player leaves through Continue, which shows the level-finished message
        // under much the same conditions; OpenShop would skip it.
        const bool firstClear =
            won && levels->FirstIncompleteStage() == played &&
            System::String::AreEqual(RequireAlive(NullCheck(levels->get_CurrentLevel())->get_Definition())->get_name(),
                                     ms::Text(literals::menu::FirstHintLevelName)) &&
            played->get_Completions() == 1;
        for (int32_t index = 0; index < unowned->get_Count() && index < kMostSuggestions; ++index)
        {
            InventoryItem* const item = NullCheck(unowned->get_Item(index));
            Transform* const suggestion = CopyTemplate(items);
            ms::At<Image>(suggestion, names::SuggestionIcon)
                ->set_sprite(RequireAlive(item->get_Data())->get_AssetRef2());
            suggestion->get_gameObject()->SetActive(true);
            Button* const button = ms::On<Button>(suggestion);
            button->get_onClick()->RemoveAllListeners();
            if (firstClear)
                continue;
            // Each tile gets its own record, since the item differs from tile to tile while the
            // result is shared.
            SuggestionRecord* const open = ManagedNew<SuggestionRecord>();
            open->item = item;
            open->result = record;
            button->get_onClick()->AddListener(MethodEventAction(open, "OpenShop"));
        }
    }
    else
    {
        suggestions->get_gameObject()->SetActive(false);
        title->set_text(ms::Text(literals::menu::NoSuggestionTitle));
    }

    Button* const next = ms::At<Button>(panel, names::ResultContinue);
    record->continueButton = next;
    // The button outlives the run. Without this, the Continue of each earlier record would run
    // too.
    next->get_onClick()->RemoveAllListeners();
    HoldInteraction(next);
    next->get_onClick()->AddListener(MethodEventAction(record, "Continue"));
    RequireAlive(items->GetChild(0))->get_gameObject()->SetActive(false);
}

// Called when the first star has faded in. The count is tested here, so the first fade can name
// this callback whatever the result.
void ResultRecord::StarTwo()
{
    if (stars >= 2)
        ms::Runner()->FadeCanvasGroup(RequireAlive(star2), true, MethodAction(this, "StarThree"), kStarFade, 1.0f);
}

void ResultRecord::StarThree()
{
    if (stars >= 3)
        ms::Runner()->FadeCanvasGroup(RequireAlive(star3), true, nullptr, kStarFade, 1.0f);
}

// Ends the hold begun by HoldInteraction.
void InteractableStep::Run()
{
    RequireAlive(target)->set_interactable(true);
}

// The item is selected before the panel opens, so that a shop grid built from then on marks this
// item and not the first one. After a loss the current stage is left alone, which keeps the lost
// stage ready for another try.
void SuggestionRecord::OpenShop()
{
    GameUI* const ui = result->ui;
    ui->selectedShopItem = item;
    ui->ShowMenuPanel(1, true);
    if (!result->won)
        return;
    AdvanceToFirstIncomplete(ui);
    ui->ShowCurrentStage();
}

// Leaves the result panel. The stage is advanced before ShowCurrentStage, which reads the current
// stage from the level manager.
void ResultRecord::Continue()
{
    ui->GuideSpeak();
    StageState* const next = AdvanceToFirstIncomplete(ui);
    ui->ReturnToPanel(0);
    ui->ShowCurrentStage();
    // The stage just won is still the first incomplete one and this was its first completion.
    if (won && next == played && played->get_Completions() == 1)
        ms::ShowGuideMessage(ui, literals::menu::LevelFinishedMessage, MethodAction(this, "LevelFinishedClosed"));
    if (ms::TutorialProgress() != kTutorialAfterFirstRun)
        return;
    if (won)
    {
        // Progress is stored before the message opens, not when it is closed. Only the win branch
        // writes it; a loss leaves the value as it is.
        DerozEngine::PlayerPrefs::SetInt(ms::Text(literals::PrefTutorialProgress), kTutorialAfterFirstWin);
        ms::ShowGuideMessage(ui, literals::menu::TutorialWinMessage, MethodAction(this, "TutorialWinClosed"));
    }
    else
    {
        ms::ObjectOf(ui->menuNoticeButton)->SetActive(true);
        ms::ShowGuideMessage(ui, literals::menu::TutorialLossMessage, MethodAction(this, "TutorialLossClosed"));
    }
}

// Hands over to a GuidedStep, which needs no more than the UI.
void ResultRecord::LevelFinishedClosed()
{
    GuidedStep* const step = ManagedNew<GuidedStep>();
    step->ui = ui;
    step->LevelFinishedClosed();
}

void ResultRecord::TutorialWinClosed()
{
    ui->StartShopIntroduction();
}

// Passes on whatever prompt the UI has pending at the time the message is closed, not when it was
// opened.
void ResultRecord::TutorialLossClosed()
{
    ui->ShowPlayPrompt(ui->pendingPlayPrompt);
}

// The callbacks above bind these methods by name as strings, so a renamed method has to be changed
// at its binding too.
void ResultRecord::RegisterMembers()
{
    ManagedClassBuilder members(ResultRecord::s_Class);
    DEROZ_FIELDS(members, ResultRecord, stars, star2, star3, won, continueButton, played, ui);
    DEROZ_METHODS(members, ResultRecord, StarTwo, StarThree, Continue, LevelFinishedClosed, TutorialWinClosed,
                  TutorialLossClosed);
}

void SuggestionRecord::RegisterMembers()
{
    ManagedClassBuilder members(SuggestionRecord::s_Class);
    DEROZ_FIELDS(members, SuggestionRecord, item, result);
    members.Method<&SuggestionRecord::OpenShop>("OpenShop");
}

void InteractableStep::RegisterMembers()
{
    ManagedClassBuilder(InteractableStep::s_Class)
        .Field(DEROZ_FIELD(InteractableStep, target))
        .Method<&InteractableStep::Run>("Run");
}
} // namespace game::framework
