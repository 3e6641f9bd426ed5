/*
 * Builds a flat list of path and flag pairs describing the menu's child objects, made anew on each
 * call to Rows(). Rows are appended in a fixed order, with loops for the stage slots and the shop
 * grids, whose children repeat under numbered names. That order matters twice: a parent has to
 * exist before its children, and siblings reached by child index take their index from it. Many of
 * the names also stand in game::literals::ui for lookups, so a rename has to be made in both
 * places.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

// The children the menu's operations find by name, below the game UI's
// children its wake finds (MenuRoot, the panels, StageButtons, UpgradePopup,
// the shop tabs, EquippedItems). Each row is a path from the game UI, parents
// before children; the data builder writes them into the game scene and the
// tests build them the same way.
namespace game::menu_layout
{
// Bits that combine with |, so one row can ask for several parts: kButton | kImage is 8 + 2 = 10.
// The enum is unscoped, which lets the combined value pass as a plain unsigned.
enum Parts : unsigned
{
    // No part and no flag: an active object that holds or marks something.
    kPlain = 0,
    // A CanvasGroup, as on the shop tile's icon holder and the result's stars.
    kGroup = 1,
    kImage = 2,
    kText = 4,
    kButton = 8,
    // Written inactive (templates, hints, prompts).
    kInactive = 16,
};

// One object of the scene: where it sits and what it carries.
struct Row
{
    // Relative to the game UI, with / between names and none in front.
    std::string path;
    // A combination of Parts bits.
    unsigned parts;
};

// The stage slots the scene provides, one per stage of a level.
inline constexpr int kStageSlots = 16;

// Every row, parents before children.
inline std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // Takes the path by value and moves it into the row, so a temporary is not copied again, while
    // a named string passed in stays usable for the rows after it.
    const auto add = [&rows](std::string path, const unsigned parts) { rows.push_back({std::move(path), parts}); };
    // The bubble's Animator has no bit in Parts, so its row is plain.
    add("MenuRoot/GuideBubble", kPlain);
    add("MenuRoot/GuideBubble/GuideBubbleBack", kImage);
    add("MenuRoot/GuideBubble/GuideBubbleText", kText);
    // The arrow is a sibling of the panel, not its child, so hiding the panel does not hide the
    // arrow.
    add("MenuRoot/SidePanelArrow", kButton | kImage);
    add("MenuRoot/SidePanel", kPlain);
    // The panel buttons: the shop, the stages, the levels.
    add("MenuRoot/MenuButtons", kPlain);
    add("MenuRoot/MenuButtons/ShopButton", kButton | kImage);
    add("MenuRoot/MenuButtons/StagesButton", kButton | kImage);
    add("MenuRoot/MenuButtons/LevelsButton", kButton | kImage);
    // Three rows per slot, 48 in all. Slot i has to be child i of StageButtons, so the slots are
    // added in counting order.
    for (int slot = 0; slot < kStageSlots; ++slot)
    {
        // The number is not padded: slot 3 ends in Slot3 and slot 10 in Slot10.
        const std::string name = "MenuRoot/StagePanel/StageButtons/Slot" + std::to_string(slot);
        add(name, kImage);
        add(name + "/SlotButton", kButton | kImage);
        add(name + "/SlotIcon", kImage);
    }
    add("MenuRoot/StagePanel/StageDetails", kPlain);
    add("MenuRoot/StagePanel/StageDetails/DetailIcon", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailName", kText);
    add("MenuRoot/StagePanel/StageDetails/DetailDescription", kText);
    add("MenuRoot/StagePanel/StageDetails/DetailEnemyLevel", kText);
    add("MenuRoot/StagePanel/StageDetails/DetailDifficulty", kText);
    // Three stars counted from 0. Fill is the first child of its star, because the star's Image is
    // taken from child 0.
    add("MenuRoot/StagePanel/StageDetails/DetailStars", kPlain);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star0", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star0/Fill", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star1", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star1/Fill", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star2", kImage);
    add("MenuRoot/StagePanel/StageDetails/DetailStars/Star2/Fill", kImage);
    add("MenuRoot/StagePanel/StageHint", kInactive);
    // Not flagged inactive itself: it is hidden with its parent and appears when the hint is
    // activated.
    add("MenuRoot/StagePanel/StageHint/StageHintClose", kButton | kImage);
    add("MenuRoot/StagePanel/StageMainButton", kButton | kImage);
    add("MenuRoot/LevelPanel/LevelMap", kPlain);
    add("MenuRoot/LevelPanel/LevelPicture2", kImage);
    add("MenuRoot/LevelPanel/LevelPicture3", kImage);
    // The three level buttons are numbered from 1, unlike the stage slots and the shop grids.
    add("MenuRoot/LevelPanel/LevelButtons", kPlain);
    add("MenuRoot/LevelPanel/LevelButtons/Level1", kButton | kImage);
    add("MenuRoot/LevelPanel/LevelButtons/Level2", kButton | kImage);
    add("MenuRoot/LevelPanel/LevelButtons/Level3", kButton | kImage);
    add("MenuRoot/LevelPanel/LevelHintFirst", kInactive);
    add("MenuRoot/LevelPanel/LevelHintSecond", kInactive);
    add("MenuRoot/LevelPanel/LevelHintObject", kInactive);
    add("MenuRoot/LevelPanel/LevelHintAnimator", kInactive);
    // Five rows for each of the kinds 0 to 3, 20 in all. The numbers have to agree with the
    // ShopGrids names, so kind 2 is ShopGrid2.
    for (int kind = 0; kind < 4; ++kind)
    {
        const std::string grid = "MenuRoot/ShopPanel/ShopGrid" + std::to_string(kind);
        add(grid, kPlain);
        // The tile is its button, whose look draws behind the item's icon
        // (child 0, in the holder that dims it) and the equipped mark
        // (child 1).
        add(grid + "/Tile", kInactive | kButton | kImage);
        // These two rows keep their order, since swapping them would swap child 0 and child 1; the
        // lock comes after both.
        add(grid + "/Tile/TileIconHolder", kGroup | kImage);
        add(grid + "/Tile/TileEquippedMark", kImage);
        add(grid + "/Tile/TileLock", kPlain);
    }
    // The holders and their ShopTab buttons get no rows here, only the children added to them. The
    // two marks sit beside the tab button, while TabInactive sits under it.
    add("MenuRoot/ShopPanel/ShopTabHolder1/TabSelected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder1/TabUnselected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder1/ShopTab1/TabInactive", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder2/TabSelected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder2/TabUnselected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder2/ShopTab2/TabInactive", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder3/TabSelected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder3/TabUnselected", kPlain);
    add("MenuRoot/ShopPanel/ShopTabHolder3/ShopTab3/TabInactive", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails", kPlain);
    // DetailIcon, DetailName and DetailDescription also exist under StageDetails, so a lookup by
    // name has to start from the right details object.
    add("MenuRoot/ShopPanel/ShopDetails/DetailIcon", kImage);
    add("MenuRoot/ShopPanel/ShopDetails/DetailName", kText);
    add("MenuRoot/ShopPanel/ShopDetails/DetailDescription", kText);
    add("MenuRoot/ShopPanel/ShopDetails/ItemPrice", kText);
    add("MenuRoot/ShopPanel/ShopDetails/ItemBuyButton", kButton | kImage);
    add("MenuRoot/ShopPanel/ShopDetails/ItemBuyButton/ItemBuyLabel", kText);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0", kPlain);
    // Frame goes in first so that OfferIcon becomes child 1, where the upgrade button is expected.
    // The same holds for the next two slots.
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0/Frame", kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0/OfferIcon", kButton | kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0/OfferIcon/NotBought", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1/Frame", kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1/OfferIcon", kButton | kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1/OfferIcon/NotBought", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2", kPlain);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2/Frame", kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2/OfferIcon", kButton | kImage);
    add("MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2/OfferIcon/NotBought", kPlain);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent", kPlain);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeName", kText);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeDescription", kText);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeIcon", kImage);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeStatus", kText);
    add("MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeBuyButton", kButton | kImage);
    // One image per item kind, with the same numbers 0 to 3 as the shop grids. They lie outside
    // MenuRoot, so hiding that root leaves them alone.
    add("EquippedItems/Equipped0", kImage);
    add("EquippedItems/Equipped1", kImage);
    add("EquippedItems/Equipped2", kImage);
    add("EquippedItems/Equipped3", kImage);
    add("MenuRoot/ResultPanel/ResultTitle", kText);
    add("MenuRoot/ResultPanel/ResultStars", kPlain);
    // Counted from 1 here, while the stage details count from 0: Star1 is the first star in this
    // panel but the second in that one.
    add("MenuRoot/ResultPanel/ResultStars/Star1", kGroup | kImage);
    add("MenuRoot/ResultPanel/ResultStars/Star2", kGroup | kImage);
    add("MenuRoot/ResultPanel/ResultStars/Star3", kGroup | kImage);
    add("MenuRoot/ResultPanel/ResultWon", kPlain);
    add("MenuRoot/ResultPanel/ResultWon/ResultStageName", kText);
    add("MenuRoot/ResultPanel/ResultWon/ResultWonPicture", kImage);
    // The lost side is itself a button; the won side above is a plain holder.
    add("MenuRoot/ResultPanel/ResultLost", kButton | kImage);
    add("MenuRoot/ResultPanel/ResultLost/ResultLostPicture", kImage);
    add("MenuRoot/ResultPanel/ResultRewards", kPlain);
    add("MenuRoot/ResultPanel/ResultRewards/RewardRows", kPlain);
    // The template for reward rows, expected as child 0 of RewardRows. It starts inactive so that
    // the template itself does not show as a reward.
    add("MenuRoot/ResultPanel/ResultRewards/RewardRows/Row", kInactive);
    add("MenuRoot/ResultPanel/ResultRewards/RewardRows/Row/RowIcon", kImage);
    add("MenuRoot/ResultPanel/ResultRewards/RewardRows/Row/RowText", kText);
    add("MenuRoot/ResultPanel/ResultRewards/NoRewards", kText);
    add("MenuRoot/ResultPanel/ResultRewards/RewardHeader", kPlain);
    add("MenuRoot/ResultPanel/RewardLabel", kPlain);
    add("MenuRoot/ResultPanel/RewardLabel/RewardLabelText", kText);
    add("MenuRoot/ResultPanel/RewardAmount", kText);
    add("MenuRoot/ResultPanel/CollectedAmount", kText);
    add("MenuRoot/ResultPanel/BonusAmount", kText);
    add("MenuRoot/ResultPanel/ResultTotal", kText);
    add("MenuRoot/ResultPanel/Suggestions", kPlain);
    add("MenuRoot/ResultPanel/Suggestions/SuggestionTitle", kText);
    add("MenuRoot/ResultPanel/Suggestions/SuggestionItems", kPlain);
    // Another template at child 0, with the same flags as the shop tile: 8 + 2 + 16 = 26.
    add("MenuRoot/ResultPanel/Suggestions/SuggestionItems/Suggestion", kButton | kImage | kInactive);
    add("MenuRoot/ResultPanel/Suggestions/SuggestionItems/Suggestion/SuggestionIcon", kImage);
    add("MenuRoot/ResultPanel/ResultContinue", kButton | kImage);
    // From here on the objects are siblings of MenuRoot and start inactive, so they can be shown
    // whether or not the menu is open.
    add("Notice", kGroup | kInactive);
    // The prompts carry a group and a button but no image: 1 + 8 + 16 = 25.
    add("PlayPrompt", kGroup | kButton | kInactive);
    add("PlayPrompt/PromptExtra", kInactive);
    add("ShopPrompt", kGroup | kButton | kInactive);
    add("ShopPrompt/PromptExtra", kInactive);
    add("HintPopup", kGroup | kButton | kInactive);
    add("HintPopup/PromptExtra", kInactive);
    add("ShopArrow", kInactive);
    add("ToggleGroupA", kGroup | kInactive);
    add("ToggleGroupB", kGroup | kInactive);
    // The caller owns the list and may change it without affecting later calls.
    return rows;
}
} // namespace game::menu_layout
