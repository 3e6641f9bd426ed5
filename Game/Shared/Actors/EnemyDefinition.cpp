/*
 * Supplies an enemy's display name and a random pick from its integer choices, each with a
 * fallback when the field is left empty, and registers the class with the managed runtime as a
 * ScriptableObject.
 */
#include "Game/Shared/Actors/EnemyDefinition.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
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
    // Range excludes its upper bound for integers, so three choices give index 0, 1 or 2. An empty
    // array must not get here, as it has no element to return.
    return (*choices)[DerozEngine::Random::Range(0, choices->Length())];
}

void EnemyDefinition::RegisterMembers()
{
    ManagedClassBuilder members(EnemyDefinition::s_Class);
    members.Parent(ScriptableObject::s_Class);
    DEROZ_FIELDS(members, EnemyDefinition, spawnable, valueA, choices, displayName, prefab, objectA, tracked, valueB,
                 valueC, valueD, factorA, variant, objectB, valueE, valueF, rewardReduction, variant0, variant1,
                 variant2);
    members.Method<&EnemyDefinition::Construct>(".ctor");
    DEROZ_METHODS(members, EnemyDefinition, get_DisplayName, get_Prefab, get_Variant, set_Variant, get_Choices,
                  get_Tracked, PickChoice);
}
} // namespace game::gameplay
