/*
 * Registers two behaviours whose Start method does nothing, and a plain record class.
 */
#include "Game/Gameplay/Effects/IdleBehaviours.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void IdleBehaviour::RegisterMembers()
{
    ManagedClassBuilder(IdleBehaviour::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&IdleBehaviour::Nothing>("Start");
}

void IdleBehaviourB::RegisterMembers()
{
    ManagedClassBuilder(IdleBehaviourB::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&IdleBehaviourB::Nothing>("Start");
}

// The record derives from System::Object instead of MonoBehaviour and gets a parent only, with no
// fields or methods to add.
void EmptyRecord::RegisterMembers()
{
    ManagedClassBuilder(EmptyRecord::s_Class).Parent(System::Object::s_Class);
}
} // namespace game::gameplay
