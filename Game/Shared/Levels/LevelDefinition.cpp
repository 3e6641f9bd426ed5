#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void LevelDefinition::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(LevelDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(LevelDefinition, tier))
        .Field(DEROZ_FIELD(LevelDefinition, reference))
        .Field(DEROZ_FIELD(LevelDefinition, needsSpecialUnlock))
        .Field(DEROZ_FIELD(LevelDefinition, levelNumber))
        .Field(DEROZ_FIELD(LevelDefinition, assetA))
        .Field(DEROZ_FIELD(LevelDefinition, assetB))
        .Field(DEROZ_FIELD(LevelDefinition, assetC))
        .Field(DEROZ_FIELD(LevelDefinition, stages))
        .Field(DEROZ_FIELD(LevelDefinition, prerequisites))
        .Method<&LevelDefinition::get_Tier>("get_Tier")
        .Method<&LevelDefinition::get_Reference>("get_Reference")
        .Method<&LevelDefinition::get_NeedsSpecialUnlock>("get_NeedsSpecialUnlock")
        .Method<&LevelDefinition::get_LevelNumber>("get_LevelNumber")
        .Method<&LevelDefinition::get_AssetA>("get_AssetA")
        .Method<&LevelDefinition::get_AssetB>("get_AssetB")
        .Method<&LevelDefinition::get_AssetC>("get_AssetC")
        .Method<&LevelDefinition::get_Stages>("get_Stages")
        .Method<&LevelDefinition::get_Prerequisites>("get_Prerequisites");
}
} // namespace game::gameplay
