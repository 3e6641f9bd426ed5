/*
 * Binds an owned item to its definition and clones that definition's prefab at a given pose. The
 * clone is handed to the caller.
 */
#include "Game/Shared/InventoryItem.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/ItemData.h"
#include "Game/Shared/ShopEntry.h"
#include "Managed/Engine/GameObject.h"
#include "Platform/ManagedRuntime/ManagedCast.h"

namespace game
{
void InventoryItem::Construct(ItemData* const definition)
{
    data = definition;
    boughtUpgrades = DerozGame::NewEmptyList<gameplay::ShopEntry*>();
}

DerozEngine::GameObject* InventoryItem::SpawnModel(const DerozEngine::Vector3 position,
                                                   const DerozEngine::Quaternion rotation)
{
    DerozEngine::Object* const model = DerozEngine::Object::Instantiate(get_Data()->get_Prefab(), position, rotation);
    // Instantiate returns the general Object type, so the checked cast enforces that the prefab is
    // a GameObject.
    return ManagedCastChecked<DerozEngine::GameObject*>(model);
}
} // namespace game
