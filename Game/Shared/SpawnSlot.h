#pragma once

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
    void Construct(EnemyDefinition* spawned) { definition = spawned; }

    EnemyDefinition* get_Definition() const { return definition; }
    DerozEngine::GameObject* get_Instance() const { return instance; }
    void set_Instance(DerozEngine::GameObject* object) { instance = object; }
    // Destroys the instance when it is still alive.
    void DestroyInstance();

    EnemyDefinition* definition;
    DerozEngine::GameObject* instance;
};
} // namespace game::gameplay
