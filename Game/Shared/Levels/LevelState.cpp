/*
 * Builds the run-time record of a level from its definition. The constructor walks the
 * definition's stage array and appends one state per entry to a list that the getter creates on
 * demand. RegisterMembers publishes the fields and accessors to managed code.
 */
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
    // States are appended in array order: three stages add the states for indices 0, 1 and 2, and
    // an empty array adds none.
    for (int32_t index = 0; index < stages->Length(); ++index)
    {
        StageState* const state = ManagedNew<StageState>();
        state->Construct((*stages)[index], level);
        states->Add(state);
    }
}

System::Collections::Generic::List<StageState*>* LevelState::get_Stages()
{
    // The new list is kept in the field, so callers share it and may add to it.
    if (stageStates == nullptr)
        stageStates = DerozGame::NewEmptyList<StageState*>();
    return stageStates;
}

void LevelState::RegisterMembers()
{
    ManagedClassBuilder members(LevelState::s_Class);
    DEROZ_FIELDS(members, LevelState, definition, completed, unlocked, specialUnlock, stageStates);
    members.Method<&LevelState::Construct>(".ctor");
    DEROZ_METHODS(members, LevelState, get_Definition, set_Definition, get_Completed, set_Completed, get_Unlocked,
                  set_Unlocked, get_SpecialUnlock, set_SpecialUnlock, get_Stages, set_Stages);
}
} // namespace game::gameplay
