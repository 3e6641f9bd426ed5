/*
 * Prepares the shop's kind dictionary and maps a kind number to its catalogue list.
 */
#include "Game/Shared/ItemShop.h"

#include "Game/Shared/InventoryItem.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game
{
void ItemShop::Construct()
{
    catalogByKind = ManagedNew<Catalog>();
    catalogByKind->Construct();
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
    // Kinds below 0 or above 3 have no list, so callers must be ready for null.
    default:
        return nullptr;
    }
}
} // namespace game
