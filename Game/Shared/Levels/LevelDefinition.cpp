/*
 * Registers the level asset type with the managed runtime: a ScriptableObject whose data is
 * exposed through getters and no setters. LevelManager loads these assets and reads their
 * prerequisites when it unlocks levels.
 */
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void LevelDefinition::RegisterMembers()
{
    ManagedClassBuilder members(LevelDefinition::s_Class);
    members.Parent(ScriptableObject::s_Class);
    DEROZ_FIELDS(members, LevelDefinition, tier, reference, needsSpecialUnlock, levelNumber, assetA, assetB, assetC,
                 stages, prerequisites);
    DEROZ_METHODS(members, LevelDefinition, get_Tier, get_Reference, get_NeedsSpecialUnlock, get_LevelNumber,
                  get_AssetA, get_AssetB, get_AssetC, get_Stages, get_Prerequisites);
}
} // namespace game::gameplay
