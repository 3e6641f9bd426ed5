#include "Tools/DataBuilder/GameMenuButtons.h"

#include <cstdio>

#include "Game/Shared/UI/Menus/GameMenuLayout.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tools/DataBuilder/BuiltObjects.h"

namespace
{
using DerozEngine::Events::ListenerArgumentMode;

struct Binding
{
    const char* path;
    const char* method;
    ListenerArgumentMode mode;
    int32_t argument;
};

constexpr Binding kBindings[] = {
    {"MenuRoot/MenuButtons/ShopButton", "OpenShopAtTab", ListenerArgumentMode::IntArgument, 1},
    {"MenuRoot/MenuButtons/StagesButton", "ReturnToPanel", ListenerArgumentMode::IntArgument, 2},
    {"MenuRoot/MenuButtons/LevelsButton", "ReturnToPanel", ListenerArgumentMode::IntArgument, 3},
    {"MenuRoot/MenuBack", "ReturnToPanel", ListenerArgumentMode::IntArgument, 0},
    {"MenuRoot/SidePanelArrow", "ToggleSidePanel", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/StagePanel/StageMainButton", "StartRun", ListenerArgumentMode::NoArguments, 0},
    {"PlayPrompt", "ClosePlayPrompt", ListenerArgumentMode::NoArguments, 0},
    {"ShopPrompt", "CloseShopPrompt", ListenerArgumentMode::NoArguments, 0},
    {"HintPopup", "CloseHintPopup", ListenerArgumentMode::NoArguments, 0},
    // The next tap on a control of the menu closes the info popup before the
    // control acts (the persistent calls run before those the game adds).
    {"MenuRoot/MenuButtons/ShopButton", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/MenuButtons/StagesButton", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/MenuButtons/LevelsButton", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/MenuBack", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/StagePanel/StageMainButton", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/ShopPanel/ShopDetails/ItemBuyButton", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/ResultPanel/ResultContinue", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/LevelPanel/LevelButtons/Level1", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/LevelPanel/LevelButtons/Level2", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
    {"MenuRoot/LevelPanel/LevelButtons/Level3", "HideInfoPopup", ListenerArgumentMode::NoArguments, 0},
};

struct Place
{
    const char* path;
    float x;
    float y;
    float width;
    float height;
};

// The menu lies between the HUD's rows at the top and bottom (canvas units
// from the middle of the 320 x 180 reference screen, y up to 62 and down to
// -76): the panel buttons in a column on the left, the guide's line on the
// right (x 102 to 158); each panel's main button (buy or equip, play,
// continue) at the bottom right; the arrow at the left edge.
constexpr Place kPlaces[] = {
    {"MenuRoot/MenuButtons/ShopButton", -125.0f, 46.0f, 60.0f, 26.0f},
    {"MenuRoot/MenuButtons/StagesButton", -125.0f, 14.0f, 60.0f, 26.0f},
    {"MenuRoot/MenuButtons/LevelsButton", -125.0f, -18.0f, 60.0f, 26.0f},
    {"MenuRoot/SidePanelArrow", -150.0f, -66.0f, 16.0f, 20.0f},
    {"MenuRoot/ShopPanel/ShopDetails/ItemBuyButton", 120.0f, -52.0f, 60.0f, 24.0f},
    {"MenuRoot/StagePanel/StageMainButton", 120.0f, -52.0f, 60.0f, 24.0f},
    {"MenuRoot/ResultPanel/ResultContinue", 120.0f, -52.0f, 60.0f, 24.0f},
    // The shop: its tabs on top; below them a row for each kind's grid (six
    // cells wide) on the left, the chosen item's icon, name, description and
    // price in a column beside them; its upgrades and the upgrade offer
    // below the grids.
    {"MenuRoot/ShopPanel/ShopTabHolder1", -70.0f, 56.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopTabHolder1/ShopTab1", 0.0f, 0.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopTabHolder2", -31.0f, 56.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopTabHolder2/ShopTab2", 0.0f, 0.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopTabHolder3", 8.0f, 56.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopTabHolder3/ShopTab3", 0.0f, 0.0f, 37.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopGrid0", -38.5f, 40.0f, 99.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopGrid1", -38.5f, 23.0f, 99.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopGrid2", -38.5f, 6.0f, 99.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopGrid3", -38.5f, -11.0f, 99.0f, 14.0f},
    // The equipped item's mark: a small badge in its tile's top right corner.
    {"MenuRoot/ShopPanel/ShopGrid0/Tile/TileEquippedMark", 4.5f, 4.5f, 5.0f, 5.0f},
    {"MenuRoot/ShopPanel/ShopGrid1/Tile/TileEquippedMark", 4.5f, 4.5f, 5.0f, 5.0f},
    {"MenuRoot/ShopPanel/ShopGrid2/Tile/TileEquippedMark", 4.5f, 4.5f, 5.0f, 5.0f},
    {"MenuRoot/ShopPanel/ShopGrid3/Tile/TileEquippedMark", 4.5f, 4.5f, 5.0f, 5.0f},
    {"MenuRoot/ShopPanel/ShopDetails/DetailIcon", 58.0f, 46.0f, 22.0f, 22.0f},
    {"MenuRoot/ShopPanel/ShopDetails/DetailName", 58.0f, 26.0f, 80.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopDetails/DetailDescription", 58.0f, 8.0f, 80.0f, 20.0f},
    {"MenuRoot/ShopPanel/ShopDetails/ItemPrice", 58.0f, -10.0f, 80.0f, 12.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0", -80.0f, -32.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0/Frame", 0.0f, 0.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade0/OfferIcon", 0.0f, 0.0f, 14.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1", -60.0f, -32.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1/Frame", 0.0f, 0.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade1/OfferIcon", 0.0f, 0.0f, 14.0f, 14.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2", -40.0f, -32.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2/Frame", 0.0f, 0.0f, 18.0f, 18.0f},
    {"MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade2/OfferIcon", 0.0f, 0.0f, 14.0f, 14.0f},
    {"MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeIcon", -80.0f, -54.0f, 12.0f, 12.0f},
    {"MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeName", -25.0f, -50.0f, 62.0f, 9.0f},
    {"MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeDescription", -25.0f, -64.0f, 62.0f, 20.0f},
    {"MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeStatus", 30.0f, -54.0f, 40.0f, 9.0f},
    {"MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeBuyButton", 70.0f, -54.0f, 36.0f, 14.0f},
    // The stage panel's details under its slots.
    {"MenuRoot/StagePanel/StageDetails/DetailIcon", -77.0f, -2.0f, 22.0f, 22.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailName", 10.0f, 4.0f, 120.0f, 12.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailDescription", 10.0f, -10.0f, 120.0f, 12.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailEnemyLevel", -20.0f, -28.0f, 60.0f, 10.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailDifficulty", 45.0f, -28.0f, 60.0f, 10.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star0", -82.0f, -28.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star0/Fill", 0.0f, 0.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star1", -72.0f, -28.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star1/Fill", 0.0f, 0.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star2", -62.0f, -28.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageDetails/DetailStars/Star2/Fill", 0.0f, 0.0f, 8.0f, 8.0f},
    {"MenuRoot/StagePanel/StageHint/StageHintClose", 58.0f, -50.0f, 40.0f, 16.0f},
    // The level panel: its pictures and buttons in a row.
    {"MenuRoot/LevelPanel/LevelPicture2", 0.0f, 26.0f, 50.0f, 32.0f},
    {"MenuRoot/LevelPanel/LevelPicture3", 60.0f, 26.0f, 50.0f, 32.0f},
    {"MenuRoot/LevelPanel/LevelButtons/Level1", -60.0f, -20.0f, 50.0f, 22.0f},
    {"MenuRoot/LevelPanel/LevelButtons/Level2", 0.0f, -20.0f, 50.0f, 22.0f},
    {"MenuRoot/LevelPanel/LevelButtons/Level3", 60.0f, -20.0f, 50.0f, 22.0f},
    // The guide's line in its bubble on the right, clear of the screen's
    // edge; the notice button small.
    {"MenuRoot/GuideBubble", 126.0f, 15.0f, 56.0f, 56.0f},
    {"MenuRoot/GuideBubble/GuideBubbleBack", 0.0f, 0.0f, 56.0f, 56.0f},
    {"MenuRoot/GuideBubble/GuideBubbleText", 0.0f, 0.0f, 48.0f, 48.0f},
    {"MenuRoot/MenuNotice", 140.0f, 50.0f, 30.0f, 14.0f},
    // The result: its title and stage on top, its picture on the left with
    // the awards' rows under it, the reward, the coins collected, the bonus
    // and the total in a column on the right, the suggestions at the bottom.
    {"MenuRoot/ResultPanel/ResultTitle", 0.0f, 52.0f, 180.0f, 18.0f},
    // The stars earned in a row beside the picture.
    {"MenuRoot/ResultPanel/ResultStars", -20.0f, 12.0f, 34.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultStars/Star1", -11.0f, 0.0f, 10.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultStars/Star2", 0.0f, 0.0f, 10.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultStars/Star3", 11.0f, 0.0f, 10.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultWon/ResultStageName", 0.0f, 36.0f, 180.0f, 12.0f},
    {"MenuRoot/ResultPanel/ResultWon/ResultWonPicture", -60.0f, 12.0f, 30.0f, 30.0f},
    {"MenuRoot/ResultPanel/ResultLost", -60.0f, 12.0f, 30.0f, 30.0f},
    {"MenuRoot/ResultPanel/ResultLost/ResultLostPicture", 0.0f, 0.0f, 26.0f, 26.0f},
    {"MenuRoot/ResultPanel/RewardLabel", 40.0f, 22.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/RewardLabel/RewardLabelText", 0.0f, 0.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/ResultRewards/NoRewards", 40.0f, 22.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/RewardAmount", 40.0f, 9.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/CollectedAmount", 40.0f, -4.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/BonusAmount", 40.0f, -17.0f, 100.0f, 12.0f},
    {"MenuRoot/ResultPanel/ResultTotal", 40.0f, -34.0f, 100.0f, 16.0f},
    {"MenuRoot/ResultPanel/Suggestions/SuggestionTitle", -60.0f, -66.0f, 60.0f, 10.0f},
    {"MenuRoot/ResultPanel/Suggestions/SuggestionItems", 20.0f, -66.0f, 76.0f, 16.0f},
    {"MenuRoot/ResultPanel/Suggestions/SuggestionItems/Suggestion", 0.0f, 0.0f, 16.0f, 16.0f},
    {"MenuRoot/ResultPanel/Suggestions/SuggestionItems/Suggestion/SuggestionIcon", 0.0f, 0.0f, 14.0f, 14.0f},
    // The awards' rows, one under the other (their grid lays them out), each
    // an icon and its line.
    {"MenuRoot/ResultPanel/ResultRewards/RewardRows", -55.0f, -12.0f, 76.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultRewards/RewardRows/Row", 0.0f, 0.0f, 76.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultRewards/RewardRows/Row/RowIcon", -33.0f, 0.0f, 10.0f, 10.0f},
    {"MenuRoot/ResultPanel/ResultRewards/RewardRows/Row/RowText", 5.0f, 0.0f, 62.0f, 10.0f},
};

// The shop's cells: a grid row holds six.
constexpr float kShopCell = 14.0f;
constexpr float kShopSpacing = 3.0f;
// The awards' rows: one column, 2 units apart.
constexpr float kRewardRowWidth = 76.0f;
constexpr float kRewardRowHeight = 10.0f;
constexpr float kRewardRowSpacing = 2.0f;
// The suggested items' icons in a row.
constexpr float kSuggestionSide = 16.0f;
constexpr float kSuggestionSpacing = 4.0f;

// The stage slots: two rows of eight 18-point squares, 22 points apart,
// right of the panel buttons.
constexpr float kSlotLeft = -80.0f;
constexpr float kSlotTop = 45.0f;
constexpr float kSlotStep = 22.0f;
constexpr float kSlotSide = 18.0f;
constexpr int kSlotsPerRow = 8;

void PlaceRect(Deroz::GameObject& gameObject, const float x, const float y, const float width, const float height)
{
    ::UI::RectTransform* const rect = gameObject.QueryComponent<::UI::RectTransform>();
    if (rect == nullptr)
        return;
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(width, height));
}

// The object's rect fills its parent's, inset on each side.
void FillParent(Deroz::GameObject& gameObject, const float inset)
{
    ::UI::RectTransform* const rect = gameObject.QueryComponent<::UI::RectTransform>();
    if (rect == nullptr)
        return;
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    rect->SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    rect->SetSizeDelta(Vector2f(-2.0f * inset, -2.0f * inset));
}

// The container lays its active children out in cells, rows from the top
// left.
void AddGridLayout(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier, MonoScript& script,
                   Deroz::GameObject& container, const DerozEngine::Vector2 cell, const DerozEngine::Vector2 spacing)
{
    auto* const layout = static_cast<DerozEngine::UI::GridLayoutGroup*>(
        AddScriptComponent(objects, container, script, writer, localIdentifier)->GetInstance());
    layout->m_CellSize = cell;
    layout->m_Spacing = spacing;
}

// Each shop grid lays its tiles out (a tile fills its cell, its icon inset
// in it); the result's award rows lie one under the other and its
// suggestions side by side. The game copies each container's first child.
void LayOutMenuGrids(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                     const MenuObjectLookup& objectAt, const MenuScriptLookup& sceneScript)
{
    MonoScript* const script = sceneScript("GridLayoutGroup");
    if (script == nullptr)
    {
        std::fprintf(stderr, "The game scene has no grid layout script: the menu's grids stay unlaid\n");
        return;
    }
    for (int kind = 0; kind < 4; ++kind)
    {
        const std::string grid = "MenuRoot/ShopPanel/ShopGrid" + std::to_string(kind);
        Deroz::GameObject* const gridObject = objectAt(grid);
        Deroz::GameObject* const icon = objectAt(grid + "/Tile/TileIconHolder");
        if (gridObject == nullptr || icon == nullptr)
        {
            std::fprintf(stderr, "The shop grid '%s' cannot be laid out\n", grid.c_str());
            continue;
        }
        AddGridLayout(objects, writer, localIdentifier, *script, *gridObject,
                      DerozEngine::Vector2(kShopCell, kShopCell), DerozEngine::Vector2(kShopSpacing, kShopSpacing));
        FillParent(*icon, 1.5f);
    }
    const struct
    {
        const char* path;
        DerozEngine::Vector2 cell;
        DerozEngine::Vector2 spacing;
    } lists[] = {
        {"MenuRoot/ResultPanel/ResultRewards/RewardRows", DerozEngine::Vector2(kRewardRowWidth, kRewardRowHeight),
         DerozEngine::Vector2(0.0f, kRewardRowSpacing)},
        {"MenuRoot/ResultPanel/Suggestions/SuggestionItems", DerozEngine::Vector2(kSuggestionSide, kSuggestionSide),
         DerozEngine::Vector2(kSuggestionSpacing, kSuggestionSpacing)},
    };
    for (const auto& list : lists)
    {
        if (Deroz::GameObject* const container = objectAt(list.path))
            AddGridLayout(objects, writer, localIdentifier, *script, *container, list.cell, list.spacing);
        else
            std::fprintf(stderr, "The menu has no list '%s' to lay out\n", list.path);
    }
}
} // namespace

void SetUpGameMenuButtons(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                          const MenuObjectLookup& objectAt, const MenuScriptLookup& sceneScript,
                          Deroz::GameObject& gameUI)
{
    auto* const ui = static_cast<DerozEngine::Object*>(ScriptInstanceOn(gameUI, "GameUI"));
    if (ui == nullptr)
    {
        std::fprintf(stderr, "The game UI has no script: its menu buttons stay unbound\n");
        return;
    }
    for (const Binding& binding : kBindings)
    {
        Deroz::GameObject* const gameObject = objectAt(binding.path);
        auto* const button = gameObject != nullptr
                                 ? static_cast<DerozEngine::UI::Button*>(ScriptInstanceOn(*gameObject, "Button"))
                                 : nullptr;
        if (button == nullptr)
        {
            std::fprintf(stderr, "The menu has no button '%s'\n", binding.path);
            continue;
        }
        DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
        listener->m_Instance = ui;
        listener->m_MethodName = System::String::NewUtf8(binding.method);
        listener->m_Mode = binding.mode;
        listener->m_Arguments->m_IntArgument = binding.argument;
        button->get_onClick()->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
    }
    for (const Place& place : kPlaces)
    {
        if (Deroz::GameObject* const gameObject = objectAt(place.path))
            PlaceRect(*gameObject, place.x, place.y, place.width, place.height);
        else
            std::fprintf(stderr, "The menu has no control '%s' to place\n", place.path);
    }
    for (int slot = 0; slot < game::menu_layout::kStageSlots; ++slot)
    {
        const std::string path = "MenuRoot/StagePanel/StageButtons/Slot" + std::to_string(slot);
        Deroz::GameObject* const slotObject = objectAt(path);
        Deroz::GameObject* const button = objectAt(path + "/SlotButton");
        Deroz::GameObject* const icon = objectAt(path + "/SlotIcon");
        if (slotObject == nullptr || button == nullptr || icon == nullptr)
            continue;
        PlaceRect(*slotObject, kSlotLeft + kSlotStep * float(slot % kSlotsPerRow),
                  kSlotTop - kSlotStep * float(slot / kSlotsPerRow), kSlotSide, kSlotSide);
        PlaceRect(*button, 0.0f, 0.0f, kSlotSide - 4.0f, kSlotSide - 4.0f);
        PlaceRect(*icon, 0.0f, 0.0f, kSlotSide - 8.0f, kSlotSide - 8.0f);
        // The icon over the slot's button lets taps through to it.
        if (auto* const image = static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*icon, "Image")))
            image->set_raycastTarget(false);
    }
    LayOutMenuGrids(objects, writer, localIdentifier, objectAt, sceneScript);
}
