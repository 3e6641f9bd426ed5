/*
 * Turns a change of scene state into the work of entering play or the menu. SetState stores the
 * value and then runs EnterPlay or EnterMenu, which drive the singletons for scrolling, music,
 * levels, tweens and pools. EnterPlay wakes what EnterMenu put to rest: the scroller hidden for
 * the menu is shown and rebuilt on the next entry. With the first-run message due, EnterPlay ends
 * early and leaves the level start to what follows the message.
 */
#include "Game/Shared/GameSceneController.h"

#include "Game/Shared/BackgroundScroller.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/GuideCharacter.h"
#include "Game/Shared/GuideProfile.h"
#include "Game/Shared/LevelManager.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/MusicPlayer.h"
#include "Game/Shared/PoolManager.h"
#include "Game/Shared/StageIntroCarrier.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
namespace
{
constexpr int32_t kNeverSleep = -1;
constexpr int32_t kSystemSleep = -2;
constexpr int32_t kPlayMusicTrack = 3;
constexpr int32_t kFirstRunMessageProgress = 50;

void PlayClip(DerozEngine::AudioSource* const source, DerozEngine::AudioClip* const clip)
{
    RequireAlive(source)->set_clip(clip);
    source->Play();
}

void EnterPlay(GameSceneController* const scene)
{
    DerozEngine::Screen::set_sleepTimeout(kNeverSleep);
    // The carrier is optional and skipped when there is none, whereas the camera, scroller and
    // music player below are demanded through RequireAlive.
    if (gameplay::StageIntroCarrier* const carrier = gameplay::StageIntroCarrier::Instance;
        DerozEngine::Object::op_Implicit(carrier))
    {
        carrier->get_gameObject()->SetActive(true);
        carrier->ResetToHome();
    }
    PlayClip(scene->sceneAudio, scene->playClip);
    RequireAlive(DerozEngine::Camera::get_main())->get_transform()->set_position(scene->cameraStartPosition);
    BackgroundScroller* const scroller = RequireAlive(BackgroundScroller::Instance);
    // The scroller is switched on before it is rebuilt, because EnterMenu leaves its game object
    // inactive.
    scroller->get_gameObject()->SetActive(true);
    scroller->Rebuild();
    scroller->LoadSpeedFactor();
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kPlayMusicTrack);

    const int32_t progress =
        DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefTutorialProgress), 0);
    // An unset preference reads as 0 and play starts at once. A stored 50 shows the message and
    // returns, so BeginPlay and the level activation below do not run in this call.
    if (progress == kFirstRunMessageProgress)
    {
        // The guide's portrait, none before a guide is chosen.
        framework::GuideProfile* const guide = RequireAlive(framework::GuideCharacter::Instance)->get_Current();
        RequireAlive(framework::GameUI::Instance)
            ->ShowMessage(System::String::NewUtf8(literals::FirstRunMessageTitle),
                          System::String::NewUtf8(literals::FirstRunMessageText),
                          MethodAction(scene, "FirstRunMessageClosed"),
                          guide != nullptr ? guide->get_Portrait() : nullptr, 0.0f);
        return;
    }
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->BeginPlay();
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    levels->set_Active(true);
    levels->SetGateOpen(true);
}

void EnterMenu(GameSceneController* const scene)
{
    DerozEngine::Screen::set_sleepTimeout(kSystemSleep);
    PlayClip(scene->sceneAudio, scene->menuClip);
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    // The manager's tween is ended before the pools are emptied.
    RequireAlive(framework::TweenRunner::Instance)->EndTween(ManagerBehaviour::Instance->get_transform(), nullptr);
    RequireAlive(BackgroundScroller::Instance)->get_gameObject()->SetActive(false);
    framework::PoolManager* const pools = RequireAlive(framework::PoolManager::Instance);
    pools->DespawnAll();
    pools->DespawnDestroyedAndRest();
}
} // namespace

void GameSceneController::Construct()
{
    openMenuAtStart = true;
    keepStageSelection = true;
    forcedTutorialProgress = 50;
}

void GameSceneController::SetState(const int32_t value)
{
    // Stored before the entry work, so code called from there reads the new state. Equal values
    // are not filtered: setting the playing state twice runs EnterPlay twice. Any value other than
    // the two tested is only stored.
    state = value;
    if (value == kPlayingState)
        EnterPlay(this);
    else if (value == kMenuState)
        EnterMenu(this);
}
} // namespace game
