#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void WeaponData::RegisterMembers()
{
    ManagedClassBuilder(WeaponData::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(WeaponData, projectilePrefab))
        .Field(DEROZ_FIELD(WeaponData, muzzleFlashPrefab))
        .Field(DEROZ_FIELD(WeaponData, fireInterval))
        .Method<&WeaponData::get_Kind>("get_Kind", kGameOverride)
        .Method<&WeaponData::get_FireInterval>("get_FireInterval")
        .Method<&WeaponData::set_FireInterval>("set_FireInterval");
}
} // namespace game::gameplay
