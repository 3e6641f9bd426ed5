/*
 * Makes the kind-2 item type known to the managed runtime: ItemData as its parent, its mount
 * number field and its accessors, with get_Kind marked as an override.
 */
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void Kind2ItemData::RegisterMembers()
{
    ManagedClassBuilder(Kind2ItemData::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(Kind2ItemData, MountNumber))
        .Method<&Kind2ItemData::get_Kind>("get_Kind", kGameOverride)
        .Method<&Kind2ItemData::get_MountNumber>("get_MountNumber");
}
} // namespace game::framework
