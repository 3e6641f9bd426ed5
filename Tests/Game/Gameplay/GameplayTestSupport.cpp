/*
 * Answers the engine's internal calls from one plain struct, so gameplay code can run without a
 * real scene, input device or preference store. The suite setup registers the functions once per
 * process, and they look up FakeWorld() at the moment of each call, so a test changes what the
 * code sees by writing to that struct. SetUp resets the struct and installs a fresh scene
 * controller, game UI and event system as the current ones; TearDown takes them away again. Rigid
 * body moves are only recorded until RunFakePhysicsStep applies them.
 */
#include "GameplayTestSupport.h"

#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
// Made by the first SetUp and kept for later tests. They carry no state of their own; positions
// and flags live in FakeWorld().
DerozEngine::Transform* s_Transform = nullptr;
DerozEngine::GameObject* s_MenuObject = nullptr;
DerozEngine::Camera* s_Camera = nullptr;

// Turns a managed key into text, so that two separate string objects with the same characters find
// the same preference.
std::string KeyText(System::String* key)
{
    char text[256];
    ManagedStringToUtf8(key, text, sizeof(text));
    return text;
}

// Ignores which component asks. All of them share one transform, so moving one object moves every
// other in the test's eyes.
DerozEngine::Transform* FakeGetTransform(DerozEngine::Object*)
{
    return s_Transform;
}
DerozEngine::GameObject* FakeGetGameObject(DerozEngine::Object*)
{
    return s_MenuObject;
}
// Answers menuOpen for whatever object is asked, so code that checks another object's active state
// sees the menu's.
bool FakeActiveSelf(DerozEngine::GameObject*)
{
    return FakeWorld().menuOpen;
}
void FakeGetPosition(DerozEngine::Transform*, DerozEngine::Vector3* position)
{
    *position = FakeWorld().bodyPosition;
}
void FakeSetPosition(DerozEngine::Transform*, DerozEngine::Vector3* position)
{
    FakeWorld().bodyPosition = *position;
}
// Clearing hasCamera makes this return null, which lets a test reach the path without a main
// camera.
DerozEngine::Camera* FakeMainCamera()
{
    return FakeWorld().hasCamera ? s_Camera : nullptr;
}
// Screen point (80, 50) becomes world point (8, 5), the corner of the view set up by the fixture.
// The depth passes through unscaled.
void FakeScreenToWorld(DerozEngine::Camera*, DerozEngine::Vector3* screen, DerozEngine::Vector3* world)
{
    *world = DerozEngine::Vector3(screen->x / 10.0f, screen->y / 10.0f, screen->z);
}
int32_t FakeTouchCount()
{
    return static_cast<int32_t>(FakeWorld().touches.size());
}
// at() throws on an index beyond the touch list, so code that ignores the touch count fails
// loudly.
void FakeGetTouch(const int32_t index, DerozEngine::Touch* touch)
{
    *touch = FakeWorld().touches.at(static_cast<size_t>(index));
}
bool FakeGetKey(const int32_t key)
{
    return FakeWorld().keysHeld.count(key) != 0;
}
bool FakeMouseButton(const int32_t button)
{
    return FakeWorld().mouseButtonsHeld.count(button) != 0;
}
void FakeMousePosition(DerozEngine::Vector3* position)
{
    *position = FakeWorld().mousePosition;
}
// Shares the map with GetInt and TrySetInt, so a key exists as soon as the code under test has
// saved it or the test has put it there.
bool FakeHasKey(System::String* key)
{
    return FakeWorld().intPrefs.count(KeyText(key)) != 0;
}
int32_t FakeGetInt(System::String* key, const int32_t fallback)
{
    const auto found = FakeWorld().intPrefs.find(KeyText(key));
    return found != FakeWorld().intPrefs.end() ? found->second : fallback;
}
// Reports success each time, so the failure path of a save is not reached with this function.
bool FakeTrySetInt(System::String* key, const int32_t value)
{
    FakeWorld().intPrefs[KeyText(key)] = value;
    return true;
}
void FakeBodyPosition(DerozEngine::Object*, DerozEngine::Vector2* position)
{
    *position = FakeWorld().rigidbodyPosition;
}
// Leaves rigidbodyPosition alone. Code that reads the position back in the same step still gets
// the old one, as with a real body before the physics step.
void FakeMovePosition(DerozEngine::Object*, DerozEngine::Vector2* position)
{
    FakeWorld().moves.push_back(*position);
}
float FakeDeltaTime()
{
    return FakeWorld().deltaTime;
}
// Finds a component by the exact class asked for; asking for a base class does not find an entry
// stored under a derived one.
System::Object* FakeGetComponent(DerozEngine::Object*, System::Type* type, void* slotAfterResult)
{
    const auto found = FakeWorld().components.find(type->GetClass());
    System::Object* const result = found != FakeWorld().components.end() ? found->second : nullptr;
    // The caller passes the address one pointer past its result slot, so the answer goes one
    // pointer back. Null is written too, which keeps an old value from being read as a hit.
    static_cast<System::Object**>(slotAfterResult)[-1] = result;
    return result;
}
} // namespace

// With moves to (1, 0) and then (2, 0) the body ends at (2, 0). The list is not cleared, so tests
// can still inspect it, and another step without new moves lands on the same point.
void RunFakePhysicsStep()
{
    if (!FakeWorld().moves.empty())
        FakeWorld().rigidbodyPosition = FakeWorld().moves.back();
}

// One object for the whole process, built on first use. SetUp assigns over it, so the reference
// stays valid while its contents change.
GameplayFakeWorld& FakeWorld()
{
    static GameplayFakeWorld world;
    return world;
}

// Value-initialises the touch first, so the fields not set here are zero.
DerozEngine::Touch MakeTouch(const int32_t finger, const DerozEngine::Vector2 screen, const int32_t phase)
{
    DerozEngine::Touch touch{};
    touch.m_FingerId = finger;
    touch.m_Position = screen;
    touch.m_Phase = static_cast<DerozEngine::TouchPhase>(phase);
    return touch;
}

void GameplayTest::SetUpTestSuite()
{
    NodeGraphTest::SetUpTestSuite();
    static bool registered = false;
    // Several suites inherit this setup and each runs it. The base setup above must run for each
    // suite, but the registrations hold for the process and are made once.
    if (registered)
        return;
    registered = true;
    RegisterInternalCall("DerozEngine.Component::get_transform", &FakeGetTransform);
    RegisterInternalCall("DerozEngine.Component::get_gameObject", &FakeGetGameObject);
    RegisterInternalCall("DerozEngine.GameObject::get_activeSelf", &FakeActiveSelf);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_position", &FakeGetPosition);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_position", &FakeSetPosition);
    RegisterInternalCall("DerozEngine.Camera::get_main", &FakeMainCamera);
    RegisterInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &FakeScreenToWorld);
    RegisterInternalCall("DerozEngine.Input::get_touchCount", &FakeTouchCount);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_CALL_GetTouch", &FakeGetTouch);
    RegisterInternalCall("DerozEngine.Input::GetKeyInt", &FakeGetKey);
    RegisterInternalCall("DerozEngine.Input::GetMouseButton", &FakeMouseButton);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_get_mousePosition", &FakeMousePosition);
    RegisterInternalCall("DerozEngine.PlayerPrefs::HasKey", &FakeHasKey);
    RegisterInternalCall("DerozEngine.PlayerPrefs::GetInt", &FakeGetInt);
    RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetInt", &FakeTrySetInt);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position", &FakeBodyPosition);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition", &FakeMovePosition);
    RegisterInternalCall("DerozEngine.Time::get_deltaTime", &FakeDeltaTime);
    RegisterInternalCall("DerozEngine.Component::GetComponentFastPath", &FakeGetComponent);
}

void GameplayTest::SetUp()
{
    NodeGraphTest::SetUp();
    // Undoes what the previous test set: no touches, keys or preferences, a camera present, the
    // menu closed and a frame time of 0.02 s.
    FakeWorld() = GameplayFakeWorld{};
    if (s_Transform == nullptr)
    {
        s_Transform = static_cast<DerozEngine::Transform*>(MakeSceneObject(DerozEngine::Transform::s_Class));
        s_MenuObject = static_cast<DerozEngine::GameObject*>(MakeSceneObject(DerozEngine::GameObject::s_Class));
        s_Camera = static_cast<DerozEngine::Camera*>(MakeSceneObject(DerozEngine::Camera::s_Class));
    }
    // The controller and UI are new for each test, so fields changed by one test don't reach the
    // next.
    game::GameSceneController* const controller = MakeComponent<game::GameSceneController>();
    controller->viewHalfWidth = kHalfWidth;
    controller->viewHalfHeight = kHalfHeight;
    game::GameSceneController::Instance = controller;
    game::framework::GameUI* const ui = MakeComponent<game::framework::GameUI>();
    ui->menuRoot = static_cast<DerozEngine::CanvasGroup*>(MakeSceneObject(DerozEngine::CanvasGroup::s_Class));
    game::framework::GameUI::Instance = ui;
    auto* const eventSystem = ManagedNew<DerozEngine::EventSystems::EventSystem>();
    DerozEngine::EventSystems::EventSystem::set_current(eventSystem);
}

// The three are static and would otherwise outlive the test, leaving later suites with this test's
// objects.
void GameplayTest::TearDown()
{
    game::GameSceneController::Instance = nullptr;
    game::framework::GameUI::Instance = nullptr;
    DerozEngine::EventSystems::EventSystem::set_current(nullptr);
}
