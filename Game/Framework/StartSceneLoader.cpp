/*
 * Install creates a host object carrying this component, and the component's start callback then
 * loads the title scene.
 */
#include "Game/Framework/StartSceneLoader.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
void StartSceneLoader::Install()
{
    DerozEngine::GameObject* const host = DerozEngine::GameObject::New(System::String::NewUtf8("StartSceneLoader"));
    // The component is enough: the engine calls its Start later, so the scene load does not happen
    // inside Install.
    host->AddComponent<StartSceneLoader>();
}

void StartSceneLoader::Start()
{
    DerozEngine::SceneManagement::SceneManager::LoadScene(literals::TitleSceneIndex);
}

void StartSceneLoader::RegisterMembers()
{
    // Install is registered as static because it runs before an instance exists.
    ManagedClassBuilder(StartSceneLoader::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&StartSceneLoader::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&StartSceneLoader::Start>("Start");
}
} // namespace game::framework
