#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace DerozGame
{
class GraphCanvas;
} // namespace DerozGame

namespace game
{
namespace framework
{
class StageDefinition;
} // namespace framework
namespace gameplay
{
class DisplayEntry;
class LevelDefinition;
class SpawnSlot;
class WaveNode;
} // namespace gameplay

// The run-time record of one stage of a level: reachability, completions and
// stars, and while it is played the wave sequencer over the stage's canvas
// (its start node is the first wave). Fields in declaration order.
class StageState final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();
    static void RegisterStageFlowMembers();

    static constexpr float kDefaultStepInterval = 3.0f;
    static constexpr float kResetStartTime = -10000000000.0f;

    // Managed constructor: step interval 3, everything else cleared.
    void Construct(framework::StageDefinition* stage, gameplay::LevelDefinition* level);

    bool get_IsRunning() const { return IsRunning; }
    void set_IsRunning(bool value) { IsRunning = value; }
    bool get_Halted() const { return Halted; }
    float get_StepInterval() const { return StepInterval; }
    void set_StepInterval(float seconds) { StepInterval = seconds; }
    System::Collections::Generic::List<gameplay::DisplayEntry*>* get_EarnedAwards() const { return EarnedAwards; }
    bool get_IntroShown() const { return IntroShown; }
    void set_IntroShown(bool value) { IntroShown = value; }
    bool get_IsVisible() const { return IsVisible; }
    void set_IsVisible(bool value) { IsVisible = value; }
    int32_t get_Completions() const { return Completions; }
    // Stores the count; a count of 1 or more tells the level manager.
    void set_Completions(int32_t count);
    bool IsCompleted() const { return Completions > 0; }
    int32_t get_Stars() const { return Stars; }
    // Clamped to 0..3.
    void set_Stars(int32_t stars);
    gameplay::LevelDefinition* get_Level() const { return Level; }
    framework::StageDefinition* get_Definition() const { return Definition; }
    bool get_HasStarted() const { return HasStarted; }
    int32_t get_EscapedCount() const { return EscapedCount; }
    void set_EscapedCount(int32_t count) { EscapedCount = count; }
    int32_t get_EscapedSpecialCount() const { return EscapedSpecialCount; }
    void set_EscapedSpecialCount(int32_t count) { EscapedSpecialCount = count; }
    void ResetStartTime() { startTime = kResetStartTime; }

    // The wave sequencer's per-frame step: the first wave 5 s after the
    // start, each next one after the last one's delay (and its kills when it
    // waits for them); the stage finishes once every wave is sent and no
    // enemy is left, later when a boss is in the scene.
    void Tick();
    // The finish the sequencer schedules.
    void FinishStage();
    // Starts the stage: loads its canvas, the step interval from the canvas'
    // wave delay and the start node, then the start delay.
    void Begin(bool resetStartTime);
    // Clears what the stage spawned, decides the awards earned (unearned
    // copies are destroyed) and counts a success as a completion.
    void End(bool success);
    // Seconds by difficulty 0, 1, 2: 45, 75, 135; unlimited time 99999.
    float GetTimeLimit();
    static constexpr float kUnlimitedTime = 99999.0f;
    static constexpr float kStartDelay = 2.5f;
    // Pushes the clock while it is held; the new held time.
    float HoldClock();
    static void FinishAsSuccess();
    static void FinishAsSuccessCallback();

    bool IsRunning;
    bool Halted;
    float StepInterval;
    System::Collections::Generic::List<gameplay::DisplayEntry*>* EarnedAwards;
    bool IntroShown;
    bool IsVisible;
    int32_t Completions;
    int32_t Stars;
    gameplay::LevelDefinition* Level;
    framework::StageDefinition* Definition;
    int32_t StepIndex;
    gameplay::WaveNode* StartNode;
    gameplay::WaveNode* CurrentNode;
    float lastWaveTime;
    float pausedTime;
    float startTime;
    float elapsed;
    bool started;
    System::ArrayOf<DerozEngine::GameObject*>* spawned;
    DerozGame::GraphCanvas* Graph;
    int32_t EscapedCount;
    int32_t EscapedSpecialCount;
    bool HasStarted;

    // The records of what the stages spawned; a new list at every Begin.
    inline static System::Collections::Generic::List<gameplay::SpawnSlot*>* s_SpawnedSlots = nullptr;
};
} // namespace game
