#include "Game/Shared/Levels/LevelState.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"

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
