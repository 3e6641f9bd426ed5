#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
class EnemyDefinition;

// Spawns its definition on request and remembers the instance; the stage's
// shared list of slots is destroyed when the stage ends.
class SpawnSlot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct(EnemyDefinition* spawned) { definition = spawned; }

    EnemyDefinition* get_Definition() const { return definition; }
    DerozEngine::GameObject* get_Instance() const { return instance; }
    void set_Instance(DerozEngine::GameObject* object) { instance = object; }
    // The shared spawn steps at the position; a tracked definition's
    // instance is hidden after 0.01 s for 2.5 s.
    DerozEngine::GameObject* Spawn(int32_t variant, DerozEngine::Vector3 position);
    // Destroys the instance when it is still alive.
    void DestroyInstance();
    // Passes the flag to the instance's group-signal receiver, if any.
    void Signal(bool flag);
    // Inactive, and active again 2.5 s later.
    void Hide();
    void Show();

    EnemyDefinition* definition;
    DerozEngine::GameObject* instance;
};
} // namespace game::gameplay
