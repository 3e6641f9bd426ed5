/*
 * The shop panel is drawn from the item catalogues and the equipped, owned and selected state, and
 * is redrawn after each tap that changes them. BuildShopGrid fills the four grids and the tabs,
 * and through ShowItemDetails the details of selectedShopItem with their buy button and upgrade
 * slots. Each listener gets a ShopRecord holding the UI, the item and whatever else its method
 * needs. Tile, tab and buy taps end in BuildShopGrid(false), which reuses the tiles and binds new
 * records. Upgrades take another path: a slot opens the popup, a purchase redraws the popup, and a
 * callback updates that slot's mark.
 */
#include <string>

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Game/Shared/UI/Menus/GameUIMenuSupport.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace ms = menu_support;
using DerozEngine::Color;
using DerozEngine::Transform;
using DerozEngine::UI::Button;
using DerozEngine::UI::Image;
using gameplay::ShopEntry;
using ItemList = System::Collections::Generic::List<InventoryItem*>;

namespace
{
namespace names = literals::ui;

// Indices given to PlaySound, one for each outcome of a tap.
constexpr int32_t kTabSound = 7;
constexpr int32_t kTileSound = 10;
constexpr int32_t kEquipSound = 11;
constexpr int32_t kRefusedSound = 12;
constexpr int32_t kBuySound = 13;
constexpr int32_t kUpgradeSound = 14;

const Color kTileSelected = ms::Rgb255(171.0f, 241.0f, 255.0f);
const Color kTileOwned = ms::Rgb255(66.0f, 146.0f, 203.0f);
// Black at 0.6 alpha, the look of an item that is neither owned nor selected.
const Color kTileDim{0.0f, 0.0f, 0.0f, 0.6f};
const Color kPriceGreen = ms::Rgb255(13.0f, 107.0f, 0.0f);
const Color kPriceRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kPopupGreen = ms::Rgb255(49.0f, 109.0f, 0.0f);
const Color kPopupRed = ms::Rgb255(124.0f, 0.0f, 0.0f);

ItemShop* Shop()
{
    return RequireAlive(ItemShop::Instance);
}

InventoryItem* EquippedOf(const int32_t kind)
{
    // The dictionary takes its key as a boxed object, so the number needs a local whose address
    // can be handed to the box. The result may be null when nothing of the kind is equipped, which
    // ShowEquippedItems tests for.
    int32_t key = kind;
    return NullCheck(ms::GameState()->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &key));
}

// Ordinal order of two texts; a null text first.
int32_t CompareTexts(System::String* const a, System::String* const b)
{
    // Two nulls give 0, a null on the left gives -1 and on the right 1.
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    // Only the shared length is compared by character. By character value, "Zebra" comes before
    // "apple".
    const int32_t length = a->GetLength() < b->GetLength() ? a->GetLength() : b->GetLength();
    for (int32_t index = 0; index < length; ++index)
    {
        if (a->GetChars()[index] != b->GetChars()[index])
            return a->GetChars()[index] < b->GetChars()[index] ? -1 : 1;
    }
    // One text is the start of the other, so the shorter comes first: "Rug" against "Rug 2" gives
    // 3 - 5 = -2.
    return a->GetLength() - b->GetLength();
}

// Kinds 0, 1 and 2 in catalogue order, then kind 3 by display name (stable).
ItemList* CollectShopItems()
{
    // The order has to come out the same on each call, because BuildShopGrid(false) finds an
    // item's tile by its place in this list and not by any link between the two.
    ItemList* const all = ManagedNew<ItemList>();
    all->Construct();
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        ItemList* const catalog = NullCheck(Shop()->GetCatalog(kind));
        for (int32_t index = 0; index < catalog->get_Count(); ++index)
            all->Add(catalog->get_Item(index));
    }
    ItemList* const decorations = NullCheck(Shop()->GetCatalog(3));
    // Sorting stops at this index, so kinds 0 to 2 in front stay untouched.
    const int32_t first = all->get_Count();
    for (int32_t index = 0; index < decorations->get_Count(); ++index)
    {
        InventoryItem* const item = decorations->get_Item(index);
        System::String* const name = RequireAlive(NullCheck(item)->get_Data())->get_DisplayName();
        int32_t at = all->get_Count();
        // Insertion sort within the list: the item is appended to make room, greater names move up
        // by one, and the item goes into the gap. C, A, B grows as C, then A C, then A B C. The
        // strict > 0 leaves equal names in catalogue order.
        all->Add(item);
        while (at > first && CompareTexts(RequireAlive(all->get_Item(at - 1)->get_Data())->get_DisplayName(), name) > 0)
        {
            all->set_Item(at, all->get_Item(at - 1));
            --at;
        }
        all->set_Item(at, item);
    }
    return all;
}

ShopRecord* NewShopRecord(GameUI* const ui, InventoryItem* const item)
{
    ShopRecord* const record = ManagedNew<ShopRecord>();
    record->ui = ui;
    record->item = item;
    return record;
}

// Looks the child up afresh on each call; the shop panel has to be alive.
Transform* ShopChild(GameUI* const ui, const char* const name)
{
    return ms::Child(RequireAlive(ui->shopPanel)->get_transform(), name);
}

System::String* PriceText(const int32_t price)
{
    return System::String::Concat(ms::Text(literals::menu::PricePrefix), ms::Text(std::to_string(price).c_str()));
}

// An upgrade counts as bought when this very entry is in the item's list.
bool HoldsOffer(InventoryItem* const item, ShopEntry* const offer)
{
    return NullCheck(NullCheck(item)->get_BoughtUpgrades())->IndexOf(offer) >= 0;
}

// The first catalogue item of the kind shown and selected.
void SelectFirstOfKind(GameUI* const ui, const int32_t kind)
{
    // Item 0 is read without a count check, so the kind's catalogue must not be empty. Callers
    // that want the tiles to follow the new selection have to call BuildShopGrid afterwards.
    InventoryItem* const first = NullCheck(Shop()->GetCatalog(kind))->get_Item(0);
    ui->ShowItemDetails(first, false);
    ui->selectedShopItem = first;
}
} // namespace

// With rebuild the old tiles are destroyed and a copy of the template is made for each item.
// Without it the existing tiles are updated in place, which needs an earlier rebuild with the same
// items in the same order. When there are items, both ways also redraw the selected item's details
// and close the upgrade popup.
void GameUI::BuildShopGrid(const bool rebuild)
{
    ItemList* const items = CollectShopItems();
    Transform* grids[4];
    for (int32_t kind = 0; kind < 4; ++kind)
        grids[kind] = ShopChild(this, names::ShopGrids[kind]);
    if (rebuild)
    {
        for (Transform* const grid : grids)
        {
            for (int32_t index = 1; index < grid->get_childCount(); ++index)
                DerozEngine::Object::Destroy(grid->GetChild(index)->get_gameObject());
            if (grid->get_childCount() > 1)
                RequireAlive(grid->GetChild(0))->get_gameObject()->SetActive(false);
        }
    }
    // The first build has no selection yet, and the details shown in the loop need one.
    if (selectedShopItem == nullptr && items->get_Count() > 0)
        selectedShopItem = items->get_Item(0);

    GameStateManager* const state = ms::GameState();
    // Next child to use in each grid, starting at 1 because child 0 is the template. The second
    // item of kind 3 is therefore child 2 of grids[3].
    int32_t positions[4] = {1, 1, 1, 1};
    for (int32_t index = 0; index < items->get_Count(); ++index)
    {
        InventoryItem* const item = items->get_Item(index);
        ItemData* const data = RequireAlive(NullCheck(item)->get_Data());
        int32_t kind = data->get_Kind();
        // An unknown kind goes into the first grid instead of indexing outside the array.
        if (kind < 0 || kind > 3)
            kind = 0;
        Transform* const grid = grids[kind];
        Transform* tile = nullptr;
        if (rebuild)
        {
            DerozEngine::GameObject* const copy =
                DerozEngine::Object::Instantiate(RequireAlive(grid->GetChild(0))->get_gameObject());
            tile = RequireAlive(copy)->get_transform();
            // False keeps the copy's local placement under the new parent instead of its place in
            // the world.
            tile->SetParent(grid, false);
            tile->set_localScale(DerozEngine::Vector3(1.0f, 1.0f, 1.0f));
            copy->SetActive(true);
        }
        else
        {
            tile = RequireAlive(grid->GetChild(positions[kind]));
        }
        ++positions[kind];

        const bool equipped = EquippedOf(data->get_Kind()) == item;
        ms::On<Image>(RequireAlive(tile->GetChild(0)))->set_sprite(data->get_AssetRef1());
        RequireAlive(tile->GetChild(1))->get_gameObject()->SetActive(equipped);
        // The tile's Button is on the tile itself.
        Transform* const buttonObject = tile;
        // Lock, icon and alpha are put back to their plain state first, since a reused tile still
        // carries the look of the last build.
        ms::Child(buttonObject, names::TileLock)->get_gameObject()->SetActive(false);
        DerozEngine::CanvasGroup* const holder = ms::At<DerozEngine::CanvasGroup>(buttonObject, names::TileIconHolder);
        ms::ObjectOf(holder)->SetActive(true);
        holder->set_alpha(1.0f);
        ms::Child(buttonObject, names::TileEquippedMark)->get_gameObject()->SetActive(equipped);
        Button* const button = ms::On<Button>(buttonObject);
        Image* const look = ms::On<Image>(buttonObject);
        // A reused tile still has the listener of its previous record. Without this, one tap would
        // run several.
        button->get_onClick()->RemoveAllListeners();

        ShopRecord* const record = NewShopRecord(this, item);
        const bool owned = state->IsItemOwned(item);
        // A first tap on a tile goes to OtherTile and selects it. The rebuild then binds
        // SelectedTile, so a second tap equips the item if it is owned.
        if (item == selectedShopItem)
        {
            look->set_color(kTileSelected);
            button->get_onClick()->AddListener(MethodEventAction(record, "SelectedTile"));
        }
        else
        {
            // The icon is faded just for items that are neither owned nor affordable, and not for
            // the selected tile, which takes the other branch.
            if (!owned && !ItemShop::CanAfford(item))
                holder->set_alpha(0.5f);
            look->set_color(owned ? kTileOwned : kTileDim);
            button->get_onClick()->AddListener(MethodEventAction(record, "OtherTile"));
        }
        ShowItemDetails(selectedShopItem, false);
        HideUpgradePopup();
    }

    // Four kinds share three tabs. Kind 2 has no entry because it belongs to the second tab, which
    // opens on the first item of kind 1.
    const int32_t tabKinds[3] = {0, 1, 3};
    Button* const tabs[3] = {RequireAlive(shopTab1), RequireAlive(shopTab2), RequireAlive(shopTab3)};
    for (int32_t tab = 0; tab < 3; ++tab)
    {
        tabs[tab]->get_onClick()->RemoveAllListeners();
        ShopRecord* const record = NewShopRecord(this, nullptr);
        record->kind = tabKinds[tab];
        tabs[tab]->get_onClick()->AddListener(MethodEventAction(record, "KindTab"));
    }
}

void ShopRecord::SelectedTile()
{
    // The true lets ShowItemDetails equip an owned item. The rebuild then moves the equipped marks
    // to it.
    ui->ShowItemDetails(item, true);
    ui->BuildShopGrid(false);
}

void ShopRecord::OtherTile()
{
    ms::PlaySound(kTileSound);
    ui->ShowItemDetails(item, false);
    // Has to be set before the rebuild, which picks colours and listeners by comparing each item
    // with selectedShopItem.
    ui->selectedShopItem = item;
    ui->BuildShopGrid(false);
}

void ShopRecord::KindTab()
{
    ms::PlaySound(kTabSound);
    SelectFirstOfKind(ui, kind);
    ui->BuildShopGrid(false);
}

// Fills the details for the item without changing selectedShopItem, which is left to the callers.
// With actOnTap an owned item is equipped as well.
void GameUI::ShowItemDetails(InventoryItem* const item, const bool actOnTap)
{
    ItemData* const data = RequireAlive(NullCheck(item)->get_Data());
    const int32_t kind = data->get_Kind();
    // The same grouping as tabKinds: kind 3 on the third tab, 1 and 2 on the second, the rest on
    // the first.
    SelectShopTab(kind == 3 ? shopTab3 : (kind == 1 || kind == 2 ? shopTab2 : shopTab1));

    GameStateManager* const state = ms::GameState();
    const bool owned = state->IsItemOwned(item);
    const bool affordable = ItemShop::CanAfford(item);
    Transform* const details = ShopChild(this, names::ShopDetails);
    ms::TextAt(details, names::DetailName)->set_text(data->get_DisplayName());
    ms::TextAt(details, names::DetailDescription)->set_text(data->get_AssetRef3());
    DerozEngine::UI::Text* const price = ms::TextAt(details, names::ItemPrice);
    price->set_text(owned ? ms::Text(literals::menu::OwnedLabel) : PriceText(data->get_Price()));
    ms::At<Image>(details, names::DetailIcon)->set_sprite(data->get_AssetRef1());

    Transform* const buyObject = ms::Child(details, names::ItemBuyButton);
    Button* const buy = ms::On<Button>(buyObject);
    DerozEngine::UI::Text* const label = ms::TextAt(buyObject, names::ItemBuyLabel);
    if (owned)
    {
        const bool equipped = EquippedOf(kind) == item;
        label->set_text(ms::Text(equipped ? literals::menu::EquippedLabel : literals::menu::EquipLabel));
        // An item already equipped has nothing left to do, so its button is off.
        buy->set_interactable(!equipped);
        price->set_color(kPriceGreen);
    }
    else
    {
        label->set_text(ms::Text(literals::menu::BuyLabel));
        // The button stays usable when the price is out of reach and is shown red. BuyOrEquip then
        // answers the tap with the refusal sound.
        buy->set_interactable(true);
        price->set_color(affordable ? kPriceGreen : kPriceRed);
    }
    // The button label was set above from the state before equipping. SelectedTile calls
    // BuildShopGrid next, and that second pass brings the label up to date.
    if (actOnTap && owned)
    {
        state->EquipItem(item);
        ms::PlaySound(kEquipSound);
    }
    buy->get_onClick()->RemoveAllListeners();
    ShopRecord* const record = NewShopRecord(this, item);
    // Ownership as of this drawing. BuyOrEquip ends in a rebuild that binds a new record, so the
    // next tap after a purchase sees the item as owned.
    record->owned = owned;
    buy->get_onClick()->AddListener(MethodEventAction(record, "BuyOrEquip"));

    System::ArrayOf<ShopEntry*>* const offers = data->get_Upgrades();
    Transform* const slots = ms::Child(details, names::UpgradeSlots);
    if (offers != nullptr)
    {
        // Slots without an offer are hidden: with two offers, slots 0 and 1 show and slot 2 does
        // not.
        for (int32_t slot = 0; slot < 3 && slot < slots->get_childCount(); ++slot)
            RequireAlive(slots->GetChild(slot))->get_gameObject()->SetActive(offers->Length() > slot);
        for (int32_t index = 0; index < slots->get_childCount() && index < offers->Length(); ++index)
        {
            ShopEntry* const offer = NullCheck((*offers)[index]);
            // Layout the slot has to keep: child 1 is its button, and child 0 of that button is
            // the mark.
            Transform* const buttonObject = RequireAlive(RequireAlive(slots->GetChild(index))->GetChild(1));
            Button* const upgrade = ms::On<Button>(buttonObject);
            ms::On<Image>(buttonObject)->set_sprite(offer->get_Icon());
            upgrade->get_onClick()->RemoveAllListeners();
            DerozEngine::GameObject* const mark = RequireAlive(buttonObject->GetChild(0))->get_gameObject();
            upgrade->set_interactable(owned);
            // Upgrades are open just to owners, so a slot of an unowned item gets neither a
            // listener nor an active button.
            if (owned)
            {
                ShopRecord* const slotRecord = NewShopRecord(this, item);
                slotRecord->offer = offer;
                slotRecord->mark = mark;
                upgrade->get_onClick()->AddListener(MethodEventAction(slotRecord, "UpgradeSlot"));
            }
            // The mark stands for an upgrade still to be bought and goes away once the item holds
            // it.
            mark->SetActive(!HoldsOffer(item, offer));
        }
    }
}

// One button serves three outcomes: equip if owned, buy if affordable, else refuse. All three
// rebuild the grid, which redraws prices, marks and fading against the changed coins and
// equipment.
void ShopRecord::BuyOrEquip()
{
    if (owned)
    {
        ms::GameState()->EquipItem(item);
        ms::PlaySound(kEquipSound);
    }
    else if (ItemShop::CanAfford(item))
    {
        Shop()->BuyItem(item);
        ms::PlaySound(kBuySound);
        ui->ShowInfoPopup(System::String::Concat(RequireAlive(item->get_Data())->get_DisplayName(),
                                                 ms::Text(literals::menu::PurchasedSuffix)));
    }
    else
    {
        ms::PlaySound(kRefusedSound);
    }
    ui->BuildShopGrid(false);
}

void ShopRecord::UpgradeSlot()
{
    // The new record carries the slot's mark through the popup to AfterUpgrade, as the popup knows
    // just the item and the offer.
    ShopRecord* const after = NewShopRecord(ui, item);
    after->offer = offer;
    after->mark = mark;
    ui->ShowUpgradePopup(item, offer, MethodAction(after, "AfterUpgrade"));
}

// Runs after a successful purchase. It updates the one mark instead of rebuilding the grid, since
// a rebuild would close the popup that is still open.
void ShopRecord::AfterUpgrade()
{
    RequireAlive(mark)->SetActive(!HoldsOffer(item, offer));
    ms::PlaySound(kUpgradeSound);
}

// Serves both to open the popup and to redraw it after a purchase. An upgrade already bought shows
// the owned label in place of its price, and its button gets no listener, so a tap does nothing.
void GameUI::ShowUpgradePopup(InventoryItem* const item, ShopEntry* const offer, System::Action<>* const onBought)
{
    Transform* const content = ms::Child(RequireAlive(upgradePopup), names::UpgradeContent);
    ms::TextAt(content, names::UpgradeName)->set_text(NullCheck(offer)->get_Title());
    ms::TextAt(content, names::UpgradeDescription)->set_text(offer->get_Description());
    ms::At<Image>(content, names::UpgradeIcon)->set_sprite(offer->get_Icon());
    const bool bought = HoldsOffer(item, offer);
    ms::TextAt(content, names::UpgradeStatus)
        ->set_text(bought ? ms::Text(literals::menu::UpgradeOwnedLabel) : PriceText(offer->get_Price()));

    Transform* const buyObject = ms::Child(content, names::UpgradeBuyButton);
    Button* const buy = ms::On<Button>(buyObject);
    Image* const look = ms::On<Image>(buyObject);
    // Reset on each call, since the last offer may have left the button red.
    look->set_color(kPopupGreen);
    buy->get_onClick()->RemoveAllListeners();
    if (!bought)
    {
        buy->set_interactable(true);
        // Red is just a hint and the button can still be tapped; TryBuy decides in BuyUpgrade.
        if (!ItemShop::CanAffordEntry(item, offer))
            look->set_color(kPopupRed);
        ShopRecord* const record = NewShopRecord(this, item);
        record->offer = offer;
        record->onBought = onBought;
        buy->get_onClick()->AddListener(MethodEventAction(record, "BuyUpgrade"));
    }
    upgradePopup->get_gameObject()->SetActive(true);
}

void ShopRecord::BuyUpgrade()
{
    // A refused purchase leaves the popup as it is, and onBought is not called.
    if (!ItemShop::TryBuy(item, offer))
    {
        ms::PlaySound(kRefusedSound);
        return;
    }
    // The offer is now held, so this redraw takes the bought path and needs no callback. The
    // record's own onBought runs afterwards.
    ui->ShowUpgradePopup(item, offer, nullptr);
    if (onBought != nullptr)
        onBought->Invoke();
}

void GameUI::HideUpgradePopup()
{
    RequireAlive(upgradePopup)->get_gameObject()->SetActive(false);
}

// All three tabs are first put in the unselected state, then the chosen one is raised. The tab
// passed in has to be alive and have a parent with the selected and unselected children.
void GameUI::SelectShopTab(Button* const tab)
{
    Button* const tabs[3] = {RequireAlive(shopTab1), RequireAlive(shopTab2), RequireAlive(shopTab3)};
    for (Button* const each : tabs)
    {
        Transform* const holder = RequireAlive(each->get_transform()->get_parent());
        ms::Child(holder, names::TabSelected)->get_gameObject()->SetActive(false);
        ms::Child(holder, names::TabUnselected)->get_gameObject()->SetActive(true);
        ms::Child(each->get_transform(), names::TabInactive)->get_gameObject()->SetActive(true);
    }
    // Sets a fixed order of tab 3, tab 2, tab 1 and then moves the chosen one last. Choosing tab 3
    // gives tab 2, tab 1, tab 3. Without the reset, the order would depend on which tabs were
    // chosen before.
    for (int32_t index = 0; index < 3; ++index)
        tabs[2 - index]->get_transform()->get_parent()->SetSiblingIndex(index);
    Transform* const holder = RequireAlive(RequireAlive(tab)->get_transform()->get_parent());
    holder->SetSiblingIndex(2);
    ms::Child(holder, names::TabSelected)->get_gameObject()->SetActive(true);
    ms::Child(holder, names::TabUnselected)->get_gameObject()->SetActive(false);
    ms::Child(tab->get_transform(), names::TabInactive)->get_gameObject()->SetActive(false);
}

// The argument counts kinds from 1, not tab buttons: 1 gives kind 0, 2 gives kind 1, 3 gives kind
// 2 and any other value gives kind 3. So 2 and 3 both light the second button but select different
// items.
void GameUI::OpenShopAtTab(const int32_t tab)
{
    Button* const chosen = tab == 1 ? shopTab1 : (tab == 2 || tab == 3 ? shopTab2 : shopTab3);
    const int32_t kind = tab == 1 ? 0 : (tab == 2 ? 1 : (tab == 3 ? 2 : 3));
    SelectShopTab(chosen);
    SelectFirstOfKind(this, kind);
    ShowMenuPanel(1, true);
}

void GameUI::ShowEquippedItems()
{
    Transform* const root = RequireAlive(equippedItemsRoot);
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        InventoryItem* const item = EquippedOf(kind);
        // A kind with nothing equipped keeps the picture its image already has.
        if (item == nullptr)
            continue;
        Image* const image = ms::At<Image>(root, names::EquippedKinds[kind]);
        image->set_sprite(RequireAlive(item->get_Data())->get_AssetRef2());
        image->set_color(ms::kWhite);
    }
}

// Listeners and callbacks name these methods as strings, which have to match the names here.
void ShopRecord::RegisterMembers()
{
    ManagedClassBuilder members(ShopRecord::s_Class);
    DEROZ_FIELDS(members, ShopRecord, ui, item, offer, mark, owned, kind, onBought);
    DEROZ_METHODS(members, ShopRecord, SelectedTile, OtherTile, KindTab, BuyOrEquip, UpgradeSlot, AfterUpgrade,
                  BuyUpgrade);
}
} // namespace game::framework
