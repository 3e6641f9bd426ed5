#include "Game/Gameplay/Levels/PlainDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PlainDefinition::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PlainDefinition::s_Class)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(PlainDefinition, number))
        .Field(DEROZ_FIELD(PlainDefinition, reference))
        .Field(DEROZ_FIELD(PlainDefinition, valueA))
        .Field(DEROZ_FIELD(PlainDefinition, valueB))
        .Field(DEROZ_FIELD(PlainDefinition, valueC))
        .Method<&PlainDefinition::get_Name>("get_Name")
        .Method<&PlainDefinition::get_Number>("get_Number")
        .Method<&PlainDefinition::get_Reference>("get_Reference")
        .Method<&PlainDefinition::get_ValueA>("get_ValueA")
        .Method<&PlainDefinition::get_ValueB>("get_ValueB")
        .Method<&PlainDefinition::get_ValueC>("get_ValueC");
}
} // namespace game::gameplay
