#include "Game/Shared/Actors/EnemyDefinition.h"

#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
System::String* EnemyDefinition::get_DisplayName()
{
    return System::String::IsNullOrEmpty(displayName) ? get_name() : displayName;
}

int32_t EnemyDefinition::PickChoice()
{
    if (choices == nullptr || choices->Length() == 0)
        return 5;
    return (*choices)[DerozEngine::Random::Range(0, choices->Length())];
}
} // namespace game::gameplay
