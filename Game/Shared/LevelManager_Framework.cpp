/*
 * Works out which levels are unlocked, which stage comes next and how many stars a level's stages
 * hold, and keeps the current stage, the tracked actors and the gate flag. Unlocking reads the
 * completed flags in Levels, so a level must be marked completed before UpdateUnlocks runs.
 * FirstIncompleteStage needs CurrentLevel to be set.
 */
#include "Game/Shared/LevelManager.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actor.h"
#include "Game/Shared/LevelDefinition.h"
#include "Game/Shared/LevelState.h"
#include "Game/Shared/StageState.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
using gameplay::LevelDefinition;
using gameplay::LevelState;

void LevelManager::Construct()
{
    Active = true;
    GateOpen = true;
}

// One pass is enough: unlocking depends on other levels' completed flags, which this loop does not
// change, so list order does not matter. Unlocked levels are skipped and so are not locked again
// here.
void LevelManager::UpdateUnlocks()
{
    if (Levels == nullptr)
        return;
    for (int32_t index = 0; index < Levels->get_Count(); ++index)
    {
        LevelState* const level = Levels->get_Item(index);
        if (level->get_Unlocked())
            continue;
        LevelDefinition* const definition = level->get_Definition();
        if (definition->get_NeedsSpecialUnlock() && !level->get_SpecialUnlock())
            continue;

        // No prerequisites leaves this true. With prerequisite A completed and B not, A keeps it
        // true, B turns it false and both loops stop.
        bool met = true;
        System::ArrayOf<LevelDefinition*>* const prerequisites = definition->get_Prerequisites();
        const int32_t count = prerequisites != nullptr ? prerequisites->Length() : 0;
        for (int32_t p = 0; p < count && met; ++p)
        {
            for (int32_t other = 0; other < Levels->get_Count() && met; ++other)
            {
                LevelState* const candidate = Levels->get_Item(other);
                if (candidate->get_Definition() == (*prerequisites)[p])
                    met = candidate->get_Completed();
            }
        }
        level->set_Unlocked(met);
    }
}

StageState* LevelManager::FirstIncompleteStage()
{
    System::Collections::Generic::List<StageState*>* const stages = CurrentLevel->get_Stages();
    for (int32_t index = 0; index < stages->get_Count(); ++index)
    {
        if (stages->get_Item(index)->get_Completions() <= 0)
            return stages->get_Item(index);
    }
    // All stages have completions, so the last one stands in; an empty list gives null.
    return stages->get_Count() > 0 ? stages->get_Item(stages->get_Count() - 1) : nullptr;
}

System::Array* LevelManager::GetStageStars(const int32_t levelIndex)
{
    System::Collections::Generic::List<StageState*>* const stages =
        NullCheck(NullCheck(Levels)->get_Item(levelIndex))->get_Stages();
    // The array holds object references, so each star count is boxed.
    System::ArrayOf<System::Object*>* const stars = System::ArrayOf<System::Object*>::From(
        System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(stages->get_Count())));
    for (int32_t index = 0; index < stages->get_Count(); ++index)
    {
        int32_t value = NullCheck(stages->get_Item(index))->get_Stars();
        (*stars)[index] = ManagedValueBox(ManagedClassOf<int32_t>(), &value);
    }
    return stars->AsArray();
}

void LevelManager::set_CurrentStage(StageState* const stage)
{
    CurrentStage = stage;
    if (stage != nullptr)
        stage->set_IsVisible(true);
}

System::Collections::Generic::List<Actor*>* LevelManager::get_TrackedActors()
{
    // Created on first use, so IsGateEmpty can count without a null test.
    if (TrackedActors == nullptr)
        TrackedActors = DerozGame::NewEmptyList<Actor*>();
    return TrackedActors;
}

void LevelManager::SetGateOpen(const bool open)
{
    GateOpen = open;
}
} // namespace game
