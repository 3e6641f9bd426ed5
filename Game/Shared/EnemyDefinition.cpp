/*
 * Gives an enemy's shown name, falling back to get_name() when displayName is null or empty.
 */
#include "Game/Shared/EnemyDefinition.h"

#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
System::String* EnemyDefinition::get_DisplayName()
{
    return System::String::IsNullOrEmpty(displayName) ? get_name() : displayName;
}
} // namespace game::gameplay
