/*
 * Loads the catalogue, sells items and upgrades for coins, and fills the game state's owned lists.
 * LoadCatalog wraps each definition in one InventoryItem, and purchases, restores and unlocks put
 * those same objects into the owned lists, so ownership is tested by identity. Coins, owned items
 * and equipped items live in the game state, not in the shop. The catalogues must be loaded before
 * any method that reads them; the registration ensures this by binding LoadCatalog to Awake and
 * ApplyUnlockAll to Start.
 */
#include "Game/Shared/Items/ItemShop.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
using framework::GameStateManager;

namespace
{
// Bounds the catalogue loops and the kind check in BuyItem; GetCatalog's cases must cover the same
// range.
constexpr int32_t kKindCount = 4;

// Makes a new box on each call. Lookups still match because boxed ints compare by value, not by
// reference.
System::Object* KindKey(int32_t kind)
{
    return ManagedValueBox(ManagedClassOf<int32_t>(), &kind);
}

GameStateManager* GameState()
{
    return NullCheck(NullCheck(ManagerBehaviour::Instance)->get_GameState());
}

ItemShop::ItemList* NewList()
{
    ItemShop::ItemList* const list = ManagedNew<ItemShop::ItemList>();
    list->Construct();
    return list;
}

// The game state's owned list of the kind, made when it has none yet.
ItemShop::ItemList* OwnedList(GameStateManager* const state, const int32_t kind)
{
    ItemShop::ItemList* owned = nullptr;
    if (NullCheck(state->OwnedItems)->TryGetValue(KindKey(kind), owned) && owned != nullptr)
        return owned;
    // The new list is stored before it is returned, so items the caller adds become part of the
    // game state.
    owned = NewList();
    state->OwnedItems->set_Item(KindKey(kind), owned);
    return owned;
}

// Compares references, not ids: a second InventoryItem made from the same definition would not be
// found.
bool Holds(ItemShop::ItemList* const list, InventoryItem* const item)
{
    for (int32_t index = 0; index < list->get_Count(); ++index)
    {
        if (list->get_Item(index) == item)
            return true;
    }
    return false;
}

System::String* Text(const char* const text)
{
    return System::String::NewUtf8(text);
}

} // namespace

void ItemShop::Construct()
{
    catalogByKind = ManagedNew<Catalog>();
    catalogByKind->Construct();
}

void ItemShop::LoadCatalog()
{
    Instance = this;
    ItemList* lists[kKindCount] = {};
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        System::ArrayOf<ItemData*>* const items =
            DerozEngine::Resources::LoadAll<ItemData>(System::String::NewUtf8(literals::ItemKindPaths[kind]));
        // Sorted before wrapping, so position in the catalogue list follows the sort order; index
        // 0 is what the default and starter methods use.
        SortBySortOrder(NullCheck(items), kind);
        lists[kind] = NewList();
        for (int32_t index = 0; index < items->Length(); ++index)
        {
            InventoryItem* const item = ManagedNew<InventoryItem>();
            // The only place in the shop where items are made; a second wrapper for a definition
            // would break the identity tests.
            item->Construct((*items)[index]);
            lists[kind]->Add(item);
        }
    }
    catalog0 = lists[0];
    catalog1 = lists[1];
    catalog2 = lists[2];
    catalog3 = lists[3];
    // The dictionary holds the same list objects as the four fields, so a change through one is
    // seen through the other.
    for (const int32_t kind : {1, 0, 2, 3})
        catalogByKind->set_Item(KindKey(kind), lists[kind]);
}

// Sorts in place by swapping neighbours and starting over after each swap. Orders 3, 1, 2 become
// 1, 3, 2, then 1, 2, 3, and a last walk finds nothing to swap. Arrays with fewer than two entries
// are left alone.
void ItemShop::SortBySortOrder(System::ArrayOf<ItemData*>* const items, const int32_t kind)
{
    int32_t index = 0;
    while (index + 1 < items->Length())
    {
        ItemData* const first = NullCheck((*items)[index]);
        ItemData* const second = NullCheck((*items)[index + 1]);
        if (second->get_SortOrder() < first->get_SortOrder())
        {
            (*items)[index] = second;
            (*items)[index + 1] = first;
            // Back to the start, since the smaller entry just moved forward may also belong before
            // its new left neighbour.
            index = 0;
            continue;
        }
        // Equal orders are reported but not swapped; swapping them would restart the loop for
        // ever.
        if (second->get_SortOrder() == first->get_SortOrder())
        {
            System::String* warning =
                System::String::Concat(Text(literals::MsgSameSortOrderA), Text(literals::ItemKindNames[kind]));
            warning = System::String::Concat(warning, Text(literals::MsgSameSortOrderB));
            warning = System::String::Concat(warning, first->get_DisplayName());
            warning = System::String::Concat(warning, Text(literals::MsgSameSortOrderC));
            warning = System::String::Concat(warning, second->get_DisplayName());
            DerozEngine::Debug::LogWarning(warning);
        }
        ++index;
    }
}
void ItemShop::ApplyUnlockAll()
{
    // Passes false because the flag is already set here, and UnlockAll(true) would return at once.
    if (unlockAll)
        UnlockAll(false);
}

ItemShop::ItemList* ItemShop::GetCatalog(const int32_t kind)
{
    switch (kind)
    {
    case 0:
        return catalog0;
    case 1:
        return catalog1;
    case 2:
        return catalog2;
    case 3:
        return catalog3;
    default:
        return nullptr;
    }
}

bool ItemShop::CanAfford(InventoryItem* const item)
{
    // A price equal to the balance is affordable.
    return GameState()->get_Coins() >= NullCheck(NullCheck(item)->get_Data())->get_Price();
}

// Only the balance and the entry's price count; the owner has no influence on the answer.
bool ItemShop::CanAffordEntry(InventoryItem* const owner, gameplay::ShopEntry* const entry)
{
    (void)owner;
    return GameState()->get_Coins() >= NullCheck(entry)->get_Price();
}

// Takes the price, records the upgrade on the owner and saves, in that order, so the save comes
// after both changes. With 120 coins and a price of 50, 70 remain; with 40 coins nothing changes
// and the result is false.
bool ItemShop::TryBuy(InventoryItem* const owner, gameplay::ShopEntry* const entry)
{
    GameStateManager* const state = GameState();
    const int32_t price = NullCheck(entry)->get_Price();
    if (state->get_Coins() < price)
        return false;
    state->SetCoins(state->get_Coins() - price);
    NullCheck(NullCheck(owner)->get_BoughtUpgrades())->Add(entry);
    state->SaveProgress();
    return true;
}

ItemShop::ItemList* ItemShop::GetAffordableItems()
{
    GameStateManager* const state = GameState();
    ItemList* const affordable = NewList();
    // This order of kinds decides the order of the result, so cheaper items of a later kind still
    // come after it.
    for (const int32_t kind : {1, 0, 2, 3})
    {
        ItemList* const catalog = NullCheck(GetCatalog(kind));
        for (int32_t index = 0; index < catalog->get_Count(); ++index)
        {
            InventoryItem* const item = catalog->get_Item(index);
            if (!state->IsItemOwned(item) && CanAfford(item))
                affordable->Add(item);
        }
    }
    return affordable;
}

// Checks price, kind, catalogue membership and ownership before it changes anything, then pays,
// adds the item to the owned list and equips it. A refused purchase is logged, while an item
// already owned returns silently.
void ItemShop::BuyItem(InventoryItem* const item)
{
    ItemData* const data = NullCheck(NullCheck(item)->get_Data());
    if (!CanAfford(item))
    {
        // While the tutorial runs, a balance that is too low does not stop the purchase.
        if (!NullCheck(TutorialController::Instance)->get_Running())
        {
            DerozEngine::Debug::LogError(
                System::String::Concat(Text(literals::MsgNotAffordable), data->get_DisplayName()));
            return;
        }
    }

    const int32_t kind = data->get_Kind();
    // Must come before the catalogue lookup: GetCatalog returns null for such a kind, and
    // NullCheck would throw instead of logging.
    if (kind < 0 || kind >= kKindCount)
    {
        DerozEngine::Debug::LogError(System::String::Concat(Text(literals::MsgBadItemKind), data->get_DisplayName()));
        DerozEngine::Debug::LogError(
            System::String::Concat(Text(literals::MsgNotInCatalogue), data->get_DisplayName()));
        return;
    }
    if (!Holds(NullCheck(GetCatalog(kind)), item))
    {
        DerozEngine::Debug::LogError(
            System::String::Concat(Text(literals::MsgNotInCatalogue), data->get_DisplayName()));
        return;
    }

    GameStateManager* const state = GameState();
    ItemList* const owned = OwnedList(state, kind);
    // Tested before payment, so asking for an owned item again costs nothing. It also means that
    // the item is not equipped again here.
    if (Holds(owned, item))
        return;
    // A negative balance keeps the old one: that makes the tutorial's purchase free.
    state->SetCoins(state->get_Coins() - data->get_Price());
    owned->Add(item);
    state->EquipItem(item);
}

void ItemShop::EquipDefaultItems()
{
    if (unlockAll)
        return;
    // Does nothing when the item is already owned, which lets this method be called repeatedly
    // without a second charge.
    BuyItem(NullCheck(catalog0)->get_Item(0));
    GameStateManager* const state = GameState();
    // Equips the first owned item of kind 0, which may differ from the first catalogue item if
    // another was owned earlier.
    state->EquipItem(OwnedList(state, 0)->get_Item(0));
}

void ItemShop::EquipDefaultKind1()
{
    if (unlockAll)
        return;
    BuyItem(NullCheck(catalog1)->get_Item(0));
    GameStateManager* const state = GameState();
    // As for kind 0, the first entry of the owned list is equipped, whether or not it was bought
    // just now.
    state->EquipItem(OwnedList(state, 1)->get_Item(0));
}

// Searches the catalogues by id, kind 0 first, and adds the first match that is not yet owned. No
// coins are taken and nothing is equipped; the caller gets the item back. Null means that no
// unowned item has the id.
InventoryItem* ItemShop::RestoreOwnedById(const int32_t itemId)
{
    GameStateManager* const state = GameState();
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        ItemList* const catalog = NullCheck(GetCatalog(kind));
        for (int32_t index = 0; index < catalog->get_Count(); ++index)
        {
            InventoryItem* const item = catalog->get_Item(index);
            ItemData* const data = NullCheck(item->get_Data());
            if (data->get_ItemId() != itemId)
                continue;
            // An item owned already is skipped for every kind, so a save that
            // repeats an id owns it once.
            ItemList* const owned = OwnedList(state, data->get_Kind());
            if (Holds(owned, item))
            {
                DerozEngine::Debug::LogWarning(
                    System::String::Concat(Text(literals::MsgAlreadyOwned), data->get_DisplayName()));
                continue;
            }
            owned->Add(item);
            return item;
        }
    }
    return nullptr;
}

// Works in two passes over kinds 3, 0 and 1: the first makes sure that each first catalogue item
// is owned, the second equips one item per kind. Kind 2 gets no starter. Each of the three
// catalogues must hold at least one item.
void ItemShop::EnsureStarterItems()
{
    GameStateManager* const state = GameState();
    for (const int32_t kind : {3, 0, 1})
    {
        InventoryItem* const first = NullCheck(GetCatalog(kind))->get_Item(0);
        ItemList* const owned = OwnedList(state, kind);
        if (!Holds(owned, first))
            owned->Add(first);
    }
    for (const int32_t kind : {3, 0, 1})
    {
        InventoryItem* const first = GetCatalog(kind)->get_Item(0);
        ItemList* const owned = OwnedList(state, kind);
        // The first item's sort order serves as an index into the owned list. With order 0 the
        // first owned item is equipped; with order 5 and two owned items the index is out of range
        // and the first catalogue item is used.
        const int32_t at = NullCheck(first->get_Data())->get_SortOrder();
        if (at < 0 || at >= owned->get_Count())
        {
            // An index outside the owned list equips the first catalogue item.
            DerozEngine::Debug::LogWarning(
                System::String::Concat(Text(literals::MsgStarterOutOfRange), first->get_Data()->get_DisplayName()));
            state->EquipItem(first);
            continue;
        }
        state->EquipItem(owned->get_Item(at));
    }
}

// Makes the whole catalogue owned, then equips the configured items and buys their upgrades. With
// runOnce set, the call is skipped if unlockAll is on, since ApplyUnlockAll does that work at
// start.
void ItemShop::UnlockAll(const bool runOnce)
{
    if (runOnce && unlockAll)
        return;
    GameStateManager* const state = GameState();
    // Credited before the TryBuy calls below, which check and charge the balance like a normal
    // purchase.
    if (unlockUpgrades > 0)
        state->SetCoins(state->get_Coins() + 100000);

    for (const int32_t kind : {3, 0, 1, 2})
    {
        // A fresh list replaces the old one, so items owned before do not appear twice.
        ItemList* const owned = NewList();
        state->OwnedItems->set_Item(KindKey(kind), owned);
        ItemList* const catalog = NullCheck(GetCatalog(kind));
        for (int32_t index = 0; index < catalog->get_Count(); ++index)
            owned->Add(catalog->get_Item(index));
    }

    if (DerozEngine::Object::op_Implicit(unlockItemExtra))
        state->EquipItemByData(unlockItemExtra);
    // The position in this array is also the key for the equipped lookup below, so each definition
    // must be of the kind that matches its index.
    ItemData* const unlockItems[3] = {unlockItem0, unlockItem1, unlockItem2};
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        if (!DerozEngine::Object::op_Implicit(unlockItems[kind]))
            continue;
        state->EquipItemByData(unlockItems[kind]);
        // At most three upgrades per item: a setting of 5 gives 3, a setting of 2 gives 2, and
        // zero or less buys none. The definition must offer at least that many.
        const int32_t offers = unlockUpgrades < 3 ? unlockUpgrades : 3;
        for (int32_t offer = 0; offer < offers; ++offer)
        {
            // Read back from the game state because TryBuy needs the owned item, while the
            // configured fields hold only definitions; equipping must come first.
            InventoryItem* const equipped = state->EquippedItems->get_Item(KindKey(kind));
            TryBuy(equipped, (*NullCheck(unlockItems[kind]->get_Upgrades()))[offer]);
        }
    }
    // Done last, so the panel is refreshed after the coins, owned lists and equipment have
    // changed.
    NullCheck(framework::GameUI::Instance)->RefreshMainPanel();
}

void ItemShop::RegisterMembers()
{
    ManagedClassBuilder members(ItemShop::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, ItemShop, kGameRunTime, catalog0, catalog1, catalog2, catalog3, catalogByKind);
    DEROZ_FIELDS(members, ItemShop, unlockAll, unlockItem0, unlockItem1, unlockItem2, unlockItemExtra, unlockUpgrades);
    members.StaticField("Instance", &ItemShop::Instance, TypeOf<ItemShop*>());
    members.Method<&ItemShop::Construct>(".ctor");
    // The engine calls Awake before Start on an object, so the catalogues are filled by the time
    // ApplyUnlockAll reads them. Swapping the two names would break that order.
    members.Method<&ItemShop::LoadCatalog>("Awake");
    members.Method<&ItemShop::ApplyUnlockAll>("Start");
    DEROZ_METHODS(members, ItemShop, GetCatalog, GetAffordableItems);
    // Static in C++ as well: these work on the game state and their arguments, so they need no
    // shop instance.
    DEROZ_METHODS_FLAGGED(members, ItemShop, kGamePublicStatic, CanAfford, CanAffordEntry, TryBuy);
    DEROZ_METHODS(members, ItemShop, BuyItem, EquipDefaultItems, EquipDefaultKind1, RestoreOwnedById,
                  EnsureStarterItems, UnlockAll);
    members.Method<&ItemShop::SortBySortOrder>("SortBySortOrder", kGamePublicStatic);
}
} // namespace game
