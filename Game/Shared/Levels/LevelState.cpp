#include "Game/Shared/Levels/LevelState.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void LevelState::Construct(LevelDefinition* const level)
{
    definition = level;
    System::ArrayOf<framework::StageDefinition*>* const stages = NullCheck(NullCheck(level)->get_Stages());
    System::Collections::Generic::List<StageState*>* const states = get_Stages();
    for (int32_t index = 0; index < stages->Length(); ++index)
    {
        StageState* const state = ManagedNew<StageState>();
        state->Construct((*stages)[index], level);
        states->Add(state);
    }
}

System::Collections::Generic::List<StageState*>* LevelState::get_Stages()
{
    if (stageStates == nullptr)
        stageStates = DerozGame::NewEmptyList<StageState*>();
    return stageStates;
}
} // namespace game::gameplay

namespace game::gameplay
{
void LevelState::RegisterMembers()
{
    ManagedClassBuilder(LevelState::s_Class)
        .Field(DEROZ_FIELD(LevelState, definition))
        .Field(DEROZ_FIELD(LevelState, completed))
        .Field(DEROZ_FIELD(LevelState, unlocked))
        .Field(DEROZ_FIELD(LevelState, specialUnlock))
        .Field(DEROZ_FIELD(LevelState, stageStates))
        .Method<&LevelState::Construct>(".ctor")
        .Method<&LevelState::get_Definition>("get_Definition")
        .Method<&LevelState::set_Definition>("set_Definition")
        .Method<&LevelState::get_Completed>("get_Completed")
        .Method<&LevelState::set_Completed>("set_Completed")
        .Method<&LevelState::get_Unlocked>("get_Unlocked")
        .Method<&LevelState::set_Unlocked>("set_Unlocked")
        .Method<&LevelState::get_SpecialUnlock>("get_SpecialUnlock")
        .Method<&LevelState::set_SpecialUnlock>("set_SpecialUnlock")
        .Method<&LevelState::get_Stages>("get_Stages")
        .Method<&LevelState::set_Stages>("set_Stages");
}
} // namespace game::gameplay
