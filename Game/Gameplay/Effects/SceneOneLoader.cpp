#include "Game/Gameplay/Effects/SceneOneLoader.h"

#include "Managed/Engine/Objects/SceneManager.h"

namespace game::gameplay
{
void SceneOneLoader::Load()
{
    DerozEngine::SceneManagement::SceneManager::LoadScene(kSceneIndex);
}
} // namespace game::gameplay
