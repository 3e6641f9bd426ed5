/*
 * Turns the live state of the tutorial, the game UI and the managers into text lines that the
 * tutorial run tests parse back. LogTutorialRun is the one entry point: it returns at once unless
 * the environment variable is set, logs a description of the scene's references on its first pass
 * with a live tutorial, and then writes a step line on each call. The helpers above it reduce one
 * object each to a word or number and tolerate absent objects, so the line keeps its shape while
 * parts of the scene are not there. The two "described" flags are static and last for the whole
 * process, so a scene reload does not repeat the one-time lines.
 */
#include "Tests/Game/Run/TutorialRunScripts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/Tutorial/TutorialLiterals.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
template <class T>
bool Alive(T* object)
{
    // Asks the engine's own conversion to bool instead of comparing the pointer with null; the
    // other functions rely on this check before they dereference an object.
    return DerozEngine::Object::op_Implicit(object);
}

// The probe logs the tutorial whenever DEROZ_GAME_PROBE_TUTORIAL is set.
bool Logs()
{
    return std::getenv("DEROZ_GAME_PROBE_TUTORIAL") != nullptr;
}

std::string Utf8(System::String* const text)
{
    if (text == nullptr)
        return "";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Which of the tutorial's messages the message panel shows: m1 to m5,
// "other" for another, "-" when none is shown.
std::string ShownMessage(game::framework::GameUI* const ui)
{
    // The checks run left to right, each guarding the dereference in the next, so a missing UI or
    // panel reads the same as a hidden one.
    if (!Alive(ui) || !Alive(ui->messagePanel) || !ui->messagePanel->get_gameObject()->get_activeSelf())
        return "-";
    DerozEngine::Transform* const found =
        ui->messagePanel->get_transform()->Find(System::String::NewUtf8(game::literals::ui::MessageText));
    DerozEngine::UI::Text* const text = Alive(found) ? found->GetComponentInChildren<DerozEngine::UI::Text>() : nullptr;
    const std::string shown = Alive(text) ? Utf8(text->get_text()) : "";
    namespace tutorial = game::literals::tutorial;
    const char* const messages[] = {tutorial::MessageOne, tutorial::MessageTwo, tutorial::MessageThree,
                                    tutorial::MessageFour, tutorial::MessageFive};
    for (int32_t index = 0; index < 5; ++index)
    {
        // The whole string has to match, so a panel showing only part of a message gives "other";
        // a match at index 1 gives "m2".
        if (shown == messages[index])
            return "m" + std::to_string(index + 1);
    }
    return "other";
}

// A tip is up while its overlay is active and mostly opaque.
int32_t TipShown(DerozEngine::CanvasGroup* const overlay)
{
    // Alpha of exactly 0.5 still counts as hidden, so a tip that fades in reads 0 until it is past
    // half.
    return Alive(overlay) && overlay->get_gameObject()->get_activeSelf() && overlay->get_alpha() > 0.5f ? 1 : 0;
}

// The enemy spawners in the scene.
int32_t SpawnerCount()
{
    auto* const spawners = DerozEngine::Object::FindObjectsOfType<game::gameplay::EnemySpawner>();
    return spawners != nullptr ? int32_t(spawners->Length()) : 0;
}

void Log(const std::string& line)
{
    // The two leading spaces are part of the format: the tests search for "  tutorial step " to
    // find the line within a frame.
    WriteProbeLine(("  tutorial " + line).c_str());
}

// The player's missiles in flight.
int32_t MissileCount()
{
    auto* const missiles = DerozEngine::Object::FindObjectsOfType<game::framework::HomingMissile>();
    return missiles != nullptr ? int32_t(missiles->Length()) : 0;
}

// The equipped kind-1 item's model, once: whether it is a missile launcher.
void DescribeKind1Model()
{
    static bool described = false;
    game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
    game::framework::PlayerCharacter* const character = Alive(managers) ? managers->get_PlayerCharacter() : nullptr;
    DerozEngine::GameObject* const model = Alive(character) ? character->get_Kind1Model() : nullptr;
    if (described || !Alive(model))
        return;
    // Set only once a live model was found, so the lookup is repeated on later calls until an item
    // is equipped.
    described = true;
    Log("kind-1 model " + Utf8(model->get_name()) + " launcher " +
        (Alive(model->GetComponent<game::framework::MissileLauncher>()) ? "1" : "0"));
}
} // namespace

void LogTutorialRun()
{
    if (!Logs())
        return;
    game::TutorialController* const tutorial = game::TutorialController::Instance;
    if (!Alive(tutorial))
    {
        // Written on each call without a live tutorial; the tests' reader finds no step line in
        // such a frame and leaves its found flag false.
        Log("none");
        return;
    }
    try
    {
        static bool described = false;
        if (!described)
        {
            // Set before the lookups below, so if one of them throws, the description is not tried
            // again on the next frame.
            described = true;
            game::gameplay::EnemySpawner* const spawner = tutorial->mainSpawner;
            game::gameplay::EnemyDefinition* const definition = Alive(spawner) ? spawner->definition : nullptr;
            Log(std::string("practice spawner ") + (Alive(spawner) ? "present" : "missing") + " definition " +
                (Alive(definition) ? "present" : "missing") + " prefab " +
                (Alive(definition) && Alive(definition->get_Prefab()) ? "present" : "missing") + " spawners " +
                std::to_string(SpawnerCount()));
            Log(std::string("cut-scene root ") + (Alive(tutorial->cinematicRoot) ? "present" : "missing") +
                " prefabs " + (Alive(tutorial->cinematicPrefabA) ? "present" : "missing") + " " +
                (Alive(tutorial->cinematicPrefabB) ? "present" : "missing") + " world UI " +
                (Alive(tutorial->worldUi) ? "present" : "missing") + " sound " +
                (Alive(tutorial->sound) && Alive(tutorial->sound->get_Source()) ? "present" : "missing") +
                " background " + (Alive(game::BackgroundScroller::Instance) ? "present" : "missing") + " camera " +
                (Alive(DerozEngine::Camera::get_main()) ? "present" : "missing") + " boss spawner " +
                (Alive(tutorial->bossSpawner) ? "present" : "missing"));
        }
        game::framework::GameUI* const ui = game::framework::GameUI::Instance;
        DescribeKind1Model();
        game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
        const bool hasState = Alive(managers) && Alive(managers->get_GameState());
        // The player's position is taken from the manager object's transform, with the origin
        // standing in when there is no manager.
        const DerozEngine::Vector3 player =
            Alive(managers) ? managers->get_transform()->get_position() : DerozEngine::Vector3(0.0f, 0.0f, 0.0f);
        game::gameplay::EnemySpawner* const practice = tutorial->mainSpawner;
        // Covers the practice spawner's own instance only, so enemies from other spawners leave it
        // at 0.
        const bool enemy = Alive(practice) && Alive(practice->instance);
        // Tip 1 is on the first overlay, the freezing tip 2 on the third,
        // tip 3 on the second (the game UI's hint numbering).
        char line[512];
        // The order and wording must match the sscanf format in TutorialRunTests.cpp, which
        // expects all 15 values; the message has to stay one word without spaces. The tips are
        // printed as overlays A, C, B to give tips 1, 2, 3. A value of -1 marks kills without a
        // game state, a state without a scene controller, or progress that was never stored.
        std::snprintf(
            line, sizeof(line),
            "step %d running %d time %.2f message %s tips %d %d %d screen %d player (%.2f, %.2f) kills %d "
            "enemy %d state %d progress %d missiles %d",
            tutorial->step, tutorial->get_Running() ? 1 : 0, DerozEngine::Time::get_timeScale(),
            ShownMessage(ui).c_str(), Alive(ui) ? TipShown(ui->hintOverlayA) : 0,
            Alive(ui) ? TipShown(ui->hintOverlayC) : 0, Alive(ui) ? TipShown(ui->hintOverlayB) : 0,
            Alive(tutorial->screen) && tutorial->screen->get_gameObject()->get_activeSelf() ? 1 : 0, player.x, player.y,
            hasState ? managers->get_GameState()->get_Kills() : -1, enemy ? 1 : 0,
            Alive(game::GameSceneController::Instance) ? game::GameSceneController::Instance->get_State() : -1,
            DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(game::literals::PrefTutorialProgress), -1),
            MissileCount());
        Log(line);
    }
    catch (const AotExceptionWrapper& error)
    {
        // A managed exception ends up as a "failed" line in the log instead of leaving the probe,
        // and that frame then has no step line.
        System::Exception* const exception = error.GetException();
        Log("failed " + (exception != nullptr ? Utf8(exception->ToString()) : std::string("?")));
    }
}
} // namespace DerozGameRun
