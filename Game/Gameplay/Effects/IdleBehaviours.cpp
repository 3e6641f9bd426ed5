#include "Game/Gameplay/Effects/IdleBehaviours.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void IdleBehaviour::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(IdleBehaviour::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&IdleBehaviour::Nothing>("Start");
}
} // namespace game::gameplay

namespace game::gameplay
{
void IdleBehaviourB::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(IdleBehaviourB::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&IdleBehaviourB::Nothing>("Start");
}
} // namespace game::gameplay

namespace game::gameplay
{
void EmptyRecord::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(EmptyRecord::s_Class).Parent(System::Object::s_Class);
}
} // namespace game::gameplay
