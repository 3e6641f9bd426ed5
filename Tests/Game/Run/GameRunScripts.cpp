#include "Tests/Game/Run/GameRunScripts.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Random/GlobalRandomState.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Tests/Game/Run/BossRunScripts.h"
#include "Tests/Game/Run/FrameworkRunScripts.h"
#include "Tests/Game/Run/GameSceneRunDriver.h"
#include "Tests/Game/Run/RunDriver.h"
#include "Tests/Game/Run/StageFireRunScripts.h"
#include "Tests/Game/Run/SwarmRunScripts.h"
#include "Tests/Game/Run/TutorialRunScripts.h"
#include "Tests/Game/Run/UIRunScripts.h"

namespace DerozGameRun
{
namespace
{
constexpr uint32_t kRunRandomSeed = 20261219u;

// The build index DEROZ_GAME_RUN_SCENE names (1 to 3), which the start scene
// loads in place of the title; 0 when unset or out of range.
int32_t AskedScene()
{
    static const int32_t asked = []
    {
        const char* const text = std::getenv("DEROZ_GAME_RUN_SCENE");
        const int32_t value = text != nullptr ? std::atoi(text) : 0;
        return value >= 1 && value <= 3 ? value : 0;
    }();
    return asked;
}

FILE* ProbeFile()
{
    static FILE* file = nullptr;
    static bool opened = false;
    if (!opened)
    {
        opened = true;
        if (const char* const path = std::getenv("DEROZ_GAME_PROBE_LOG"); path != nullptr && *path != '\0')
            file = std::fopen(path, "w");
    }
    return file;
}

std::string Format(const char* format, auto... values)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, values...);
    return line;
}

template <class T>
bool Present()
{
    return DerozEngine::Object::op_Implicit(DerozEngine::Object::FindObjectOfType<T>());
}

// The singleton's presence in the scene, and whether its wake has set its
// instance.
template <class T>
void LogSingleton(const char* name, T* instance)
{
    WriteProbeLine(Format("  %s %s %s", name, Present<T>() ? "present" : "missing",
                          DerozEngine::Object::op_Implicit(instance) ? "awake" : "asleep")
                       .c_str());
}

template <class T>
void LogComponent(const char* name)
{
    WriteProbeLine(Format("  %s %s", name, Present<T>() ? "present" : "missing").c_str());
}

// The player's hit circle and where its weapon finds its mounts.
void LogPlayerParts()
{
    game::PlayerWeapon* const weapon = DerozEngine::Object::FindObjectOfType<game::PlayerWeapon>();
    if (!DerozEngine::Object::op_Implicit(weapon))
        return;
    auto* const player = static_cast<Deroz::GameObject*>(weapon->get_gameObject()->GetCachedPtr());
    const CircleCollider2D* const circle = player != nullptr ? player->QueryComponent<CircleCollider2D>() : nullptr;
    std::string line = circle != nullptr ? Format("  player circle %.2f trigger %d", circle->GetRadius(),
                                                  circle->GetIsTrigger() ? 1 : 0)
                                         : std::string("  player circle none");
    try
    {
        line += " body " + NameOf(weapon->GetBodyAnchor()) + " kind1 " + NameOf(weapon->GetKind1Anchor(0)) + " kind2";
        for (int32_t mount = 0; mount < 3; ++mount)
            line += " " + NameOf(weapon->GetKind2Anchor(mount)) + "<" +
                    NameOf(weapon->GetKind2Anchor(mount)->get_parent()) + ">";
    }
    catch (const AotExceptionWrapper&)
    {
        line += " mounts failed";
    }
    WriteProbeLine(line.c_str());
}

void LogSingletons()
{
    using namespace game;
    LogComponent<framework::GameStateManager>("GameStateManager");
    LogSingleton("LevelManager", LevelManager::Instance);
    LogSingleton("PoolManager", framework::PoolManager::Instance);
    LogSingleton("TweenRunner", framework::TweenRunner::Instance);
    LogSingleton("MusicPlayer", MusicPlayer::Instance);
    LogSingleton("SoundBank", SoundBank::Instance);
    LogSingleton("GameSceneController", GameSceneController::Instance);
    LogSingleton("GameUI", framework::GameUI::Instance);
    LogComponent<framework::PlayerCharacter>("PlayerCharacter");
    LogComponent<PlayerInput>("PlayerInput");
    LogComponent<PlayerMovement>("PlayerMovement");
    LogComponent<PlayerWeapon>("PlayerWeapon");
    LogPlayerParts();
    // The clips the scene's sound bank holds in its slots.
    if (SoundBank* const bank = DerozEngine::Object::FindObjectOfType<SoundBank>();
        DerozEngine::Object::op_Implicit(bank))
    {
        int32_t clips = 0;
        for (DerozEngine::AudioClip* const clip : bank->clips)
            clips += DerozEngine::Object::op_Implicit(clip) ? 1 : 0;
        WriteProbeLine(Format("  SoundBank clips %d of %d, slot 0 %s", clips, SoundBank::kClipCount,
                              NameOf(bank->clips[0]).c_str())
                           .c_str());
    }
}

// The playback time is logged on request only (DEROZ_GAME_PROBE_AUDIO_TIME
// set): the audio kit's output thread mixes on the machine's clock, not on
// the frames' virtual one, so the time differs from run to run.
bool LogsPlaybackTime()
{
    static const bool logs = std::getenv("DEROZ_GAME_PROBE_AUDIO_TIME") != nullptr;
    return logs;
}

// Where the source's channel plays in its clip; 0 without a channel.
float PlaybackSeconds(DerozEngine::AudioSource& source)
{
    auto* const native = static_cast<::AudioSource*>(source.GetCachedPtr());
    AudioKit::Channel* const channel = native != nullptr ? native->GetMainChannel() : nullptr;
    unsigned int milliseconds = 0;
    if (channel == nullptr || channel->getPosition(&milliseconds, AudioKit::kTimeUnitMS) != AudioKit::kOK)
        return 0.0f;
    return static_cast<float>(milliseconds) / 1000.0f;
}

void LogAudioSources()
{
    auto* const sources = DerozEngine::Object::FindObjectsOfType<DerozEngine::AudioSource>();
    for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
    {
        DerozEngine::AudioSource* const source = (*sources)[i];
        std::string line =
            Format("  audio %s clip %s volume %.3f playing %d", NameOf(source->get_gameObject()).c_str(),
                   NameOf(source->get_clip()).c_str(), source->get_volume(), source->get_isPlaying() ? 1 : 0);
        if (LogsPlaybackTime())
            line += Format(" time %.3f", PlaybackSeconds(*source));
        WriteProbeLine(line.c_str());
    }
}

// The layer-0 state of every animator whose state or speed changed since the last frame.
void LogAnimators()
{
    struct Seen
    {
        int32_t state;
        float speed;
    };
    static std::map<int32_t, Seen> seen;
    auto* const animators = DerozEngine::Object::FindObjectsOfType<DerozEngine::Animator>();
    for (int32_t i = 0; animators != nullptr && i < animators->Length(); ++i)
    {
        DerozEngine::Animator* const animator = (*animators)[i];
        auto* const native = static_cast<::Animator*>(animator->GetCachedPtr());
        if (native == nullptr)
            continue;
        const int32_t state = animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash();
        const float speed = animator->get_speed();
        const auto found = seen.find(native->GetInstanceID());
        const bool newState = found == seen.end() || found->second.state != state;
        const bool newSpeed = found != seen.end() && found->second.speed != speed;
        seen[native->GetInstanceID()] = {state, speed};
        const std::string object = NameOf(animator->get_gameObject());
        if (newState)
        {
            const RuntimeAnimatorController* const controller = native->GetController();
            const char* const name =
                controller != nullptr ? controller->GetStringFromID(static_cast<uint32_t>(state)).c_str() : "";
            WriteProbeLine(Format("  animator %s state %s", object.c_str(), *name != '\0' ? name : "none").c_str());
        }
        if (newSpeed)
            WriteProbeLine(Format("  animator %s speed %.2f", object.c_str(), speed).c_str());
    }
}

void LogParticleSystems()
{
    auto* const systems = DerozEngine::Object::FindObjectsOfType<DerozEngine::ParticleSystem>();
    // The frame's updates run on jobs: finished first, as the script calls
    // that read particles finish them.
    if (systems != nullptr && systems->Length() > 0)
        ::ParticleSystem::WaitForUpdates(true);
    for (int32_t i = 0; systems != nullptr && i < systems->Length(); ++i)
    {
        DerozEngine::ParticleSystem* const system = (*systems)[i];
        auto* const native = static_cast<::ParticleSystem*>(system->GetCachedPtr());
        const size_t count = native != nullptr ? native->GetParticleBuffer().Count() : 0;
        WriteProbeLine(Format("  particles %s %zu", NameOf(system->get_gameObject()).c_str(), count).c_str());
    }
}

// The scene's script components, in the order of a search by class: the
// first of class T among them is the one FindObjectOfType<T> finds, so one
// search serves the lookups of several classes in a frame.
using ScriptComponents = System::ArrayOf<DerozEngine::MonoBehaviour*>;
template <class T>
T* FirstOfClass(ScriptComponents* const components)
{
    for (int32_t i = 0; components != nullptr && i < components->Length(); ++i)
    {
        DerozEngine::MonoBehaviour* const component = (*components)[i];
        if (component != nullptr && ManagedIsAssignableTo(component->GetManagedClass(), ManagedClassOf<T*>()))
            return static_cast<T*>(component);
    }
    return nullptr;
}

// The target the player's movement asks its input for.
void LogPlayerInput(ScriptComponents* const components)
{
    game::PlayerInput* const input = FirstOfClass<game::PlayerInput>(components);
    if (!DerozEngine::Object::op_Implicit(input))
        return;
    try
    {
        const DerozEngine::Vector2 target = input->GetTargetPosition();
        WriteProbeLine(
            Format("  input finger %d target (%.3f, %.3f)", input->trackedFingerId, target.x, target.y).c_str());
    }
    catch (const AotExceptionWrapper&)
    {
        WriteProbeLine("  input failed");
    }
}

int32_t UIBlockerLastFrame();

// With the UI blocker, each touch's screen point and whether the event
// system has it over the UI.
void LogTouchesOverUI()
{
    using namespace DerozEngine;
    if (UIBlockerLastFrame() < 0)
        return;
    EventSystems::EventSystem* const events = EventSystems::EventSystem::get_current();
    for (int32_t index = 0; index < Input::get_touchCount(); ++index)
    {
        const Touch touch = Input::GetTouch(index);
        const bool over = DerozEngine::Object::op_Implicit(events) && events->IsPointerOverGameObject(touch.fingerId());
        WriteProbeLine(Format("  touch %d at (%.0f, %.0f) over UI %d", touch.fingerId(), touch.position().x,
                              touch.position().y, over ? 1 : 0)
                           .c_str());
    }
}

// The player's body where the frame's physics left it, whether its movement
// follows the input, the frame's step time and the view's half extents.
void LogPlayerBody(ScriptComponents* const components)
{
    game::PlayerMovement* const movement = FirstOfClass<game::PlayerMovement>(components);
    if (!DerozEngine::Object::op_Implicit(movement) || !DerozEngine::Object::op_Implicit(movement->body))
        return;
    const DerozEngine::Vector2 position = movement->body->get_position();
    game::GameSceneController* const controller = game::GameSceneController::Instance;
    const DerozEngine::Vector2 view =
        DerozEngine::Object::op_Implicit(controller) ? controller->get_ViewExtents() : DerozEngine::Vector2(0.0f, 0.0f);
    WriteProbeLine(Format("  body (%.4f, %.4f) moving %d step %.6f view (%.4f, %.4f)", position.x, position.y,
                          movement->movementEnabled ? 1 : 0, DerozEngine::Time::get_deltaTime(), view.x, view.y)
                       .c_str());
}

// Until a run starts in the game scene (the scene controller's play state
// and the stage's entrance glide the player in and let it follow the
// input), the movement is let follow from the scene's first frame.
void StandInMovementStart()
{
    game::PlayerMovement* const movement = DerozEngine::Object::FindObjectOfType<game::PlayerMovement>();
    if (DerozEngine::Object::op_Implicit(movement))
        movement->movementEnabled = true;
}

// A prefab of the data, listed in the resources as "Prefabs/<name>".
DerozEngine::GameObject* LoadPrefab(const char* const name)
{
    return DerozEngine::Resources::Load<DerozEngine::GameObject>(
        System::String::NewUtf8((std::string("Prefabs/") + name).c_str()));
}

// With DEROZ_GAME_PROBE_SOUND=<prefab name>, the game scene's first frame
// spawns that prefab of the data's through the pools: loaded from the
// resources as "Prefabs/<name>".
const char* ProbeSoundName()
{
    const char* const name = std::getenv("DEROZ_GAME_PROBE_SOUND");
    return name != nullptr && *name != '\0' ? name : nullptr;
}

DerozEngine::GameObject* s_ProbeSoundPrefab = nullptr;
// The frames of the current scene so far, counted from 1.
int32_t s_SceneFrame = 0;

void SpawnProbeSound()
{
    const char* const name = ProbeSoundName();
    if (name == nullptr || !DerozEngine::Object::op_Implicit(game::framework::PoolManager::Instance))
        return;
    s_ProbeSoundPrefab = LoadPrefab(name);
    if (!DerozEngine::Object::op_Implicit(s_ProbeSoundPrefab))
    {
        WriteProbeLine(Format("  prefab %s missing", name).c_str());
        return;
    }
    game::framework::PoolManager::Spawn(s_ProbeSoundPrefab);
}

// A prefab's pool: its instances, and how many are in use (active).
void LogPool(DerozEngine::GameObject* const prefab, const char* const name)
{
    using game::framework::PoolManager;
    game::framework::GameObjectPool* pool = nullptr;
    if (prefab == nullptr || PoolManager::Pools == nullptr || !PoolManager::Pools->TryGetValue(prefab, pool) ||
        pool == nullptr)
        return;
    int32_t active = 0;
    for (int32_t i = 0; i < pool->instances->get_Count(); ++i)
        active += game::framework::GameObjectPool::IsFree(pool->instances->get_Item(i)) ? 0 : 1;
    WriteProbeLine(Format("  pool %s instances %d active %d", name, pool->instances->get_Count(), active).c_str());
}

// With DEROZ_GAME_PROBE_TAPS set, the game scene's first frame adds the tap
// demo; each frame then logs its taps, its sprite's pool, the panel's alpha
// and the tween runner's busy targets.
bool RunsTapDemo()
{
    static const bool runs = std::getenv("DEROZ_GAME_PROBE_TAPS") != nullptr;
    return runs;
}

void InstallTapDemo()
{
    if (RunsTapDemo())
        DerozEngine::GameObject::New(System::String::NewUtf8("TapDemo"))->AddComponent<TapDemo>();
}

void LogTapDemo()
{
    // Only InstallTapDemo adds one: without it no search of the scene.
    if (!RunsTapDemo())
        return;
    TapDemo* const demo = DerozEngine::Object::FindObjectOfType<TapDemo>();
    if (!DerozEngine::Object::op_Implicit(demo))
        return;
    WriteProbeLine(Format("  taps %d", demo->m_Taps).c_str());
    LogPool(demo->m_Sprite, "TapSprite");
    if (DerozEngine::Object::op_Implicit(demo->m_Panel))
        WriteProbeLine(Format("  panel alpha %.3f", demo->m_Panel->get_alpha()).c_str());
    game::framework::TweenRunner* const runner = game::framework::TweenRunner::Instance;
    if (DerozEngine::Object::op_Implicit(runner) && runner->BusyTargets != nullptr)
        WriteProbeLine(Format("  tweens busy %d panel %d", runner->BusyTargets->get_Count(),
                              runner->IsTweening(demo->m_Panel) ? 1 : 0)
                           .c_str());
}

// With DEROZ_GAME_PROBE_UI_BLOCKER=<last frame>, the game scene's first
// frame adds a canvas with a graphic raycaster and the image "UIBlocker"
// reaching well past the screen, so that every finger that lands is over the
// UI; the late update of game-scene frame <last> removes it.
int32_t UIBlockerLastFrame()
{
    static const int32_t last = []
    {
        const char* const text = std::getenv("DEROZ_GAME_PROBE_UI_BLOCKER");
        return text != nullptr ? std::atoi(text) : -1;
    }();
    return last;
}

DerozEngine::GameObject* s_UIBlocker = nullptr;

void InstallUIBlocker()
{
    using namespace DerozEngine;
    if (UIBlockerLastFrame() < 0)
        return;
    s_UIBlocker = GameObject::New(System::String::NewUtf8("UIBlockerCanvas"));
    s_UIBlocker->AddComponent<RectTransform>();
    s_UIBlocker->AddComponent<Canvas>();
    s_UIBlocker->AddComponent<UI::GraphicRaycaster>();
    GameObject* const blocker = GameObject::New(System::String::NewUtf8("UIBlocker"));
    RectTransform* const rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(s_UIBlocker->get_transform(), false);
    blocker->AddComponent<CanvasRenderer>();
    blocker->AddComponent<UI::Image>();
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    rect->set_sizeDelta(Vector2(8.0f * width, 8.0f * height));
    rect->set_position(Vector3(0.5f * width, 0.5f * height, 0.0f));
    WriteProbeLine("  UIBlocker up");
}

void RemoveUIBlocker(const int32_t gameFrame)
{
    if (gameFrame != UIBlockerLastFrame() || s_UIBlocker == nullptr)
        return;
    DerozEngine::Object::Destroy(s_UIBlocker);
    s_UIBlocker = nullptr;
    WriteProbeLine("  UIBlocker removed");
}

// With DEROZ_GAME_PROBE_BANK=<first>,<last>, game-scene frame k plays sound
// number first + k - 1 of the scene's sound bank, up to last.
void PlayBankSound(const int32_t gameFrame)
{
    static int32_t first = 0;
    static int32_t last = -1;
    static bool read = false;
    if (!read)
    {
        read = true;
        if (const char* const text = std::getenv("DEROZ_GAME_PROBE_BANK"))
            std::sscanf(text, "%d,%d", &first, &last);
    }
    const int32_t sound = first + gameFrame - 1;
    if (sound > last || !DerozEngine::Object::op_Implicit(game::SoundBank::Instance))
        return;
    game::SoundBank::Instance->PlaySound(sound);
    WriteProbeLine(Format("  bank played %d (slot %d)", sound, game::SoundBank::SlotOf(sound)).c_str());
}

// With DEROZ_GAME_PROBE_NO_CONTROLLER=<first>,<last>, the scene controller's
// instance is held null from the late update of game-scene frame <first> to
// that of frame <last>: the frames between run without the singleton.
void HoldControllerAway(const int32_t gameFrame)
{
    static int32_t first = -1;
    static int32_t last = -1;
    static bool read = false;
    static game::GameSceneController* held = nullptr;
    if (!read)
    {
        read = true;
        if (const char* const text = std::getenv("DEROZ_GAME_PROBE_NO_CONTROLLER"))
            std::sscanf(text, "%d,%d", &first, &last);
    }
    if (gameFrame == first)
    {
        held = game::GameSceneController::Instance;
        game::GameSceneController::Instance = nullptr;
        WriteProbeLine("  controller held away");
    }
    else if (gameFrame == last && first >= 0)
    {
        game::GameSceneController::Instance = held;
        WriteProbeLine("  controller back");
    }
}
} // namespace

std::string Text(System::String* text)
{
    if (text == nullptr)
        return "none";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

std::string NameOf(DerozEngine::Object* object)
{
    return DerozEngine::Object::op_Implicit(object) ? Text(object->get_name()) : "none";
}

void WriteProbeLine(const char* line)
{
    if (FILE* const file = ProbeFile())
    {
        std::fprintf(file, "%s\n", line);
        std::fflush(file);
    }
    else
        std::printf("GameProbe %s\n", line);
}

// With DEROZ_GAME_PROBE_STAGE=<frame>, game-scene frame <frame> starts a run
// (the game UI's start, else the scene controller's play state) with the
// first level's first stage current (standing in for the menus; the managers' instance registered if their
// wake has not) and every game-scene frame logs the current stage: `stage
// running 0|1 waves <sent> enemies <live hostile actors> coins <balance>
// completions <n> escaped <n> experience <points>` and `message shown 0|1 title <its title, - for none>`
// (the game UI's message panel).
int32_t ProbeStageFrame()
{
    const char* const value = std::getenv("DEROZ_GAME_PROBE_STAGE");
    return value != nullptr ? std::atoi(value) : 0;
}

void EnterStagePlay(const int32_t sceneFrame)
{
    if (ProbeStageFrame() <= 0 || sceneFrame != ProbeStageFrame())
        return;
    game::GameSceneController* const controller = game::GameSceneController::Instance;
    if (!DerozEngine::Object::op_Implicit(controller))
    {
        WriteProbeLine("  stage play failed: no scene controller");
        return;
    }
    // The managers' instance, until their wake registers it.
    if (game::ManagerBehaviour::Instance == nullptr)
    {
        game::ManagerBehaviour* const managers = DerozEngine::Object::FindObjectOfType<game::ManagerBehaviour>();
        if (!DerozEngine::Object::op_Implicit(managers))
        {
            WriteProbeLine("  stage play failed: no managers");
            return;
        }
        managers->RegisterInstance();
    }
    // The first level's first stage, as the menu's stage selection makes it.
    game::LevelManager* const levels = game::LevelManager::Instance;
    if (!DerozEngine::Object::op_Implicit(levels) || levels->get_Levels() == nullptr ||
        levels->get_Levels()->get_Count() == 0 || levels->get_Levels()->get_Item(0)->get_Stages()->get_Count() == 0)
    {
        WriteProbeLine("  stage play failed: no stage");
        return;
    }
    // Set without the level change's save, which the run's end makes.
    levels->CurrentLevel = levels->get_Levels()->get_Item(0);
    levels->set_CurrentStage(levels->CurrentLevel->get_Stages()->get_Item(0));
    WriteProbeLine("  stage play");
    // The stage panel's start: the menu closes as play begins.
    if (game::framework::GameUI* const ui = game::framework::GameUI::Instance; DerozEngine::Object::op_Implicit(ui))
        ui->StartRun();
    else
        controller->SetState(game::GameSceneController::kPlayingState);
}

void LogStage()
{
    if (ProbeStageFrame() <= 0)
        return;
    game::LevelManager* const levels = game::LevelManager::Instance;
    game::StageState* const stage = DerozEngine::Object::op_Implicit(levels) ? levels->get_CurrentStage() : nullptr;
    if (stage == nullptr)
    {
        WriteProbeLine("  stage none");
        return;
    }
    int32_t enemies = 0;
    std::string healths;
    System::ArrayOf<game::Actor*>* const actors = DerozEngine::Object::FindObjectsOfType<game::Actor>();
    for (intptr_t index = 0; actors != nullptr && index < actors->Length(); ++index)
    {
        game::Actor* const actor = (*actors)[index];
        if (!DerozEngine::Object::op_Implicit(actor) || actor->get_Team() == 0 || !actor->get_IsAlive())
            continue;
        ++enemies;
        healths += Format(" %.2f", actor->get_Health());
    }
    int32_t coins = -1;
    float experience = -1.0f;
    if (game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
        DerozEngine::Object::op_Implicit(managers) && DerozEngine::Object::op_Implicit(managers->get_GameState()))
    {
        coins = managers->get_GameState()->get_Coins();
        experience = managers->get_GameState()->get_Experience();
    }
    WriteProbeLine(Format("  stage running %d waves %d enemies %d coins %d completions %d escaped %d experience %.1f",
                          stage->IsRunning ? 1 : 0, stage->StepIndex, enemies, coins, stage->Completions,
                          stage->EscapedCount, experience)
                       .c_str());
    // The live enemies' health, the player's, and the shots' pool.
    float playerHealth = -1.0f;
    if (game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
        DerozEngine::Object::op_Implicit(managers) && DerozEngine::Object::op_Implicit(managers->get_GameState()) &&
        managers->get_GameState()->Health != nullptr)
        playerHealth = managers->get_GameState()->Health->get_Value();
    WriteProbeLine(Format("  stage health %.2f enemies%s", playerHealth, healths.c_str()).c_str());
    // The player's plain shots, logged as the bullets' pool.
    static DerozEngine::GameObject* const s_Bullet = LoadPrefab("PlayerBullet");
    LogPool(s_Bullet, "Bullet");
    game::framework::GameUI* const ui = game::framework::GameUI::Instance;
    if (DerozEngine::Object::op_Implicit(ui) && DerozEngine::Object::op_Implicit(ui->messagePanel) &&
        DerozEngine::Object::op_Implicit(ui->messageText))
    {
        // The title of the message shown (beside its text, as the game finds
        // it), "-" for none.
        const bool shown = ui->messagePanel->get_gameObject()->get_activeSelf();
        DerozEngine::Transform* const title = ui->messageText->get_transform()->get_parent()->Find(
            System::String::NewUtf8(game::literals::ui::MessageTitleText));
        DerozEngine::UI::Text* const text =
            DerozEngine::Object::op_Implicit(title) ? title->GetComponent<DerozEngine::UI::Text>() : nullptr;
        const std::string titleText = shown && DerozEngine::Object::op_Implicit(text) ? Text(text->get_text()) : "-";
        WriteProbeLine(Format("  message shown %d title %s", shown ? 1 : 0, titleText.c_str()).c_str());
    }
}

void GameProbe::Install()
{
    // The engine seeds its random numbers from the clock; a run repeats
    // exactly only from a fixed seed (the scenery draws from the first frame).
    SeedGlobalRandomState(*GetGlobalRandomState(), kRunRandomSeed);
    DerozEngine::GameObject* const host = DerozEngine::GameObject::New(System::String::NewUtf8("GameProbe"));
    host->AddComponent<GameProbe>();
    host->AddComponent<SceneFlowStandIn>();
    DerozEngine::Object::DontDestroyOnLoad(host);
}

void GameProbe::LateUpdate()
{
    ++m_Frame;
    const DerozEngine::SceneManagement::Scene scene = DerozEngine::SceneManagement::SceneManager::GetActiveScene();
    WriteProbeLine(
        Format("frame %d scene %d %s", m_Frame, scene.get_buildIndex(), Text(scene.get_name()).c_str()).c_str());
    if (scene.get_handle() != m_SceneHandle)
    {
        m_SceneHandle = scene.get_handle();
        LogSingletons();
        StandInMovementStart();
        SpawnProbeSound();
        InstallTapDemo();
        if (scene.get_buildIndex() == 3)
            InstallUIBlocker();
        s_SceneFrame = 0;
    }
    ++s_SceneFrame;
    if (scene.get_buildIndex() == 3)
    {
        HoldControllerAway(s_SceneFrame);
        RemoveUIBlocker(s_SceneFrame);
        PlayBankSound(s_SceneFrame);
        EnterStagePlay(s_SceneFrame);
        DriveGameScene(s_SceneFrame);
    }
    LogAudioSources();
    LogAnimators();
    LogParticleSystems();
    LogTouchesOverUI();
    ScriptComponents* const components = DerozEngine::Object::FindObjectsOfType<DerozEngine::MonoBehaviour>();
    LogPlayerInput(components);
    LogPlayerBody(components);
    LogPool(s_ProbeSoundPrefab, ProbeSoundName());
    LogTapDemo();
    LogTexts(m_Frame);
    if (scene.get_buildIndex() == 3)
    {
        LogStage();
        LogDriverState();
        LogTutorialRun();
        LogScenery(s_SceneFrame);
        DriveUIRun(s_SceneFrame);
    }
}

void TapDemo::Start()
{
    m_Sprite = LoadPrefab("TapSprite");
    DerozEngine::GameObject* const panel = DerozEngine::GameObject::New(System::String::NewUtf8("TapPanel"));
    m_Panel = panel->AddComponent<DerozEngine::CanvasGroup>();
    m_Panel->set_alpha(1.0f);
}

void TapDemo::Update()
{
    constexpr int32_t kBegan = 0;
    for (int32_t index = 0; index < DerozEngine::Input::get_touchCount(); ++index)
    {
        const DerozEngine::Touch touch = DerozEngine::Input::GetTouch(index);
        if (static_cast<int32_t>(touch.phase()) != kBegan)
            continue;
        ++m_Taps;
        const DerozEngine::Vector2 screen = touch.position();
        const DerozEngine::Vector3 world =
            DerozEngine::Camera::get_main()->ScreenToWorldPoint(DerozEngine::Vector3(screen.x, screen.y, 10.0f));
        DerozEngine::GameObject* const sprite = game::framework::PoolManager::SpawnAt(
            m_Sprite, DerozEngine::Vector3(world.x, world.y, 0.0f), DerozEngine::Quaternion::get_identity());
        game::framework::PoolManager::Despawn(sprite, kSpriteLife);
        if (m_Taps % 2 == 0)
            game::framework::TweenRunner::Instance->FadeCanvasGroup(m_Panel, true, nullptr, kFadeSeconds,
                                                                    m_Panel->get_alpha() > 0.5f ? 0.0f : 1.0f);
        if (m_Taps == kMusicTap)
            game::MusicPlayer::Instance->PlayMusic(3);
    }
}

void SceneFlowStandIn::Update()
{
    const DerozEngine::SceneManagement::Scene scene = DerozEngine::SceneManagement::SceneManager::GetActiveScene();
    if (scene.get_handle() != m_SceneHandle)
    {
        m_SceneHandle = scene.get_handle();
        m_Requested = false;
    }
    // The start scene goes to the asked scene, or the title, at once; the
    // title menu and the loading screen move the game on from there.
    if (m_Requested || scene.get_buildIndex() != 0)
        return;
    const int32_t asked = AskedScene();
    m_Requested = true;
    DerozEngine::SceneManagement::SceneManager::LoadScene(asked > 0 ? asked : 1);
}

void RegisterGameRunImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedImage* const image = ManagedImageCreate("DerozGameRun", "DerozGameRun.dll");
    RegisterManagedClass<GameProbe>(image, "", "GameProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GameProbe, m_Frame), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(GameProbe, m_SceneHandle), kFieldAttributePrivate)
        .Method<&GameProbe::Install>("Install", kPublicStatic)
        .Method<&GameProbe::LateUpdate>("LateUpdate");
    RegisterManagedClass<SceneFlowStandIn>(image, "", "SceneFlowStandIn")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SceneFlowStandIn, m_SceneHandle), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SceneFlowStandIn, m_Requested), kFieldAttributePrivate)
        .Method<&SceneFlowStandIn::Update>("Update");
    RegisterRunDriverClasses(image);
    RegisterGameSceneRunDriver(image);
    RegisterFrameworkRunClasses(image);
    RegisterManagedClass<TapSprite>(image, "", "TapSprite").Parent(game::PoolableBehaviour::s_Class);
    RegisterManagedClass<TapDemo>(image, "", "TapDemo")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TapDemo, m_Taps), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(TapDemo, m_Sprite), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(TapDemo, m_Panel), kFieldAttributePrivate)
        .Method<&TapDemo::Start>("Start")
        .Method<&TapDemo::Update>("Update");
    RegisterSwarmRunClasses(image);
    RegisterStageFireRunClasses(image);
    RegisterBossRunClasses(image);
}
} // namespace DerozGameRun
