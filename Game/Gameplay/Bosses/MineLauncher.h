#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class Actor;

namespace gameplay
{
// The boss's mine thrower: mines land 70 % of the way to the player, spread
// about that point, and arm half a second after they are thrown.
class MineLauncher final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kShotSpacing = 0.5f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kArmDelay = 0.5f;

    // Managed constructor: mines of 5 damage.
    void Construct() { mineDamage = 5; }

    // Engine start: the launch point child.
    void Setup();
    // Count mines 0.5 s apart while the owner lives.
    void Launch(int32_t count, Actor* owner);
    // The throw of mine number index.
    void Throw(int32_t index, Actor* owner);

    DerozEngine::GameObject* minePrefab;
    int32_t mineDamage;
    DerozEngine::Transform* launchPoint;
};

// One scheduled throw, and the arming of the mine it threw.
class MineThrow final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();
    void ArmMine();

    MineLauncher* launcher;
    Actor* owner;
    int32_t index;
    DerozEngine::GameObject* mine;
};
} // namespace gameplay
} // namespace game
