/*
 * Switches scenes for the UI and saves progress on request. Each load uses Single mode, so the new
 * scene replaces the ones that are open.
 */
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Managed/Engine/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
using DerozEngine::SceneManagement::LoadSceneMode;
using DerozEngine::SceneManagement::SceneManager;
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
    // Reloading goes by build index: with scene 2 active, scene 2 is loaded again from its start.
    SceneManager::LoadScene(SceneManager::GetActiveScene().get_buildIndex(), LoadSceneMode::Single);
}

void GameUI::SaveProgressNow()
{
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    // Throws before the game state is asked for; the save itself is left to the game state.
    if (managers == nullptr)
        ThrowNullReferenceException();
    RequireAlive(managers->get_GameState())->SaveProgress();
}
} // namespace game::framework
