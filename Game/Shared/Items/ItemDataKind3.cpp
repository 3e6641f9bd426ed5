/*
 * Registers the kind-3 definition under ItemData, adding the palette that
 * InventoryItem::SpawnModel reads, and overriding get_Kind so that a plain ItemData reference
 * answers 3.
 */
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void ItemDataKind3::RegisterMembers()
{
    ManagedClassBuilder(ItemDataKind3::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(ItemDataKind3, payload))
        .Method<&ItemDataKind3::get_Kind>("get_Kind", kGameOverride)
        .Method<&ItemDataKind3::get_Payload>("get_Payload");
}
} // namespace game::gameplay
