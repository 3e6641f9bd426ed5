/*
 * Loads scenes for the game UI and saves, reloads or, in builds with debug commands, alters the
 * player's progress. Work on progress starts with State(), which hands out the live game state or
 * raises. The debug commands change coins, stages or the completed list in memory, then save once
 * at their end, so an exception on the way leaves that save undone. The reset ends with a scene
 * load instead.
 */
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
using DerozEngine::SceneManagement::LoadSceneMode;
using DerozEngine::SceneManagement::SceneManager;

// The game state; a missing managers object or manager raises before
// anything changes.
GameStateManager* State()
{
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    if (managers == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(managers->get_GameState());
}

#if DEROZ_GAME_DEBUG_COMMANDS
constexpr int32_t kTestCoins = 100000;

// 1, 2 or 3.
int32_t RandomStars()
{
    // The upper bound is left out, so 4 gives at most 3; the casts select the integer overload.
    return DerozEngine::Random::Range(static_cast<int32_t>(1), static_cast<int32_t>(4));
}

void EnterCompleted(GameStateManager* const state, StageState* const stage)
{
    System::Collections::Generic::List<StageDefinition*>* const completed = NullCheck(state->get_CompletedStages());
    // IndexOf gives -1 for an absent entry, so completing a stage twice lists its definition once.
    if (completed->IndexOf(stage->get_Definition()) < 0)
        completed->Add(stage->get_Definition());
}

void CompleteOnce(GameStateManager* const state, StageState* const stage)
{
    // The new roll replaces the old stars even when it is lower, while completions add up.
    stage->set_Stars(RandomStars());
    stage->set_Completions(stage->get_Completions() + 1);
    EnterCompleted(state, stage);
}
#endif
} // namespace

void GameUI::LoadSceneIndexOne()
{
    SceneManager::LoadScene(1, LoadSceneMode::Single);
}

void GameUI::LoadNamedScene()
{
    SceneManager::LoadScene(System::String::NewUtf8(literals::AlternateSceneName), LoadSceneMode::Single);
}

void GameUI::ReloadActiveScene()
{
    // The index comes from the active scene at the time of the call, so this works from whichever
    // scene is showing.
    SceneManager::LoadScene(SceneManager::GetActiveScene().get_buildIndex(), LoadSceneMode::Single);
}

void GameUI::SaveProgressNow()
{
    State()->SaveProgress();
}

void GameUI::ReloadProgress()
{
    State()->LoadProgress();
}

#if DEROZ_GAME_DEBUG_COMMANDS
void GameUI::ResetProgressAndRestart()
{
    // Called for its check alone: ResetProgress is static and would otherwise run without a game
    // state.
    State();
    GameStateManager::ResetProgress(false);
    // Loaded after the reset, so the new scene's objects start from the reset progress.
    SceneManager::LoadScene(1, LoadSceneMode::Single);
}

void GameUI::GrantTestCoins()
{
    GameStateManager* const state = State();
    // Added to the balance, not set: 250 coins become 100250.
    state->SetCoins(state->get_Coins() + kTestCoins);
    state->SaveProgress();
}

void GameUI::CompleteAllStages()
{
    GameStateManager* const state = State();
    System::ArrayOf<StageState*>* const stages = RequireAlive(LevelManager::Instance)->GetCurrentStages();
    // A null array counts as no stages, and the display and the save still follow. A null element
    // raises.
    for (int32_t index = 0; stages != nullptr && index < stages->Length(); ++index)
        CompleteOnce(state, NullCheck((*stages)[index]));
    ShowCompletionProgress(state->GetCompletionFraction());
    RefreshStageButtons();
    state->SaveProgress();
}

void GameUI::CompleteCurrentStage()
{
    GameStateManager* const state = State();
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    // Kept in a local because the current stage is replaced below, and the completed list needs
    // the finished one.
    StageState* const completed = NullCheck(levels->get_CurrentStage());
    completed->set_Stars(RandomStars());
    completed->set_Completions(completed->get_Completions() + 1);
    // Searched after the completion is counted, so the search runs on the updated stage.
    StageState* const next = levels->FirstIncompleteStage();
    levels->set_CurrentStage(next);
    NullCheck(next)->set_IsVisible(true);
    EnterCompleted(state, completed);
    ShowStageDetails(next, true);
    ShowCompletionProgress(state->GetCompletionFraction());
    state->SaveProgress();
}
#endif
} // namespace game::framework
