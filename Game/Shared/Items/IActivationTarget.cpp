/*
 * Registers the activation interface with the managed runtime; its one method is an abstract slot
 * that implementers must fill.
 */
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IActivationTarget::RegisterMembers()
{
    ManagedClassBuilder(IActivationTarget::s_Class)
        .Method<&IActivationTarget::Activate>("Activate", kGameSlot | kMethodAttributeAbstract);
}
} // namespace game
