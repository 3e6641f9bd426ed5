/*
 * Builds a small playable scene for run-flow tests and takes it down again. SetUp wires the UI,
 * level manager and scene controller first, then puts the player scripts together on one managers'
 * object, runs a frame, and sets the health and damage state last. Scripts find one another
 * through static Instance pointers, which SetUp assigns by hand and TearDown clears before the
 * objects go. Tests reach the scene through the protected pointers and hang further objects under
 * the managers with MakeChild.
 */
#pragma once

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Controls/Slider.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

// The managers' object with the game state, the character, the input, the
// weapon (with a sink prefab) and the movement (disabled: no body); the tween runner, the level manager, the scene
// controller (playing) and a game UI with its health bar, low-health warning and menu root (hidden).
class RunFlowSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        m_UI = AddGameScript<game::framework::GameUI>(*MakeGameObject("GameUI", {}), "Framework", "GameUI");
        // Static, so it outlives the test; TearDown has to clear it or the next test would start
        // with a pointer to a destroyed object.
        game::framework::GameUI::Instance = m_UI;
        m_UI->healthSlider = AddUIControl<DerozEngine::UI::Slider>("Health", "Slider");
        // Created inactive so that play-on-awake can be turned off before Activate wakes the audio
        // source; in the other order the sound could start during setup.
        Deroz::GameObject* const warning = MakeGameObject(
            "Warning", {::UI::RectTransform::kClassID, ::UI::CanvasGroup::kClassID, ::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*warning).m_PlayOnAwake = false;
        warning->Activate();
        game::SoundEffect* const sound = AddGameScript<game::SoundEffect>(*warning, "Game", "SoundEffect");
        // Script fields hold managed wrappers while MakeGameObject returns the native object, so
        // links like this one go through WrapperOf.
        sound->source = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*warning));
        m_UI->lowHealthOverlay = WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*warning));
        m_UI->lowHealthSound = sound;
        m_Menu = MakeGameObject("Menu", {::UI::RectTransform::kClassID, ::UI::CanvasGroup::kClassID});
        m_UI->menuRoot = WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*m_Menu));
        m_Menu->Deactivate(0);

        // Kept asleep: its wake would bind the resource loads before the
        // tests that stand them in (an internal call binds once a process).
        m_Levels = AddGameScript<game::LevelManager>(*MakeGameObject("Levels", {}, false), "Game", "LevelManager");
        // The sleeping object cannot register itself, so this assignment is what makes the level
        // manager reachable.
        game::LevelManager::Instance = m_Levels;
        m_Scene = AddGameScript<game::GameSceneController>(*MakeGameObject("Scene", {}), "Game", "GameSceneController");
        game::GameSceneController::Instance = m_Scene;
        // FinishRun does nothing in the menu state, so tests that end a run depend on this value.
        m_Scene->state = game::GameSceneController::kPlayingState;

        // The player scripts share this one object: moving its transform moves the whole player,
        // and deactivating it puts all of them to sleep.
        m_Managers = MakeGameObject("Managers", {});
        m_State = AddGameScript<game::framework::GameStateManager>(*m_Managers, "Framework", "GameStateManager");
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Managers, "Framework", "PlayerCharacter");
        m_Input = AddGameScript<game::PlayerInput>(*m_Managers, "Game", "PlayerInput");
        m_Weapon = AddGameScript<game::PlayerWeapon>(*m_Managers, "Game", "PlayerWeapon");
        m_Movement = AddGameScript<game::PlayerMovement>(*m_Managers, "Game", "PlayerMovement");
        m_Movement->set_enabled(false); // no body to move
        // The base-class pointer refers to the game state manager, not to one of the other scripts
        // on the object.
        game::ManagerBehaviour::Instance = m_State;
        // What a lost run attaches to the sinking body.
        m_Weapon->sinkPrefab = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Sink", {}, false));
        // Inactive until play-on-awake is off, as with the warning's source.
        Deroz::GameObject* const weaponAudio = MakeGameObject("WeaponAudio", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*weaponAudio).m_PlayOnAwake = false;
        weaponAudio->Activate();
        m_Weapon->audioSource = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*weaponAudio));
        // One frame lets the scripts start. The values below are set afterwards so that start-up
        // code cannot overwrite them.
        Step();
        m_Character->DamageImmune = false;
        m_State->Health = ManagedNew<game::gameplay::PercentValue>();
        // ManagedNew is followed by an explicit Construct; the value is ready for Health and
        // SetHealth after both.
        m_State->Health->Construct();
    }

    void TearDown() override
    {
        game::framework::GameUI::Instance = nullptr;
        game::ManagerBehaviour::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        // Not set by SetUp; cleared here for tests that bring up a tutorial themselves.
        game::TutorialController::Instance = nullptr;
        // The time scale is global, so a test that stops while it is changed would otherwise slow
        // or freeze the ones after it.
        DerozEngine::Time::set_timeScale(1.0f);
        // Objects go while the base fixture is still up, and after the static pointers to them are
        // cleared.
        DestroyRootHierarchies();
        GameSceneTest::TearDown();
    }

    float Health() const { return m_State->Health->get_Value(); }
    // Const because it changes the managed value behind m_State, not the fixture's own members.
    void SetHealth(const float value) const { m_State->Health->set_Value(value); }

    DerozEngine::Transform* ManagersTransform()
    {
        return WrapperOf<DerozEngine::GameObject>(m_Managers)->get_transform();
    }

    // A child game object of the parent (the managers' object when none).
    DerozEngine::GameObject* MakeChild(const char* name, DerozEngine::Transform* parent = nullptr)
    {
        Deroz::GameObject* const child = MakeGameObject(name, {});
        DerozEngine::GameObject* const wrapper = WrapperOf<DerozEngine::GameObject>(child);
        // The false argument keeps the child's local position, rotation and scale instead of its
        // world ones, so it follows wherever the parent already is.
        wrapper->get_transform()->SetParent(parent != nullptr ? parent : ManagersTransform(), false);
        return wrapper;
    }

    // None of these pointers own anything: the objects belong to the scene and are gone after
    // TearDown. The menu and managers are native objects, the rest are managed scripts.
    game::framework::GameUI* m_UI = nullptr;
    Deroz::GameObject* m_Menu = nullptr;
    game::LevelManager* m_Levels = nullptr;
    game::GameSceneController* m_Scene = nullptr;
    Deroz::GameObject* m_Managers = nullptr;
    game::framework::GameStateManager* m_State = nullptr;
    game::framework::PlayerCharacter* m_Character = nullptr;
    game::PlayerInput* m_Input = nullptr;
    game::PlayerWeapon* m_Weapon = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
};
