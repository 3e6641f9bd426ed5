/*
 * Keeps a per-load frame count of the game scene for derived drivers, answers two questions from
 * the game's singletons, and registers the class and its two count fields with the managed
 * runtime.
 */
#include "Tests/Game/Run/GameSceneRunDriver.h"

#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGameRun
{
bool GameSceneRunDriver::CountGameSceneFrame(bool& entered)
{
    entered = false;
    const DerozEngine::SceneManagement::Scene scene = DerozEngine::SceneManagement::SceneManager::GetActiveScene();
    if (scene.get_buildIndex() != kGameScene)
        return false;
    // Reloading scene 3 keeps its build index, so a changed handle marks the new load; the reset
    // to 0 and the increment below make its first frame 1.
    if (scene.get_handle() != m_SceneHandle)
    {
        m_SceneHandle = scene.get_handle();
        m_Frame = 0;
        entered = true;
    }
    // Each call adds one, so a driver must call this once per frame.
    ++m_Frame;
    return true;
}

DerozEngine::GameObject* GameSceneRunDriver::PlayerObject()
{
    game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
    // The engine's conversion is also false for a destroyed object whose pointer is not null.
    return DerozEngine::Object::op_Implicit(managers) ? managers->get_gameObject() : nullptr;
}

bool GameSceneRunDriver::Playing()
{
    game::GameSceneController* const controller = game::GameSceneController::Instance;
    // Without a live controller the answer is false and its state is not read.
    return DerozEngine::Object::op_Implicit(controller) &&
           controller->get_State() == game::GameSceneController::kPlayingState;
}

void RegisterGameSceneRunDriver(ManagedImage* const image)
{
    RegisterManagedClass<GameSceneRunDriver>(image, "", "GameSceneRunDriver")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GameSceneRunDriver, m_Frame), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(GameSceneRunDriver, m_SceneHandle), kFieldAttributePrivate);
}
} // namespace DerozGameRun
