/*
 * Registers a data asset's five fields and their getters with the managed runtime.
 */
#include "Game/Gameplay/Levels/PlainDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PlainDefinition::RegisterMembers()
{
    ManagedClassBuilder members(PlainDefinition::s_Class);
    members.Parent(DerozEngine::ScriptableObject::s_Class);
    DEROZ_FIELDS(members, PlainDefinition, number, reference, valueA, valueB, valueC);
    // get_Name has no field in the list above: it returns the name inherited from the base object.
    DEROZ_METHODS(members, PlainDefinition, get_Name, get_Number, get_Reference, get_ValueA, get_ValueB, get_ValueC);
}
} // namespace game::gameplay
