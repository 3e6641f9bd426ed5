#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "NodeGraphTestSupport.h"

namespace DerozEngine
{
class GameObject;
class Transform;
} // namespace DerozEngine

// What the stand-ins of the input, camera, preference and transform calls
// answer; the camera maps a screen point to a tenth of it in world units.
struct GameplayFakeWorld
{
    std::vector<DerozEngine::Touch> touches;
    std::set<int32_t> keysHeld;
    std::set<int32_t> mouseButtonsHeld;
    DerozEngine::Vector3 mousePosition{};
    std::map<std::string, int32_t> intPrefs;
    bool hasCamera = true;
    bool menuOpen = false;
    // Every transform answers this position; set_position writes it.
    DerozEngine::Vector3 bodyPosition{};
    // Every rigid body answers this position; MovePosition keeps the point
    // for the next physics step.
    DerozEngine::Vector2 rigidbodyPosition{};
    std::vector<DerozEngine::Vector2> moves;
    float deltaTime = 0.02f;
    // GetComponent's answers by the class asked for.
    std::map<const ManagedClass*, DerozEngine::Object*> components;
};
GameplayFakeWorld& FakeWorld();

// The physics step: the body reaches its last MovePosition point.
void RunFakePhysicsStep();

DerozEngine::Touch MakeTouch(int32_t finger, DerozEngine::Vector2 screen, int32_t phase);

// The node-graph stand-ins plus the calls the gameplay reads: a scene
// controller with the view's half extents, the game UI with its menu root, a
// current event system without input module (no pointer over UI).
class GameplayTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    template <class T>
    static T* MakeComponent()
    {
        return static_cast<T*>(MakeSceneObject(T::s_Class));
    }

    static constexpr float kHalfWidth = 8.0f;
    static constexpr float kHalfHeight = 5.0f;
};
