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
// The boss's missile pod: pooled missiles 0.75 s apart while their owner lives.
class MissilePod final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLaunchSpacing = 0.75f;

    // Engine start: the launch point child.
    void Setup();
    void Launch(int32_t count, Actor* owner);
    // One missile at the launch point, unless the owner is gone or dead.
    void LaunchOne(Actor* owner);

    DerozEngine::GameObject* missilePrefab;
    DerozEngine::Transform* launchPoint;
};

// One scheduled missile.
class PodLaunch final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    MissilePod* pod;
    Actor* owner;
};
} // namespace gameplay
} // namespace game
