/*
 * Loads the game scene in the background behind a progress image. Start waits through the tween
 * runner, BeginLoad starts the coroutine, and LoadBody polls the load once a frame, holding back
 * the scene switch until the load reports its held progress.
 */
#include "Game/Framework/LoadingScreen.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
namespace
{
ManagedIterator LoadBody(LoadingScreen* const screen)
{
    co_yield nullptr;
    DerozEngine::AsyncOperation* const load = DerozEngine::SceneManagement::SceneManager::LoadSceneAsync(
        LoadingScreen::kGameSceneIndex, DerozEngine::SceneManagement::LoadSceneMode::Single);
    if (load == nullptr)
        co_return;
    // Set before the first poll; the load then stops at 0.9 and isDone stays false until
    // activation is allowed below.
    load->set_allowSceneActivation(false);
    co_yield nullptr;
    while (!load->get_isDone())
    {
        const float progress = load->get_progress();
        // Dividing by 0.9 makes a held load show a full bar: progress 0.45 fills half, 0.9 fills
        // all, and the clamp keeps later values up to 1.0 at full.
        if (DerozEngine::Object::op_Implicit(screen->ProgressImage))
            screen->ProgressImage->set_fillAmount(DerozEngine::Mathf::Clamp01(progress / LoadingScreen::kHeldProgress));
        if (progress == LoadingScreen::kHeldProgress)
            load->set_allowSceneActivation(true);
        co_yield nullptr;
    }
}
} // namespace

void LoadingScreen::Start()
{
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "BeginLoad"), nullptr, kStartDelay);
}

void LoadingScreen::BeginLoad()
{
    StartCoroutineWithoutHandle(LoadRoutine());
}

System::Collections::IEnumerator* LoadingScreen::LoadRoutine()
{
    return LoadBody(this);
}

void LoadingScreen::RegisterMembers()
{
    ManagedClassBuilder members(LoadingScreen::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(LoadingScreen, ProgressImage));
    DEROZ_METHODS(members, LoadingScreen, Start, BeginLoad, LoadRoutine);
}
} // namespace game::framework
