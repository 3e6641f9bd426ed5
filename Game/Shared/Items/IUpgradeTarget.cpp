/*
 * Registers the upgrade interface with the managed runtime; its abstract slot lets a model receive
 * a bought offer without its concrete class being known.
 */
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IUpgradeTarget::RegisterMembers()
{
    ManagedClassBuilder(IUpgradeTarget::s_Class)
        .Method<&IUpgradeTarget::ApplyUpgrade>("ApplyUpgrade", kGameSlot | kMethodAttributeAbstract);
}
} // namespace game
