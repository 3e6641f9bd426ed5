#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class Array;
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace game
{
class Actor;
class StageState;
namespace framework
{
class StageDefinition;
} // namespace framework
namespace gameplay
{
class DisplayEntry;
class LevelState;
} // namespace gameplay

// The level singleton on the scene controller's object: the levels and their
// progress, the current stage and the clock the stage sequencer reads.
class LevelManager final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();
    static void RegisterStageFlowMembers();

    // Managed constructor: the run active, the gate open.
    void Construct();
    // Engine wake: the instance, the levels and the award definitions from
    // the resources.
    void Awake();
    // One level state per level definition in the resources, in their order.
    void LoadLevels();
    // Stores the level, then saves the progress.
    void SetCurrentLevel(gameplay::LevelState* level);
    void UnlockFirstLevel();
    // Every stage made from the definition becomes current, its level with it.
    void SelectStage(framework::StageDefinition* definition);
    // Every stage of the current level but the last is completed.
    bool AllStagesButLastCompleted();
    // The stages of the current level as an array.
    System::ArrayOf<StageState*>* GetCurrentStages();
    // Engine update: the current stage's wave step while the scene plays.
    void Update();
    // Begins the current stage (its start time kept at 0); with AutoWin the
    // run is won 0.05 s later.
    void StartCurrentStage();
    void FinishAsWon();
    void EndCurrentStage(bool success);
    // Every registered object despawned, then the next wave at once.
    void ResetStageClock();
    static void LogDiagnostic();

    // The stage scored: the level completed when its last stage is, the
    // unlocks run, then the first incomplete stage becomes visible.
    void OnStageScored();
    // Not held and a current stage.
    bool IsRunning() const;
    bool IsGateEmpty();
    // Unlocks every level whose prerequisites are completed (and whose special
    // unlock is set when it needs one); unlocking is never undone.
    void UpdateUnlocks();
    // The first stage of the current level not completed, else its last.
    StageState* FirstIncompleteStage();
    // One boxed int per stage of the level at the index: its stars, in stage
    // order (the save's stage record).
    System::Array* GetStageStars(int32_t levelIndex);

    StageState* get_CurrentStage() const { return CurrentStage; }
    // Stores it; a stage set becomes visible.
    void set_CurrentStage(StageState* stage);
    gameplay::LevelState* get_CurrentLevel() const { return CurrentLevel; }
    System::Collections::Generic::List<gameplay::LevelState*>* get_Levels() const { return Levels; }
    // Created empty on first use.
    System::Collections::Generic::List<Actor*>* get_TrackedActors();
    // Stores the list; the gate opens when it is empty.
    void set_TrackedActors(System::Collections::Generic::List<Actor*>* actors);
    float get_SpeedFactor() const { return SpeedFactor; }
    // Never below 0.
    void set_SpeedFactor(float factor) { SpeedFactor = factor < 0.0f ? 0.0f : factor; }
    void set_Active(bool value) { Active = value; }
    bool get_UnlimitedTime() const { return UnlimitedTime; }
    System::ArrayOf<gameplay::DisplayEntry*>* get_Awards() const { return Awards; }
    // Stores the gate; the scene's spawner opens or closes with it.
    void SetGateOpen(bool open);

    bool UnlimitedTime;
    bool ClockHeld;
    bool AutoWin;
    System::ArrayOf<gameplay::DisplayEntry*>* Awards;
    bool Active;
    StageState* CurrentStage;
    bool GateOpen;
    System::Collections::Generic::List<gameplay::LevelState*>* Levels;
    gameplay::LevelState* CurrentLevel;
    System::Collections::Generic::List<Actor*>* TrackedActors;
    float SpeedFactor;

    inline static LevelManager* Instance = nullptr;
};
} // namespace game
