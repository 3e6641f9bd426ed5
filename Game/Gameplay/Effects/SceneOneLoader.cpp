/*
 * Loads one fixed scene, given by its build index, whenever Load is called, and registers Load by
 * name so that the managed runtime can find it.
 */
#include "Game/Gameplay/Effects/SceneOneLoader.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void SceneOneLoader::Load()
{
    DerozEngine::SceneManagement::SceneManager::LoadScene(kSceneIndex);
}

void SceneOneLoader::RegisterMembers()
{
    ManagedClassBuilder(SceneOneLoader::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&SceneOneLoader::Load>("Load");
}
} // namespace game::gameplay
