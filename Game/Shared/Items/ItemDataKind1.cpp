/*
 * Registers the kind-1 definition under ItemData, adding its mount flag and overriding get_Kind,
 * so code holding a plain ItemData still gets 1.
 */
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void ItemDataKind1::RegisterMembers()
{
    ManagedClassBuilder(ItemDataKind1::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(ItemDataKind1, mountFlag))
        .Method<&ItemDataKind1::get_Kind>("get_Kind", kGameOverride)
        .Method<&ItemDataKind1::get_MountFlag>("get_MountFlag");
}
} // namespace game::gameplay
