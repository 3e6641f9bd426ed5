/*
 * Starts and ends a stage and supplies its time limit, clock hold and finish. Begin resets the
 * run, loads the wave graph and schedules StageStartDelay::Run, which alone lets Tick begin by
 * setting IsRunning. End destroys what the waves spawned, works out the awards from the player's
 * health and the escape counters, and counts the completion. Those counters are reset by Begin, so
 * End has to come before the next Begin.
 */
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/DisplayEntry.h"
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/LevelDefinition.h"
#include "Game/Shared/LevelManager.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/SpawnSlot.h"
#include "Game/Shared/StageDefinition.h"
#include "Game/Shared/StageState.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/WaveNode.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

#include <string>

namespace game
{
namespace
{
System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

bool NameIs(System::String* name, const char* text)
{
    return System::String::AreEqual(name, Text(text));
}

float RunHealth()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    return NullCheck(RequireAlive(managers->get_GameState())->Health)->get_Value();
}
} // namespace

void StageState::set_Completions(const int32_t count)
{
    Completions = count;
    // Told at every stored count from 1 up, so a repeated completion is reported as well as the
    // first.
    if (count >= 1)
        LevelManager::Instance->OnStageScored();
}

void StageState::set_Stars(const int32_t stars)
{
    Stars = DerozEngine::Mathf::Clamp(stars, 0, 3);
}

void StageState::Begin(const bool resetStartTime)
{
    // The delayed action takes no arguments; this object carries the stage and the flag across the
    // wait.
    StageStartDelay* const delay = ManagedNew<StageStartDelay>();
    delay->stage = this;
    delay->resetStartTime = resetStartTime;

    EscapedCount = 0;
    EscapedSpecialCount = 0;
    s_SpawnedSlots = DerozGame::NewEmptyList<gameplay::SpawnSlot*>();

    // Level numbers count from 0 and asset names from 1: level 4 gives the prefix, "5", the
    // separator and the definition's name.
    const std::string number = std::to_string(NullCheck(Level)->get_LevelNumber() + 1);
    System::String* const name = System::String::Concat(
        System::String::Concat(Text(literals::StageAssetPrefix), Text(number.c_str())),
        System::String::Concat(Text(literals::StageAssetSeparator), RequireAlive(Definition)->get_name()));
    Graph = DerozEngine::Resources::Load<DerozGame::GraphCanvas>(name);
    if (!DerozEngine::Object::op_Implicit(Graph))
    {
        // Nothing to play: the stage stays stopped instead of failing at its
        // first step.
        DerozEngine::Debug::LogError(System::String::Concat(Text(literals::MissingStageAssetMessage), name));
        return;
    }
    StepInterval = Graph->get_DefaultWaveDelay();
    StartNode = ManagedCastChecked<gameplay::WaveNode*>(Graph->get_StartNode());
    // As with a missing graph, this leaves before the delayed start is scheduled, so Run never
    // sets IsRunning for this call.
    if (StartNode == nullptr)
    {
        DerozEngine::Debug::LogError(
            System::String::Concat(Text(literals::MissingStartNodeMessage), Definition->get_DisplayName()));
        return;
    }

    CurrentNode = StartNode;
    Halted = false;
    startTime = 0.0f;
    pausedTime = 0.0f;
    // Makes Tick use the fixed first delay and move startTime along until a wave is out.
    started = false;
    StepIndex = 0;
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(delay, "Run"), nullptr, kStartDelay);
    // True at once, while IsRunning follows after kStartDelay; in between Tick does nothing.
    HasStarted = true;
}

void StageStartDelay::Run()
{
    const float now = DerozEngine::Time::get_time();
    if (resetStartTime)
        stage->startTime = now;
    stage->IsRunning = true;
    // The first wave's delay counts from here, so the start delay comes on top of it.
    stage->lastWaveTime = now;
    RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(0.0f);
}

void StageState::End(const bool success)
{
    HasStarted = false;
    if (s_SpawnedSlots != nullptr)
    {
        // Slots whose enemy is already gone destroy nothing. The list itself stays filled until
        // the next Begin replaces it.
        for (int32_t index = 0; index < s_SpawnedSlots->get_Count(); ++index)
            NullCheck(s_SpawnedSlots->get_Item(index))->DestroyInstance();
    }
    IsRunning = false;
    RequireAlive(framework::GameUI::Instance)->SetMainBarDelayed(0.0f);

    EarnedAwards = DerozGame::NewEmptyList<gameplay::DisplayEntry*>();
    System::ArrayOf<gameplay::DisplayEntry*>* const awards = RequireAlive(LevelManager::Instance)->get_Awards();
    const int32_t count = awards != nullptr ? awards->Length() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        gameplay::DisplayEntry* const award = (*awards)[index];
        // Copied before the award is judged; a copy that is not earned is destroyed again below,
        // so it does not stay in the scene. The name is read from the original.
        DerozEngine::Object* const copy = DerozEngine::Object::Instantiate(static_cast<DerozEngine::Object*>(award));
        System::String* const name = RequireAlive(award)->get_name();
        bool earned = false;
        // Health 100 earns the full award, 80 to just under 100 the high one, and 79 neither. An
        // award with a name not listed here is never earned.
        if (NameIs(name, literals::FullHealthAwardName))
            earned = RunHealth() >= 100.0f;
        else if (NameIs(name, literals::HighHealthAwardName))
        {
            const float health = RunHealth();
            earned = health < 100.0f && health >= 80.0f;
        }
        else if (NameIs(name, literals::EscapeAwardName))
            earned = RequireAlive(Definition)->get_SpecialObject() == nullptr && EscapedSpecialCount == 0 &&
                     EscapedCount > 0;
        else if (NameIs(name, literals::NoEscapeAwardName))
            earned = EscapedCount == 0;

        if (earned)
            EarnedAwards->Add(ManagedCastChecked<gameplay::DisplayEntry*>(copy));
        else if (DerozEngine::Object::op_Implicit(copy))
            DerozEngine::Object::Destroy(copy);
    }

    // Awards are worked out for a lost stage as well; the completion is counted for a success
    // alone.
    if (success)
        set_Completions(Completions + 1);
}

float StageState::GetTimeLimit()
{
    // Unlimited time wins over the difficulty, which is then not read.
    if (RequireAlive(LevelManager::Instance)->get_UnlimitedTime())
        return kUnlimitedTime;
    const int32_t difficulty = RequireAlive(Definition)->get_Difficulty();
    switch (difficulty)
    {
    case 0:
        return 45.0f;
    case 1:
        return 75.0f;
    case 2:
        return 135.0f;
    default:
    {
        // An unknown difficulty is logged and gets the shortest limit, so the stage can still be
        // played.
        const std::string value = std::to_string(difficulty);
        DerozEngine::Debug::LogError(
            System::String::Concat(Text(literals::InvalidDifficultyMessage), Text(value.c_str())));
        return 45.0f;
    }
    }
}

float StageState::HoldClock()
{
    // Moving the last wave's time to now restarts its delay: with a delay of 8 s, a hold that
    // begins after 3 s is followed by a full 8. The held frames add up in pausedTime, which Tick
    // takes off the elapsed time.
    lastWaveTime = DerozEngine::Time::get_time();
    pausedTime += DerozEngine::Time::get_deltaTime();
    return pausedTime;
}

void StageState::FinishAsSuccess()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    // Movement and character are stopped before the run is finished, so the player no longer acts
    // during the ending.
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(false);
    RequireAlive(managers->get_PlayerCharacter())->set_Active(false);
    RequireAlive(GameSceneController::Instance)->FinishRun(true);
}

void StageState::FinishAsSuccessCallback()
{
    // Where Tick's delayed FinishStage arrives.
    FinishAsSuccess();
}
} // namespace game
