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
    return (*choices)[DerozEngine::Random::Range(0, choices->Length())];
}
} // namespace game::gameplay

namespace game::gameplay
{
void EnemyDefinition::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(EnemyDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(EnemyDefinition, spawnable))
        .Field(DEROZ_FIELD(EnemyDefinition, valueA))
        .Field(DEROZ_FIELD(EnemyDefinition, choices))
        .Field(DEROZ_FIELD(EnemyDefinition, displayName))
        .Field(DEROZ_FIELD(EnemyDefinition, prefab))
        .Field(DEROZ_FIELD(EnemyDefinition, objectA))
        .Field(DEROZ_FIELD(EnemyDefinition, tracked))
        .Field(DEROZ_FIELD(EnemyDefinition, valueB))
        .Field(DEROZ_FIELD(EnemyDefinition, valueC))
        .Field(DEROZ_FIELD(EnemyDefinition, valueD))
        .Field(DEROZ_FIELD(EnemyDefinition, factorA))
        .Field(DEROZ_FIELD(EnemyDefinition, variant))
        .Field(DEROZ_FIELD(EnemyDefinition, objectB))
        .Field(DEROZ_FIELD(EnemyDefinition, valueE))
        .Field(DEROZ_FIELD(EnemyDefinition, valueF))
        .Field(DEROZ_FIELD(EnemyDefinition, rewardReduction))
        .Field(DEROZ_FIELD(EnemyDefinition, variant0))
        .Field(DEROZ_FIELD(EnemyDefinition, variant1))
        .Field(DEROZ_FIELD(EnemyDefinition, variant2))
        .Method<&EnemyDefinition::Construct>(".ctor")
        .Method<&EnemyDefinition::get_DisplayName>("get_DisplayName")
        .Method<&EnemyDefinition::get_Prefab>("get_Prefab")
        .Method<&EnemyDefinition::get_Variant>("get_Variant")
        .Method<&EnemyDefinition::set_Variant>("set_Variant")
        .Method<&EnemyDefinition::get_Choices>("get_Choices")
        .Method<&EnemyDefinition::get_Tracked>("get_Tracked")
        .Method<&EnemyDefinition::PickChoice>("PickChoice");
}
} // namespace game::gameplay
