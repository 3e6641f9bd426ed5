#pragma once

#include "Game/Shared/Items/InventoryItem.h"

namespace DerozEngine
{
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// An owned item worn by the player: its model goes under the player's mount
// of its kind (a named child for kinds 1 and 2, else the player's root).
class EquipmentItem final : public InventoryItem
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // The owned item's constructor, then the player's root and the mount.
    void Construct(ItemData* definition);

    // Instantiates the prefab at the pose under the mount, at the world
    // origin; the base's model is not made.
    DerozEngine::GameObject* SpawnModel(DerozEngine::Vector3 position, DerozEngine::Quaternion rotation) override;

    DerozEngine::Transform* root;
    DerozEngine::Transform* mount;
    DerozEngine::GameObject* instance;
};

// An owned item with nothing of its own.
class BasicInventoryItem final : public InventoryItem
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct(ItemData* definition) { InventoryItem::Construct(definition); }
};
} // namespace game::gameplay
