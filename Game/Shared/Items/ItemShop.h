#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace System::Collections::Generic
{
template <class T>
class List;
template <class K, class V>
class Dictionary;
} // namespace System::Collections::Generic

namespace game
{
class InventoryItem;
class ItemData;
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// The catalogue of purchasable items, one list per kind 0..3 ascending by
// sort order, sold for coins through the game state.
class ItemShop final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    using ItemList = System::Collections::Generic::List<InventoryItem*>;
    // The runtime's dictionaries take reference keys: a kind is a boxed int.
    using Catalog = System::Collections::Generic::Dictionary<System::Object*, ItemList*>;

    // Managed constructor: the empty kind dictionary.
    void Construct();

    // Engine wake: the instance, and each kind's item definitions from its
    // resource folder, ascending by sort order (equal ones keep their load
    // order, with a warning), wrapped as the catalogue.
    void LoadCatalog();
    // Engine start: the unlock routine when unlockAll is set.
    void ApplyUnlockAll();
    // The list of the kind, null outside 0..3.
    ItemList* GetCatalog(int32_t kind);
    // Unowned and affordable, kinds 1, 0, 2, 3 in catalogue order.
    ItemList* GetAffordableItems();
    static bool CanAfford(InventoryItem* item);
    // The owner is not read.
    static bool CanAffordEntry(InventoryItem* owner, gameplay::ShopEntry* entry);
    // With enough coins: pays, records the offer as bought and saves.
    static bool TryBuy(InventoryItem* owner, gameplay::ShopEntry* entry);
    // Pays, owns and equips an item of the catalogue; free while the tutorial
    // runs (the balance never goes negative).
    void BuyItem(InventoryItem* item);
    // Unless unlockAll: buys and equips the first kind-0 item.
    void EquipDefaultItems();
    // The same for kind 1.
    void EquipDefaultKind1();
    // The save loader: owns the first catalogue item of that id (kinds 0 to
    // 3 in order); null when none has it.
    InventoryItem* RestoreOwnedById(int32_t itemId);
    // The save loader: owns the first catalogue item of kinds 3, 0 and 1,
    // then equips the owned item at its sort order.
    void EnsureStarterItems();
    // Owns everything and equips the unlock items with their offers.
    void UnlockAll(bool runOnce);
    // The catalogue's order: a restarting exchange sort by sort order; equal
    // neighbours are reported (each time the walk passes them) and keep their
    // load order.
    static void SortBySortOrder(System::ArrayOf<ItemData*>* items, int32_t kind);

    ItemList* catalog0;
    ItemList* catalog1;
    ItemList* catalog2;
    ItemList* catalog3;
    Catalog* catalogByKind;
    bool unlockAll;
    ItemData* unlockItem0;
    ItemData* unlockItem1;
    ItemData* unlockItem2;
    ItemData* unlockItemExtra;
    int32_t unlockUpgrades;

    inline static ItemShop* Instance = nullptr;
};
} // namespace game
