#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IGroupSignalReceiver::RegisterMembers()
{
    ManagedClassBuilder(IGroupSignalReceiver::s_Class)
        .Method<&IGroupSignalReceiver::get_ReactsToGroupSignal>("get_ReactsToGroupSignal",
                                                                kGameSlot | kMethodAttributeAbstract)
        .Method<&IGroupSignalReceiver::OnGroupSignal>("OnGroupSignal", kGameSlot | kMethodAttributeAbstract);
}
} // namespace game
