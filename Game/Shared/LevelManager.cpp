/*
 * Reacts to a scored stage and answers whether a stage is running and whether tracked actors
 * remain.
 */
#include "Game/Shared/LevelManager.h"

#include "Game/Shared/LevelState.h"
#include "Game/Shared/StageState.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game
{
void LevelManager::OnStageScored()
{
    if (CurrentLevel == nullptr)
        return;
    System::Collections::Generic::List<StageState*>* const stages = CurrentLevel->get_Stages();
    // With a stage present, FirstIncompleteStage cannot return null below.
    if (stages->get_Count() == 0)
        return;
    if (stages->get_Item(stages->get_Count() - 1)->IsCompleted())
    {
        // Marked before UpdateUnlocks, which reads the completed flag of prerequisite levels.
        CurrentLevel->set_Completed(true);
        UpdateUnlocks();
    }
    FirstIncompleteStage()->set_IsVisible(true);
}

bool LevelManager::IsRunning() const
{
    return !ClockHeld && CurrentStage != nullptr;
}

bool LevelManager::IsGateEmpty()
{
    return get_TrackedActors()->get_Count() == 0;
}
} // namespace game
