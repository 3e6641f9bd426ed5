/*
 * Implements an owned item: its definition, the upgrades bought for it and the model spawned from
 * it. SpawnModel clones the prefab, remembers the clone for DestroyModel and, if the clone has a
 * colourizer, applies the palette of the equipped kind-3 item from the game state. The upgrade
 * list is reached through a getter that creates it on demand, which GetUpgradeIds relies on.
 */
#include "Game/Shared/Items/InventoryItem.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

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
    DerozEngine::Object* const clone = DerozEngine::Object::Instantiate(get_Data()->get_Prefab(), position, rotation);
    DerozEngine::GameObject* const spawned = ManagedCastChecked<DerozEngine::GameObject*>(clone);
    // Stored before the early returns below, so DestroyModel also reaches models that get no
    // palette.
    model = spawned;
    // The engine's conversion to bool is false for null and for destroyed objects, which a plain
    // pointer test would not catch.
    if (!DerozEngine::Object::op_Implicit(spawned))
        return spawned;

    // The equipped kind-3 item's palette dresses the model.
    gameplay::PaletteColourizer* const colourizer = spawned->GetComponentInChildren<gameplay::PaletteColourizer>();
    // Models without a colourizer are complete here, and they need neither the managers object nor
    // the game state.
    if (!DerozEngine::Object::op_Implicit(colourizer))
        return spawned;
    framework::GameStateManager* const state = RequireAlive(NullCheck(ManagerBehaviour::Instance)->get_GameState());
    // The dictionary takes reference keys, so the kind is boxed from this local.
    int32_t kind = 3;
    InventoryItem* decoration = nullptr;
    // With no kind-3 item equipped, the model keeps its prefab colours. Otherwise the item under
    // key 3 must have an ItemDataKind3 definition, or the checked cast fails.
    if (NullCheck(state->EquippedItems)->TryGetValue(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), decoration) &&
        decoration != nullptr)
        colourizer->set_Palette(
            ManagedCastChecked<gameplay::ItemDataKind3*>(NullCheck(decoration->get_Data()))->get_Payload());
    return spawned;
}

System::Collections::Generic::List<gameplay::ShopEntry*>* InventoryItem::get_BoughtUpgrades()
{
    // Covers a list that was set to null through set_BoughtUpgrades; callers can add to the result
    // directly.
    if (boughtUpgrades == nullptr)
        boughtUpgrades = DerozGame::NewEmptyList<gameplay::ShopEntry*>();
    return boughtUpgrades;
}

void InventoryItem::DestroyModel()
{
    // The field is not cleared, but the test turns false once the engine has destroyed the model,
    // so a later call does nothing.
    if (DerozEngine::Object::op_Implicit(model))
        DerozEngine::Object::Destroy(model);
}

// The result has three entries whatever was bought. Two upgrades of types 4 and 7 give 4, 7, -1; a
// fourth upgrade is left out.
System::Array* InventoryItem::GetUpgradeIds()
{
    System::ArrayOf<System::Object*>* const ids =
        System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 3));
    for (int32_t index = 0; index < 3; ++index)
    {
        // Reset on each pass, so a missing upgrade cannot repeat the id before it.
        int32_t id = -1;
        if (index < get_BoughtUpgrades()->get_Count())
            id = NullCheck(get_BoughtUpgrades()->get_Item(index))->get_UpgradeType();
        (*ids)[index] = ManagedValueBox(ManagedClassOf<int32_t>(), &id);
    }
    return ids->AsArray();
}

void InventoryItem::RegisterMembers()
{
    ManagedClassBuilder members(InventoryItem::s_Class);
    DEROZ_FIELDS(members, InventoryItem, data, boughtUpgrades, model);
    members.Method<&InventoryItem::Construct>(".ctor");
    // These getters are virtual in C++, so they are registered with slots; set_BoughtUpgrades is
    // not and has none.
    DEROZ_METHODS_FLAGGED(members, InventoryItem, kGameSlot, get_Data, get_BoughtUpgrades);
    members.Method<&InventoryItem::set_BoughtUpgrades>("set_BoughtUpgrades");
    members.Method<&InventoryItem::SpawnModel>("SpawnModel", kGameSlot);
    DEROZ_METHODS(members, InventoryItem, DestroyModel, GetUpgradeIds);
}
} // namespace game
