#pragma once

#include "Managed/Engine/MonoBehaviour.h"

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
    using ItemList = System::Collections::Generic::List<InventoryItem*>;
    // The runtime's dictionaries take reference keys: a kind is a boxed int.
    using Catalog = System::Collections::Generic::Dictionary<System::Object*, ItemList*>;

    // Managed constructor: the empty kind dictionary.
    void Construct();

    // The list of the kind, null outside 0..3.
    ItemList* GetCatalog(int32_t kind);
    // Unowned and affordable, kinds 1, 0, 2, 3 in catalogue order.
    ItemList* GetAffordableItems();
    static bool CanAfford(InventoryItem* item);
    static bool CanAffordEntry(InventoryItem* owner, gameplay::ShopEntry* entry);
    static bool TryBuy(InventoryItem* owner, gameplay::ShopEntry* entry);
    // Free while the tutorial runs.
    void BuyItem(InventoryItem* item);
    // Skipped with unlockAll.
    void EquipDefaultItems();
    void RestoreOwnedById(int32_t kind, int32_t itemId);
    void EnsureStarterItems();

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
