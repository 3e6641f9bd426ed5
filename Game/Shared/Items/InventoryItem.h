#pragma once

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Array;
}

namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game
{
class ItemData;
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// An owned item: one definition and the upgrade offers bought for it.
class InventoryItem : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor with the definition; the bought list starts empty.
    void Construct(ItemData* definition);

    // Slots in order: the definition, the bought upgrades, the model.
    virtual ItemData* get_Data() { return data; }
    // Made empty on first read.
    virtual System::Collections::Generic::List<gameplay::ShopEntry*>* get_BoughtUpgrades();
    void set_BoughtUpgrades(System::Collections::Generic::List<gameplay::ShopEntry*>* upgrades)
    {
        boughtUpgrades = upgrades;
    }
    // Instantiates the definition's prefab at the pose and keeps it as the
    // model; an equipped kind-3 item's palette dresses its colourizer.
    virtual DerozEngine::GameObject* SpawnModel(DerozEngine::Vector3 position, DerozEngine::Quaternion rotation);
    // Destroys the model while it is alive.
    void DestroyModel();
    // Three boxed ints: the ids of the first three bought upgrades, -1 for
    // each missing one.
    System::Array* GetUpgradeIds();

    ItemData* data;
    System::Collections::Generic::List<gameplay::ShopEntry*>* boughtUpgrades;
    DerozEngine::GameObject* model;
};
} // namespace game
