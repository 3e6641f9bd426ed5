/*
 * Switches the scene between play and menu and carries a run from its end to the result. FinishRun
 * opens an ending and RunEnding splits it: a loss waits for a delayed CompleteLostRun, while a win
 * brings in the finish object and gets its panel opened. CompleteRun records the stage, shows the
 * result and clears runEnding, which until then makes further FinishRun calls return at once. The
 * remaining code applies the quality level and supplies spawn points, formations and pickup
 * bursts, mostly placed by the view's half extents.
 */
#include "Game/Shared/RunFlow/GameSceneController.h"

#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
namespace
{
constexpr int32_t kNeverSleep = -1;
constexpr int32_t kSystemSleep = -2;
constexpr int32_t kPlayMusicTrack = 3;
constexpr int32_t kFirstRunMessageProgress = 50;

// The clip is set before Play because the source plays the clip it holds; only the source is
// checked for being alive.
void PlayClip(DerozEngine::AudioSource* const source, DerozEngine::AudioClip* const clip)
{
    RequireAlive(source)->set_clip(clip);
    source->Play();
}

// Sets up the view, sound and background in either case, but starts the run itself only when no
// first-run message is due. With the message up, BeginPlay and the level manager's activation are
// left out here, and the message carries FirstRunMessageClosed as its close action.
void EnterPlay(GameSceneController* const scene)
{
    DerozEngine::Screen::set_sleepTimeout(kNeverSleep);
    // The intro carrier is optional and skipped when absent, unlike the scroller and the music
    // player below, which are required.
    if (gameplay::StageIntroCarrier* const carrier = gameplay::StageIntroCarrier::Instance;
        DerozEngine::Object::op_Implicit(carrier))
    {
        carrier->get_gameObject()->SetActive(true);
        carrier->ResetToHome();
    }
    PlayClip(scene->sceneAudio, scene->playClip);
    RequireAlive(DerozEngine::Camera::get_main())->get_transform()->set_position(scene->cameraStartPosition);
    BackgroundScroller* const scroller = RequireAlive(BackgroundScroller::Instance);
    scroller->get_gameObject()->SetActive(true);
    scroller->Rebuild();
    scroller->LoadSpeedFactor();
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kPlayMusicTrack);

    // A missing entry reads as 0, which takes the ordinary path.
    const int32_t progress =
        DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefTutorialProgress), 0);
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
    // Turns a missing manager into a managed null reference exception before the member call.
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->BeginPlay();
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    levels->set_Active(true);
    levels->SetGateOpen(true);
}

// Silences the run behind the menu: the manager's movement tween ends, the background is hidden
// and the registered objects go back to their pools or are destroyed.
void EnterMenu(GameSceneController* const scene)
{
    DerozEngine::Screen::set_sleepTimeout(kSystemSleep);
    PlayClip(scene->sceneAudio, scene->menuClip);
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    // A tween left on the manager's transform would go on moving it under the menu.
    RequireAlive(framework::TweenRunner::Instance)->EndTween(ManagerBehaviour::Instance->get_transform(), nullptr);
    RequireAlive(BackgroundScroller::Instance)->get_gameObject()->SetActive(false);
    framework::PoolManager* const pools = RequireAlive(framework::PoolManager::Instance);
    pools->DespawnAll();
    // A second sweep takes what is still registered after DespawnAll and drops entries whose
    // object has been destroyed.
    pools->DespawnDestroyedAndRest();
}
} // namespace

void GameSceneController::Construct()
{
    openMenuAtStart = true;
    keepStageSelection = true;
    // The same value that EnterPlay and RunEnding compare the tutorial progress with.
    forcedTutorialProgress = 50;
}

// Stores the state first, so code called during the entry already reads the new one. There is no
// check for a change: setting the current state again runs its entry again. A value other than
// playing or menu is only stored.
void GameSceneController::SetState(const int32_t value)
{
    state = value;
    if (value == kPlayingState)
        EnterPlay(this);
    else if (value == kMenuState)
        EnterMenu(this);
}

namespace
{
// Pi / 180, so 90 degrees become about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;
} // namespace

// Sine goes to x and cosine to y, so 0 degrees is straight up and the angle grows clockwise: with
// centre (0, 0) and radius 2, 0 gives (0, 2) and 90 gives (2, 0). Exactly -1 asks for a random
// angle; pass 359 to get that direction.
DerozEngine::Vector2 GameSceneController::PointOnCircle(const float centreX, const float centreY, const float radius,
                                                        float degrees)
{
    if (degrees == -1.0f)
        degrees = DerozEngine::Random::get_value() * 360.0f;
    const float radians = degrees * kDegreesToRadians;
    return DerozEngine::Vector2(centreX + radius * DerozEngine::Mathf::Sin(radians),
                                centreY + radius * DerozEngine::Mathf::Cos(radians));
}

// With nothing saved the level is 2, the highest that SetQualityLevel accepts.
int32_t GameSceneController::GetQualityLevel()
{
    return DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefQualityLevel), 2);
}

// A level outside 0 to 2 is ignored: neither saved nor applied. The camera, its glow effect and
// the scroller are each optional, so the setting can be changed where some of them are absent.
void GameSceneController::SetQualityLevel(const int32_t level)
{
    if (level < 0 || level > 2)
        return;
    // Saved before anything is refreshed, so a GetQualityLevel made during the steps below returns
    // the new level.
    DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(literals::PrefQualityLevel), level);
    DerozEngine::Camera* const camera = DerozEngine::Camera::get_main();
    if (DerozEngine::Object::op_Implicit(camera))
    {
        gameplay::GlowEffect* const effect = camera->GetComponent<gameplay::GlowEffect>();
        // The glow is off at level 0 and on at 1 and 2.
        if (DerozEngine::Object::op_Implicit(effect))
            effect->set_enabled(level > 0);
    }

    System::ArrayOf<gameplay::QualitySwitch*>* const switches =
        DerozEngine::Object::FindObjectsOfType<gameplay::QualitySwitch>();
    for (int32_t i = 0; switches != nullptr && i < switches->Length(); ++i)
        (*switches)[i]->Apply();
    if (DerozEngine::Object::op_Implicit(BackgroundScroller::Instance))
        BackgroundScroller::Instance->Rebuild();
}

// The four arguments are fractions of the view's half size, not distances. With a half width of 8,
// left -0.5 and right 0.5 give an x between -4 and 4. The camera's position is not added, so the
// point is measured from the world origin.
DerozEngine::Vector3 GameSceneController::RandomPointInView(const float left, const float right, const float bottom,
                                                            const float top)
{
    // The view measured now, not the extents of the wake.
    const DerozEngine::Vector3 half =
        framework::PoolManager::GetCameraBounds(DerozEngine::Camera::get_main()).get_extents();
    const float x = DerozEngine::Random::Range(half.x * left, half.x * right);
    const float y = DerozEngine::Random::Range(half.y * bottom, half.y * top);
    return DerozEngine::Vector3(x, y, 0.0f);
}

namespace
{
constexpr float kLossResultDelay = 3.0f;
constexpr float kFinishFlyInSeconds = 2.0f;
constexpr float kPlayerToFinishSeconds = 1.0f;
// Keeps the finish object in the scene for a moment after CompleteRun has shown the result.
constexpr float kFinishCleanupDelay = 1.0f;
// The finish's clip plays this long before its end opens the panel.
constexpr float kFinishClipSeconds = 1.0f;
// Sent by name, so it has to match a method on the finish object; without a match the message is
// dropped silently.
constexpr const char* kFinishOpenMessage = "Open";
// The guided first run's progress at its first stage: a win shows the
// guide's finishing message.
constexpr int32_t kTutorialFinishProgress = 50;
} // namespace

// The first call decides the run. If the player is lost and a win is reported during the three
// seconds before the lost run completes, the win finds runEnding set and changes nothing.
// CompleteRun clears the flag.
void GameSceneController::FinishRun(const bool won)
{
    if (runEnding || state == kMenuState)
        return;
    runEnding = true;
    if (!won)
    {
        // Only a loss stops the level manager here; a win goes on to the finish sequence with it
        // untouched.
        RequireAlive(LevelManager::Instance)->set_Active(false);
        // The lost player stops firing and sinks out of the view.
        if (ManagerBehaviour::Instance == nullptr)
            ThrowNullReferenceException();
        RequireAlive(ManagerBehaviour::Instance->get_PlayerWeapon())->Sink(false);
        // Its messages end with it: none is left over the result or the
        // next run, and no close action reaches a run that did not open it.
        if (DerozEngine::Object::op_Implicit(framework::GameUI::Instance))
            framework::GameUI::Instance->DropMessage();
    }
    RunEnding(won);
}

// Keeps the outcome in lastRunWon, since the later steps arrive through callbacks, and CompleteRun
// reads it from there. A loss only schedules CompleteLostRun. A win shows the guide's message when
// due, flies the finish in, and moves the player to its place while the finish approaches.
void GameSceneController::RunEnding(const bool won)
{
    lastRunWon = won;
    if (!won)
    {
        // No owner is given, so the call is not tied to another object's end.
        RequireAlive(framework::TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, "CompleteLostRun"), nullptr, kLossResultDelay);
        return;
    }

    if (DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefTutorialProgress)) ==
        kTutorialFinishProgress)
    {
        framework::GuideProfile* const guide = RequireAlive(framework::GuideCharacter::Instance)->get_Current();
        RequireAlive(framework::GameUI::Instance)
            ->ShowMessage(System::String::NewUtf8(literals::menu::MessageTitle),
                          System::String::NewUtf8(literals::TutorialFinishMessage), nullptr,
                          guide != nullptr ? guide->get_Portrait() : nullptr, 0.0f);
    }
    // The finish starts two units beyond the right edge, at x 10 for a half width of 8, so it is
    // not seen appearing.
    const DerozEngine::Vector2 extents = get_ViewExtents();
    finishInstance = DerozEngine::SoftCast<DerozEngine::GameObject>(DerozEngine::Object::Instantiate(
        finishPrefab, DerozEngine::Vector3(extents.x + 2.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity()));
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    if (finishInstance != nullptr)
        runner->MoveTo(finishInstance->get_transform(), false, framework::TweenRunner::EaseOutCurve(),
                       MethodAction(this, "FinishArrived"), kFinishFlyInSeconds, 2.0f, -1.0f, 0.0f);

    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    PlayerMovement* const movement = RequireAlive(ManagerBehaviour::Instance->get_PlayerMovement());
    // The scroller is optional here; without one the player's move simply has no callback.
    System::Action<>* const reverse = BackgroundScroller::Instance == nullptr
                                          ? nullptr
                                          : MethodAction(BackgroundScroller::Instance, "ReverseDirection");
    movement->TweenTo(DerozEngine::Vector2(-2.0f, 0.0f), reverse, kPlayerToFinishSeconds);
    // Steering and input are shut off so the player cannot work against the move just started.
    // EndLevelUnderCurtain turns movement back on.
    movement->set_MovementEnabled(false);
    RequireAlive(ManagerBehaviour::Instance->get_PlayerInput())->SetInputEnabled(false);
}

// The panel opens in one of two ways. A finish with an animator has it enabled, and its clip's end
// event opens the panel; one without waits kFinishClipSeconds and goes through OpenFinishPanel. A
// finish destroyed during its flight ends the sequence here.
void GameSceneController::FinishArrived()
{
    if (!DerozEngine::Object::op_Implicit(finishInstance))
        return;
    DerozEngine::Animator* const animator = finishInstance->GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
    {
        animator->set_enabled(true);
        return;
    }
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "OpenFinishPanel"), nullptr, kFinishClipSeconds);
}

// The finish is checked again because it may have been destroyed during the delay.
void GameSceneController::OpenFinishPanel()
{
    // What the clip's end event calls: the finish's panel opener.
    if (DerozEngine::Object::op_Implicit(finishInstance))
        finishInstance->SendMessage(System::String::NewUtf8(kFinishOpenMessage), nullptr,
                                    DerozEngine::SendMessageOptions::DontRequireReceiver);
}

// Brings the play objects back before completing the run, then returns the player to the start.
// The order matters: CompleteRun works through the manager, the level manager and the UI, and the
// player is released only once the result has been recorded.
void GameSceneController::EndLevelUnderCurtain()
{
    framework::GameUI* const ui = RequireAlive(framework::GameUI::Instance);
    RequireAlive(ui->introScreen)->get_gameObject()->SetActive(false);
    DerozEngine::Transform* const playView = ui->get_transform()->Find(System::String::NewUtf8(literals::ui::PlayView));
    // Find gives null when the UI has no child of that name; the check raises the managed
    // exception.
    NullCheck(playView)->get_gameObject()->SetActive(true);
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->get_gameObject()->SetActive(true);
    RequireAlive(BackgroundScroller::Instance)->get_gameObject()->SetActive(true);
    RequireAlive(introScenery)->SetActive(false);
    RequireAlive(LevelManager::Instance)->SetGateOpen(true);
    // Passing true makes this a win whatever lastRunWon held before.
    CompleteRun(true);
    PlayerMovement* const movement = RequireAlive(ManagerBehaviour::Instance->get_PlayerMovement());
    movement->set_MovementEnabled(true);
    RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->ResetFlags();
    movement->GlideToStart(true);
}

// Passing false does not mean a loss: it leaves lastRunWon as RunEnding set it. After
// RunEnding(true), CompleteRun(false) still records a win, while true forces one.
void GameSceneController::CompleteRun(const bool won)
{
    // Every early return ends the ending too, so a later run can end.
    LevelManager* const levels = LevelManager::Instance;
    framework::GameStateManager* const gameState =
        ManagerBehaviour::Instance == nullptr ? nullptr : ManagerBehaviour::Instance->get_GameState();
    // Nothing is recorded in the menu or without a game state, its Health or a current stage.
    if (state == kMenuState || !DerozEngine::Object::op_Implicit(gameState) || gameState->Health == nullptr ||
        levels == nullptr || levels->get_CurrentStage() == nullptr)
    {
        runEnding = false;
        return;
    }
    if (won)
        lastRunWon = true;
    StageState* const stage = levels->get_CurrentStage();
    stage->End(lastRunWon);
    System::Collections::Generic::List<framework::StageDefinition*>* const completed = gameState->get_CompletedStages();
    // The search keeps a definition from being added twice, so winning a stage again does not
    // raise the completion.
    if (lastRunWon && completed->IndexOf(stage->get_Definition()) < 0)
        completed->Add(stage->get_Definition());
    framework::GameUI* const ui = RequireAlive(framework::GameUI::Instance);
    // Read after the stage was added, so the fraction shown already counts this win.
    ui->ShowCompletionProgress(gameState->GetCompletionFraction());
    ui->ShowResult(lastRunWon);
    ManagerBehaviour::Instance->EndPlay();
    // Destruction is delayed and the field keeps its pointer; op_Implicit is what tells later code
    // whether the object still exists.
    if (DerozEngine::Object::op_Implicit(finishInstance))
        DerozEngine::Object::Destroy(finishInstance, kFinishCleanupDelay);
    // Cleared last, so a FinishRun made during the steps above is still ignored.
    runEnding = false;
}

using DerozEngine::Random;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
constexpr float kBurstMoveSeconds = 0.7f;
// The wait between two pickups of a staggered burst: the tenth appears about 0.45 seconds after
// the first.
constexpr float kBurstStagger = 0.05f;

// One point of the wedge: the offsets shrink with the distance from the
// middle, and the middle point of an odd count sits at the start.
Vector2 WedgePoint(const int32_t index, const int32_t count, const Vector2 start, const Vector2 spacing)
{
    const bool odd = count % 2 != 0;
    // Counted from 1: a count of 5 gives 3, the point at index 2. A count of 4 gives 2, but an
    // even count has no point at the start, only two nearest ones on either side.
    const int32_t middle = (count + 1) / 2;
    int32_t direction = index >= middle ? 1 : -1;
    if (index + 1 == middle)
        direction = odd ? 0 : -1;
    if (direction == 0)
        return start;
    // Steps from the middle, by index: 2, 1, 0, 1, 2 for a count of 5 (the 0 has already returned)
    // and 2, 1, 1, 2 for a count of 4. The lower half goes below the start and the upper half
    // above it.
    const int32_t j = odd || direction != -1 ? index + 1 : index;
    int32_t distance = j > middle ? j - middle : middle - j;
    if (!odd && j == middle)
        distance = index > middle ? index - middle : middle - index;
    // At least 1 here, because the middle point of an odd count returned earlier, so the divisions
    // hold.
    const float d = static_cast<float>(distance);
    return Vector2(start.x + spacing.x / d, start.y + static_cast<float>(direction) * spacing.y / d);
}

// A coroutine body that spawns one pickup per pass and throws it outward from (x, y). It yields
// only when staggered; otherwise the whole burst appears in a single step.
ManagedIterator PickupBurstBody(GameSceneController* const scene, const int32_t total, const int32_t bonus,
                                const bool staggered, const float x, const float y)
{
    for (int32_t index = 0; index < total; ++index)
    {
        DerozEngine::GameObject* const pickup = framework::PoolManager::SpawnAt(
            scene->pickupPrefab, Vector3(x, y, 0.0f), DerozEngine::Quaternion::get_identity());
        // Registering puts the pickup under the pool manager's off-view cull and DespawnAll;
        // staggered pickups are not registered here.
        if (!staggered)
            RequireAlive(framework::PoolManager::Instance)->Register(pickup);
        gameplay::CoinPickup* const coin = NullCheck(pickup)->GetComponent<gameplay::CoinPickup>();
        // SpawnAt has already run the spawn hooks, so the flags are set after them and are not yet
        // known inside them.
        NullCheck(coin)->SetStaggered(staggered);
        // The last ones are the bonus: with a total of 8 and a bonus of 3, indices 5, 6 and 7.
        if (index >= total - bonus)
            coin->SetBonus(true);
        const float radius = staggered ? Random::Range(0.25f, 0.5f) : 0.5f;
        // The -1 asks PointOnCircle for a random direction, so the pickups scatter around the
        // centre.
        const Vector2 target = GameSceneController::PointOnCircle(x, y, radius, -1.0f);
        RequireAlive(framework::TweenRunner::Instance)
            ->MoveToAdditive(pickup->get_transform(), false, framework::TweenRunner::EaseOutCurve(), nullptr,
                             kBurstMoveSeconds, target.x, target.y, 0.0f);
        if (staggered)
            co_yield DerozEngine::WaitForSeconds::New(kBurstStagger);
    }
}
} // namespace

// With view extents of 8 by 4.5, x falls between 9.6 and 12 and y between -3.6 and 3.6: outside
// the right edge, but within the view's height.
Vector3 GameSceneController::RandomPointBeyondRightEdge()
{
    const Vector2 extents = RequireAlive(Instance)->get_ViewExtents();
    return Vector3(Random::Range(1.2f * extents.x, 1.5f * extents.x),
                   Random::Range(-0.8f * extents.y, 0.8f * extents.y), 0.0f);
}

// Returns a new array of count start positions at or beyond the right edge, empty for a count of
// 0. It uses the stored half sizes, not a fresh measurement of the camera as RandomPointInView
// does.
System::ArrayOf<Vector2>* GameSceneController::GetFormation(const int32_t formation, const int32_t count)
{
    System::ArrayOf<Vector2>* const points =
        System::ArrayOf<Vector2>::From(System::Array::New(ManagedClassOf<Vector2>(), count));
    const float width = viewHalfWidth;
    const float height = viewHalfHeight;
    const Vector2 start(1.2f * width, -1.0f);
    // The wedge's height grows with the count. With a half width of 8 and a count of 5, the start
    // is (9.6, -1) and the spacing (2, 2.5), so the points are (10.6, -2.25), (11.6, -3.5), (9.6,
    // -1), (11.6, 1.5) and (10.6, 0.25).
    const Vector2 spacing(0.25f * width, 0.5f * static_cast<float>(count));
    // Rolled once per call, so all points of a row share one height. With a half height of 5 it
    // lies between -3 and 4, which puts the row between -4 and 3 after start.y is added.
    const float y0 = Random::Range(-0.6f * height, height - 1.0f);
    for (int32_t index = 0; index < count; ++index)
    {
        const float i = static_cast<float>(index);
        // Stays at the origin for a formation without a case, such as 1.
        Vector2 point(0.0f, 0.0f);
        switch (formation)
        {
        case 0:
            point = WedgePoint(index, count, start, spacing);
            break;
        case 2:
            // A loose row: five points reach from 9.6 to 17.6 for a half width of 8. The next case
            // is the tight one, ending at 11.6.
            point = Vector2(start.x + 2.0f * i, start.y + y0);
            break;
        case 3:
            point = Vector2(start.x + 0.5f * i, start.y + y0);
            break;
        case 4:
            // A column from top to bottom, spaced by the count: a half height of 5 and 4 points
            // give y 2.75, 0.75, -1.25 and -3.25.
            point =
                Vector2(1.2f * width, height - 1.25f - (i * 2.0f * (height - 1.0f) / static_cast<float>(count) + 1.0f));
            break;
        case 5:
            // Each point is rolled on its own, so this one has no shape and points may lie close
            // together.
            point = Vector2(1.2f * width + Random::Range(0.0f, 3.0f), Random::Range(-0.9f * height, height - 1.0f));
            break;
        default:
            break;
        }
        // Keeps a point from starting inside the view. The cases above begin at 1.2 times the half
        // width, so with a positive width this moves only the default point, to (width + 1, 0).
        if (point.x < width)
            point.x = width + 1.0f;
        (*points)[index] = point;
    }
    return points;
}

// The game state's pickup count comes on top of the requested one: a count of 5 with 3 there
// spawns 8, the last 3 marked as bonus. The burst runs as a coroutine of this object, staggered or
// not.
void GameSceneController::SpawnPickupBurst(const int32_t count, const bool staggered, const float x, const float y)
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    const int32_t bonus = RequireAlive(ManagerBehaviour::Instance->get_GameState())->get_PickupCount();
    StartCoroutineWithoutHandle(PickupBurstRoutine(count + bonus, bonus, staggered, x, y));
}

System::Collections::IEnumerator* GameSceneController::PickupBurstRoutine(const int32_t total, const int32_t bonus,
                                                                          const bool staggered, const float x,
                                                                          const float y)
{
    return PickupBurstBody(this, total, bonus, staggered, x, y);
}

DerozEngine::Transform* GameSceneController::get_IntroRigTransform()
{
    return RequireAlive(introRig)->get_transform();
}

// Sets the parent and the fields; the two registrations below add only methods to the same class.
void GameSceneController::RegisterMembers()
{
    ManagedClassBuilder members(GameSceneController::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, GameSceneController, openMenuAtStart, keepStageSelection, introRig, introScenery,
                 testStageDefinition, testLevel, sceneAudio, menuClip, playClip, state, tutorialHint, viewHalfWidth,
                 viewHalfHeight, cameraStartPosition, resetProgressAtStart, resetTutorialOnly, forceTutorialProgress,
                 forcedTutorialProgress, finishPrefab, finishInstance, runEnding, lastRunWon, pickupPrefab,
                 mainCameraObject);
    members.StaticField("Instance", &GameSceneController::Instance, TypeOf<GameSceneController*>());
    members.Method<&GameSceneController::Construct>(".ctor");
    DEROZ_METHODS(members, GameSceneController, get_State, get_ViewExtents);
    members.Method<&GameSceneController::PointOnCircle>("PointOnCircle", kGamePublicStatic);
}

void GameSceneController::RegisterStageFlowMembers()
{
    ManagedClassBuilder members(GameSceneController::s_Class);
    // EnterPlay names FirstRunMessageClosed by string, so a rename has to change both places.
    DEROZ_METHODS(members, GameSceneController, SetState, FirstRunMessageClosed);
}

void GameSceneController::RegisterRunFlowMembers()
{
    ManagedClassBuilder members(GameSceneController::s_Class);
    // CompleteLostRun, FinishArrived and OpenFinishPanel are also named by string in the ending's
    // callbacks; a rename must reach those calls too.
    DEROZ_METHODS(members, GameSceneController, Awake, Start, PlayIntro, PlayChainBegin, StartMenuChain, MenuChainStep2,
                  MenuChainStep3, MenuChainStep4, HideTutorialHint, MenuChainStep5, MenuChainStep6, MenuChainStep7,
                  MenuChainStep8, MenuChainStep9, EndLevelUnderCurtain, FinishRun, RunEnding, CompleteLostRun,
                  FinishArrived, OpenFinishPanel, CompleteRun);
    DEROZ_METHODS_FLAGGED(members, GameSceneController, kGamePublicStatic, RandomPointInView,
                          RandomPointBeyondRightEdge);
    DEROZ_METHODS(members, GameSceneController, GetFormation, SpawnPickupBurst, PickupBurstRoutine, get_OpenMenuAtStart,
                  get_IntroRigTransform, get_IntroScenery);
}
} // namespace game
