/*
 * Registers the kind-0 item type with the managed runtime: ItemData as parent, two prefabs and the
 * shot interval as fields.
 */
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void WeaponData::RegisterMembers()
{
    ManagedClassBuilder members(WeaponData::s_Class);
    members.Parent(ItemData::s_Class);
    DEROZ_FIELDS(members, WeaponData, projectilePrefab, muzzleFlashPrefab, fireInterval);
    // Registered apart from the plain accessors because it carries the override flag.
    members.Method<&WeaponData::get_Kind>("get_Kind", kGameOverride);
    DEROZ_METHODS(members, WeaponData, get_FireInterval, set_FireInterval);
}
} // namespace game::gameplay
