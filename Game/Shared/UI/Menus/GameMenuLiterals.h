#pragma once

// The menu overlay's texts and the names of its children, found by name when
// they are used; the scene (the data builder) and the tests use the same.
namespace game::literals
{
namespace menu
{
// Panels and the guide.
inline constexpr const char* InvalidPanelMessage = "Unknown menu panel ";
inline constexpr const char* MissingIntroMessage = "Stage without an introduction text: ";
inline constexpr const char* MessageTitle = "Guide";
inline constexpr const char* BubbleShowTrigger = "ShowBubble";
inline constexpr const char* BubbleHideTrigger = "HideBubble";

// Stages and levels.
inline constexpr const char* LevelTriggerPrefix = "Show";
inline constexpr const char* LevelLockedMessage = "Level locked";
inline constexpr const char* FirstHintLevelName = "Level1";
inline constexpr const char* SecondHintLevelName = "Level2";

// The shop.
inline constexpr const char* OwnedLabel = "Owned";
inline constexpr const char* PricePrefix = "";
inline constexpr const char* EquipLabel = "Equip";
inline constexpr const char* EquippedLabel = "Equipped";
inline constexpr const char* BuyLabel = "Buy";
inline constexpr const char* UpgradeOwnedLabel = "Bought";
inline constexpr const char* PurchasedSuffix = " purchased";

// The result panel.
inline constexpr const char* ResultTitlePrefix = "Stage ";
inline constexpr const char* ResultWonText = "cleared";
inline constexpr const char* ResultLostText = "failed";
inline constexpr const char* StageCompleteSuffix = " complete";
inline constexpr const char* RewardSingularLabel = "Reward";
inline constexpr const char* RewardPluralLabel = "Rewards";
// The no-rewards element's text, heading the amounts in the rewards label's
// place when there are none (a lost run, or a won one without awards).
inline constexpr const char* NoRewardsLabel = "No rewards";
inline constexpr const char* CountStartText = "0";
inline constexpr const char* SuggestionTitle = "Try these";
inline constexpr const char* NoSuggestionTitle = "";
inline constexpr const char* LevelFinishedMessage = "You cleared every stage of this level!";
inline constexpr const char* TutorialWinMessage = "Well done! Your coins buy new gear in the shop.";
inline constexpr const char* TutorialLossMessage = "Not this time. Try the stage again.";

// The guided steps.
inline constexpr const char* ShopIntroMessage = "Let me show you the shop.";
inline constexpr const char* ShopStepMessage1 = "Pick an item to see what it does.";
inline constexpr const char* ShopStepMessage2 = "Buy it here, then equip it.";
inline constexpr const char* ShopStepMessage3 = "Now pick a stage and play.";
inline constexpr const char* NextLevelMessage = "A new level waits for you.";
inline constexpr const char* FinalHintMessage = "Come back to the shop whenever you have coins.";
} // namespace menu

namespace ui
{
// Under MenuRoot: the guide's bubble (an Animator) with its text, the side
// panel and its arrow.
inline constexpr const char* GuideBubble = "GuideBubble";
inline constexpr const char* GuideBubbleText = "GuideBubbleText";
inline constexpr const char* SidePanelName = "SidePanel";
inline constexpr const char* SidePanelArrowName = "SidePanelArrow";

// Under StagePanel. A stage slot (child i of StageButtons) is an Image with
// its button and its icon; the details show one stage.
inline constexpr const char* StageSlotButton = "SlotButton";
inline constexpr const char* StageSlotIcon = "SlotIcon";
inline constexpr const char* StageDetails = "StageDetails";
inline constexpr const char* DetailIcon = "DetailIcon";
inline constexpr const char* DetailName = "DetailName";
inline constexpr const char* DetailDescription = "DetailDescription";
inline constexpr const char* DetailEnemyLevel = "DetailEnemyLevel";
inline constexpr const char* DetailDifficulty = "DetailDifficulty";
inline constexpr const char* DetailStars = "DetailStars"; // three children, each with an Image as child 0
inline constexpr const char* StageHint = "StageHint";     // an Animator
inline constexpr const char* StageHintClose = "StageHintClose";
inline constexpr const char* StageMainButton = "StageMainButton";

// Under LevelPanel.
inline constexpr const char* LevelAnimatorRoot = "LevelMap"; // an Animator below it
inline constexpr const char* LevelPicture2 = "LevelPicture2";
inline constexpr const char* LevelPicture3 = "LevelPicture3";
inline constexpr const char* LevelButtons = "LevelButtons"; // three children with a Button and an Image
inline constexpr const char* LevelHintFirst = "LevelHintFirst";
inline constexpr const char* LevelHintSecond = "LevelHintSecond";
inline constexpr const char* LevelHintObject = "LevelHintObject";
inline constexpr const char* LevelHintAnimator = "LevelHintAnimator";

// Under ShopPanel: the grids of kinds 0 to 3 (child 0 the tile template),
// the tab holders, the details with the upgrade slots.
inline constexpr const char* ShopGrids[4] = {"ShopGrid0", "ShopGrid1", "ShopGrid2", "ShopGrid3"};
inline constexpr const char* ShopTabHolders[3] = {"ShopTabHolder1", "ShopTabHolder2", "ShopTabHolder3"};
inline constexpr const char* TabSelected = "TabSelected";     // in a tab holder
inline constexpr const char* TabUnselected = "TabUnselected"; // in a tab holder
inline constexpr const char* TabInactive = "TabInactive";     // under the tab button
// A tile is its button; child 0 is the icon in its holder (a CanvasGroup),
// child 1 the equipped mark, then the lock.
inline constexpr const char* TileLock = "TileLock";
inline constexpr const char* TileIconHolder = "TileIconHolder";
inline constexpr const char* TileEquippedMark = "TileEquippedMark";
inline constexpr const char* ShopDetails = "ShopDetails";
inline constexpr const char* ItemPrice = "ItemPrice";
inline constexpr const char* ItemBuyButton = "ItemBuyButton";
inline constexpr const char* ItemBuyLabel = "ItemBuyLabel";
inline constexpr const char* UpgradeSlots = "UpgradeSlots"; // slots with the upgrade button as child 1
// Under UpgradePopup.
inline constexpr const char* UpgradeContent = "UpgradeContent";
inline constexpr const char* UpgradeName = "UpgradeName";
inline constexpr const char* UpgradeDescription = "UpgradeDescription";
inline constexpr const char* UpgradeIcon = "UpgradeIcon";
inline constexpr const char* UpgradeStatus = "UpgradeStatus";
inline constexpr const char* UpgradeBuyButton = "UpgradeBuyButton";
// Under EquippedItems: one Image per kind.
inline constexpr const char* EquippedKinds[4] = {"Equipped0", "Equipped1", "Equipped2", "Equipped3"};

// Under ResultPanel.
inline constexpr const char* ResultTitle = "ResultTitle";
inline constexpr const char* ResultStars = "ResultStars"; // Star1..Star3, each a CanvasGroup
inline constexpr const char* ResultStarNames[3] = {"Star1", "Star2", "Star3"};
inline constexpr const char* ResultWon = "ResultWon";
inline constexpr const char* ResultLost = "ResultLost"; // with a Button
inline constexpr const char* ResultStageName = "ResultStageName";
inline constexpr const char* ResultWonPicture = "ResultWonPicture";
inline constexpr const char* ResultLostPicture = "ResultLostPicture";
inline constexpr const char* ResultRewards = "ResultRewards";
inline constexpr const char* RewardRows = "RewardRows"; // child 0 the row template
inline constexpr const char* RowIcon = "RowIcon";
inline constexpr const char* RowText = "RowText";
inline constexpr const char* NoRewards = "NoRewards";
inline constexpr const char* RewardHeader = "RewardHeader";
inline constexpr const char* RewardLabel = "RewardLabel"; // a Text below it
inline constexpr const char* RewardAmount = "RewardAmount";
inline constexpr const char* CollectedAmount = "CollectedAmount";
inline constexpr const char* BonusAmount = "BonusAmount";
inline constexpr const char* ResultTotal = "ResultTotal";
inline constexpr const char* Suggestions = "Suggestions";
inline constexpr const char* SuggestionTitleText = "SuggestionTitle";
inline constexpr const char* SuggestionItems = "SuggestionItems"; // child 0 the template, a Button
inline constexpr const char* SuggestionIcon = "SuggestionIcon";
inline constexpr const char* ResultContinue = "ResultContinue";

// Under the game UI: the notice, the prompts with their extra children, the
// shop arrow and the toggled groups.
inline constexpr const char* Notice = "Notice";
inline constexpr const char* PlayPrompt = "PlayPrompt";
inline constexpr const char* ShopPrompt = "ShopPrompt";
inline constexpr const char* HintPopup = "HintPopup";
inline constexpr const char* PromptExtra = "PromptExtra";
inline constexpr const char* ShopArrow = "ShopArrow";
inline constexpr const char* ToggleGroupA = "ToggleGroupA";
inline constexpr const char* ToggleGroupB = "ToggleGroupB";
} // namespace ui
} // namespace game::literals
