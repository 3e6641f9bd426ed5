/*
 * Gives worn items a place on the player and registers the item classes with the managed runtime.
 * Construct resolves the player's root and the mount for the item's kind once; SpawnModel later
 * hangs each model under that stored mount. The managers object must therefore exist before an
 * equipment item is constructed.
 */
#include "Game/Shared/Items/EquipmentItem.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void EquipmentItem::Construct(ItemData* const definition)
{
    InventoryItem::Construct(definition);
    // The managers object's transform serves as the player's root; the mounts are searched below
    // it.
    root = NullCheck(ManagerBehaviour::Instance)->get_transform();
    switch (NullCheck(definition)->get_Kind())
    {
    case 2:
        mount = root->FindChild(System::String::NewUtf8(literals::Kind2MountName));
        break;
    case 1:
        mount = root->FindChild(System::String::NewUtf8(literals::Kind1MountName));
        break;
    // Kinds 0 and 3 land here and hang directly on the root.
    default:
        mount = root;
        break;
    }
}

DerozEngine::GameObject* EquipmentItem::SpawnModel(const DerozEngine::Vector3 position,
                                                   const DerozEngine::Quaternion rotation)
{
    DerozEngine::Object* const made =
        DerozEngine::Object::Instantiate(NullCheck(get_Data())->get_Prefab(), position, rotation);
    DerozEngine::GameObject* const model = ManagedCastChecked<DerozEngine::GameObject*>(made);
    DerozEngine::Transform* const transform = model->get_transform();
    transform->set_parent(mount);
    // Written after parenting, so it sets the final place: a model spawned at (5, 0, 2) ends at
    // world (0, 0, 0), whatever the mount's position. The rotation argument is used only by
    // Instantiate.
    transform->set_position(DerozEngine::Vector3(0.0f, 0.0f, 0.0f));
    instance = model;
    return model;
}

void EquipmentItem::RegisterMembers()
{

    ManagedClassBuilder members(EquipmentItem::s_Class);
    members.Parent(InventoryItem::s_Class);
    DEROZ_FIELDS(members, EquipmentItem, root, mount, instance);
    members.Method<&EquipmentItem::Construct>(".ctor");
    // Registered as an override so that it takes over the slot that InventoryItem registers for
    // SpawnModel.
    members.Method<&EquipmentItem::SpawnModel>("SpawnModel", kGameOverride);
}

void BasicInventoryItem::RegisterMembers()
{
    ManagedClassBuilder(BasicInventoryItem::s_Class)
        .Parent(InventoryItem::s_Class)
        .Method<&BasicInventoryItem::Construct>(".ctor");
}
} // namespace game::gameplay
