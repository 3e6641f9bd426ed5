/*
 * Registers the group-signal interface with the runtime; both methods are abstract slots, so a
 * receiver has to implement query and handler alike.
 */
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IGroupSignalReceiver::RegisterMembers()
{
    ManagedClassBuilder members(IGroupSignalReceiver::s_Class);
    DEROZ_METHODS_FLAGGED(members, IGroupSignalReceiver, kGameSlot | kMethodAttributeAbstract, get_ReactsToGroupSignal,
                          OnGroupSignal);
}
} // namespace game
