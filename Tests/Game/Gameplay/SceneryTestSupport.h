#pragma once

#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/TweenRunner.h"
#include <string>

#include "GameSceneTest.h"
#include "Managed/Engine/Camera.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/Time.h"
#include "Managed/Engine/Transform.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// The game scene's pieces the scenery reads: a tween runner, a scene
// controller with a 16 x 10 view, a main camera (a plain object standing in,
// with the orthographic size the test sets) and the player's input and
// movement, their own updates off, the input's target locked where the test
// puts it.
inline std::string Utf8(const System::String* const text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

inline testing::AssertionResult SameVector(const DerozEngine::Vector3 actual, const DerozEngine::Vector3 expected)
{
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class SceneryTest : public GameSceneTest
{
public:
    static inline DerozEngine::Camera* s_Camera = nullptr;
    static inline float s_OrthographicSize = 5.0f;
    static DerozEngine::Camera* MainCamera() { return s_Camera; }
    static float OrthographicSize(DerozEngine::Camera*) { return s_OrthographicSize; }
    static float FixedDeltaTime() { return 0.02f; }

protected:
    static constexpr int32_t kCameraClassID = 20;

    void SetUp() override
    {
        GameSceneTest::SetUp();
        DerozEngine::PlayerPrefs::DeleteAll();
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        game::GameSceneController* const controller = AddGameScript<game::GameSceneController>(
            *MakeGameObject("Scene", {}, false), "Game", "GameSceneController");
        controller->viewHalfWidth = 8.0f;
        controller->viewHalfHeight = 5.0f;
        game::GameSceneController::Instance = controller;

        // The scene tests' camera class: the scenery moves its transform and
        // reads its size through the stand-in.
        Deroz::GameObject* const camera = MakeGameObject("MainCamera", {kCameraClassID});
        m_CameraObject = WrapperOf<DerozEngine::GameObject>(camera);
        s_Camera = WrapperOf<DerozEngine::Camera>(camera->GetComponentPtrAtIndex(1));
        s_OrthographicSize = 5.0f;
        StandInInternalCall("DerozEngine.Camera::get_main()", &SceneryTest::MainCamera);
        StandInInternalCall("DerozEngine.Camera::get_orthographicSize()", &SceneryTest::OrthographicSize);
        StandInInternalCall("DerozEngine.Time::get_fixedDeltaTime()", &SceneryTest::FixedDeltaTime);

        Deroz::GameObject* const player = MakeGameObject("Player", {});
        m_Input = AddGameScript<game::PlayerInput>(*player, "Game", "PlayerInput");
        m_Movement = AddGameScript<game::PlayerMovement>(*player, "Game", "PlayerMovement");
        m_Input->set_enabled(false);
        m_Movement->set_enabled(false);
        m_Input->targetLocked = true;
        game::ManagerBehaviour::Instance = m_Movement;
    }

    void TearDown() override
    {
        game::GameSceneController::Instance = nullptr;
        game::ManagerBehaviour::Instance = nullptr;
        s_Camera = nullptr;
        DerozEngine::PlayerPrefs::DeleteAll();
        GameSceneTest::TearDown();
    }

    static void SetIntPref(const char* const key, const int32_t value)
    {
        DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(key), value);
    }

    DerozEngine::Vector3 CameraPosition() { return m_CameraObject->get_transform()->get_position(); }

    DerozEngine::GameObject* m_CameraObject = nullptr;
    game::PlayerInput* m_Input = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
};
