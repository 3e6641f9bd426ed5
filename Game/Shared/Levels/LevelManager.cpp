/*
 * Holds the game's levels and the player's place in them. Awake publishes the instance and builds
 * one LevelState per loaded definition; selecting a stage sets CurrentLevel and CurrentStage,
 * StartCurrentStage begins it, Update ticks it while the scene is playing and EndCurrentStage ends
 * it. OnStageScored marks a level whose last stage is completed and then looks for levels to
 * unlock. These steps share Levels, CurrentLevel and CurrentStage, so loading must come before
 * selection and selection before play. Registration is split over three methods that describe the
 * same class.
 */
#include "Game/Shared/Levels/LevelManager.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
// Completing the last stage completes the level, whatever the state of the earlier ones. The early
// return for an empty list also means FirstIncompleteStage has a stage to return.
void LevelManager::OnStageScored()
{
    if (CurrentLevel == nullptr)
        return;
    System::Collections::Generic::List<StageState*>* const stages = CurrentLevel->get_Stages();
    if (stages->get_Count() == 0)
        return;
    if (stages->get_Item(stages->get_Count() - 1)->IsCompleted())
    {
        // UpdateUnlocks reads this flag on prerequisite levels, so it has to be set first.
        CurrentLevel->set_Completed(true);
        UpdateUnlocks();
    }
    FirstIncompleteStage()->set_IsVisible(true);
}

bool LevelManager::IsRunning() const
{
    return !ClockHeld && CurrentStage != nullptr;
}

// Counts the live list, whereas GateOpen keeps the value it was last given.
bool LevelManager::IsGateEmpty()
{
    return get_TrackedActors()->get_Count() == 0;
}

using gameplay::LevelDefinition;
using gameplay::LevelState;

void LevelManager::Construct()
{
    Active = true;
    GateOpen = true;
}

void LevelManager::Awake()
{
    Instance = this;
    LoadLevels();
    Awards = DerozEngine::Resources::LoadAll<gameplay::DisplayEntry>(System::String::NewUtf8(literals::AwardsPath));
}

// Starts a fresh list, so states from an earlier call are dropped. Levels keeps the load order,
// which decides what the indexes in UnlockFirstLevel and GetStageStars refer to; no definitions
// gives an empty list.
void LevelManager::LoadLevels()
{
    Levels = DerozGame::NewEmptyList<LevelState*>();
    System::ArrayOf<LevelDefinition*>* const definitions =
        DerozEngine::Resources::LoadAll<LevelDefinition>(System::String::NewUtf8(literals::LevelDefinitionsPath));
    const int32_t count = definitions != nullptr ? definitions->Length() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        LevelState* const level = ManagedNew<LevelState>();
        level->Construct((*definitions)[index]);
        Levels->Add(level);
    }
}

// Each change of level is saved at once, which needs a ManagerBehaviour instance with a living
// game state.
void LevelManager::SetCurrentLevel(LevelState* const level)
{
    CurrentLevel = level;
    ManagerBehaviour* const managers = NullCheck(ManagerBehaviour::Instance);
    RequireAlive(managers->get_GameState())->SaveProgress();
}

// Sets the flag directly, without the prerequisite and special-unlock tests of UpdateUnlocks.
// Levels must hold at least one entry.
void LevelManager::UnlockFirstLevel()
{
    NullCheck(NullCheck(Levels)->get_Item(0))->set_Unlocked(true);
}

// The scan continues after a match: if two levels share a definition, the later one ends up
// current, and progress is saved at each match. An unknown definition changes nothing.
void LevelManager::SelectStage(framework::StageDefinition* const definition)
{
    for (int32_t index = 0; index < NullCheck(Levels)->get_Count(); ++index)
    {
        LevelState* const level = Levels->get_Item(index);
        System::Collections::Generic::List<StageState*>* const stages = NullCheck(level)->get_Stages();
        for (int32_t stage = 0; stage < stages->get_Count(); ++stage)
        {
            if (NullCheck(stages->get_Item(stage))->get_Definition() != definition)
                continue;
            SetCurrentLevel(level);
            set_CurrentStage(stages->get_Item(stage));
        }
    }
}

bool LevelManager::AllStagesButLastCompleted()
{
    System::Collections::Generic::List<StageState*>* const stages = NullCheck(CurrentLevel)->get_Stages();
    // With 4 stages this checks indexes 0 to 2; with one or none it checks nothing and the answer
    // is true.
    for (int32_t index = 0; index + 1 < stages->get_Count(); ++index)
    {
        if (!NullCheck(stages->get_Item(index))->IsCompleted())
            return false;
    }
    return true;
}

// Returns a new array, so a caller that changes it leaves the level's own list alone; the
// StageState objects are shared.
System::ArrayOf<StageState*>* LevelManager::GetCurrentStages()
{
    System::Collections::Generic::List<StageState*>* const stages = NullCheck(CurrentLevel)->get_Stages();
    System::ArrayOf<StageState*>* const copy = System::ArrayOf<StageState*>::From(
        System::Array::New(StageState::s_Class, static_cast<uintptr_t>(stages->get_Count())));
    for (int32_t index = 0; index < stages->get_Count(); ++index)
        (*copy)[index] = stages->get_Item(index);
    return copy;
}

void LevelManager::StartCurrentStage()
{
    if (CurrentStage != nullptr)
        CurrentStage->Begin(false);
    // The win is delayed by 0.05 s rather than called here, and FinishAsWon then needs a living
    // scene controller.
    if (AutoWin)
        RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(this, "FinishAsWon"), nullptr, 0.05f);
}

void LevelManager::FinishAsWon()
{
    RequireAlive(GameSceneController::Instance)->FinishRun(true);
}

void LevelManager::Update()
{
    // The controller is tested before its state is read, so without one the stage just does not
    // tick.
    if (CurrentStage != nullptr && DerozEngine::Object::op_Implicit(GameSceneController::Instance) &&
        GameSceneController::Instance->get_State() == GameSceneController::kPlayingState)
        CurrentStage->Tick();
}

void LevelManager::EndCurrentStage(const bool success)
{
    if (CurrentStage != nullptr)
        CurrentStage->End(success);
}

void LevelManager::ResetStageClock()
{
    RequireAlive(framework::PoolManager::Instance)->DespawnDestroyedAndRest();
    NullCheck(CurrentStage)->lastWaveTime = StageState::kResetStartTime;
}

void LevelManager::LogDiagnostic()
{
    DerozEngine::Debug::Log(System::String::NewUtf8(literals::LevelManagerDiagnosticMessage));
}

// Unlocked levels are skipped, so none is locked again here. Completed flags stay unchanged during
// the pass, so unlocking does not chain: if B needs A and C needs B, completing A opens B, and C
// waits until B is completed.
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

        bool met = true;
        System::ArrayOf<LevelDefinition*>* const prerequisites = definition->get_Prerequisites();
        const int32_t count = prerequisites != nullptr ? prerequisites->Length() : 0;
        // Stops at the first prerequisite found incomplete; one that matches no entry in Levels
        // does not block.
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

// Completions of 2, 1, 0, 0 give the stage at index 2. When all are above zero the last stage is
// returned, and null for an empty list.
StageState* LevelManager::FirstIncompleteStage()
{
    System::Collections::Generic::List<StageState*>* const stages = CurrentLevel->get_Stages();
    for (int32_t index = 0; index < stages->get_Count(); ++index)
    {
        if (stages->get_Item(index)->get_Completions() <= 0)
            return stages->get_Item(index);
    }
    return stages->get_Count() > 0 ? stages->get_Item(stages->get_Count() - 1) : nullptr;
}

System::Array* LevelManager::GetStageStars(const int32_t levelIndex)
{
    System::Collections::Generic::List<StageState*>* const stages =
        NullCheck(NullCheck(Levels)->get_Item(levelIndex))->get_Stages();
    System::ArrayOf<System::Object*>* const stars = System::ArrayOf<System::Object*>::From(
        System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(stages->get_Count())));
    for (int32_t index = 0; index < stages->get_Count(); ++index)
    {
        int32_t value = NullCheck(stages->get_Item(index))->get_Stars();
        (*stars)[index] = ManagedValueBox(ManagedClassOf<int32_t>(), &value);
    }
    return stars->AsArray();
}

// Null clears the stage, which stops Update's ticks and makes IsRunning false.
void LevelManager::set_CurrentStage(StageState* const stage)
{
    CurrentStage = stage;
    if (stage != nullptr)
        stage->set_IsVisible(true);
}

// The gate follows the count at this moment: three actors close it, an empty list opens it. Later
// additions or removals do not move GateOpen by themselves.
void LevelManager::set_TrackedActors(System::Collections::Generic::List<Actor*>* const actors)
{
    TrackedActors = actors;
    SetGateOpen(NullCheck(actors)->get_Count() == 0);
}

// Construct leaves the list unset, so it is created on first read.
System::Collections::Generic::List<Actor*>* LevelManager::get_TrackedActors()
{
    if (TrackedActors == nullptr)
        TrackedActors = DerozGame::NewEmptyList<Actor*>();
    return TrackedActors;
}

void LevelManager::SetGateOpen(const bool open)
{
    GateOpen = open;
}

void LevelManager::RegisterMembers()
{
    ManagedClassBuilder members(LevelManager::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, LevelManager, UnlimitedTime, ClockHeld, AutoWin, Awards, Active, CurrentStage, GateOpen,
                 Levels, CurrentLevel, TrackedActors, SpeedFactor);
    members.StaticField("Instance", &LevelManager::Instance, TypeOf<LevelManager*>());
    members.Method<&LevelManager::Construct>(".ctor");
    DEROZ_METHODS(members, LevelManager, OnStageScored, IsRunning, IsGateEmpty, UpdateUnlocks, FirstIncompleteStage,
                  get_CurrentStage, set_CurrentStage, get_TrackedActors, get_SpeedFactor, set_SpeedFactor, set_Active,
                  SetGateOpen);
}

void LevelManager::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(LevelManager::s_Class);
    DEROZ_METHODS(members, LevelManager, Awake, LoadLevels, get_CurrentLevel, get_Levels, get_Awards, get_UnlimitedTime,
                  SetCurrentLevel, UnlockFirstLevel, GetStageStars, set_TrackedActors, GetCurrentStages, SelectStage,
                  AllStagesButLastCompleted, StartCurrentStage, EndCurrentStage, ResetStageClock);
    members.Method<&LevelManager::LogDiagnostic>("LogDiagnostic", kGamePublicStatic);
}

void LevelManager::RegisterStageFlowMembers()
{
    ManagedClassBuilder members(LevelManager::s_Class);
    DEROZ_METHODS(members, LevelManager, Update, FinishAsWon);
}
} // namespace game
