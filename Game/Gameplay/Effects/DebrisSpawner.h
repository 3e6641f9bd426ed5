#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::gameplay
{
// Throws pieces from random prefabs, each after a random delay, and moves
// them every frame.
class DebrisSpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Begin();
    void SpawnPiece(int32_t index);
    void Tick();

    System::Collections::Generic::List<DerozEngine::GameObject*>* prefabs;
    System::ArrayOf<DerozEngine::GameObject*>* pieces;
    System::ArrayOf<DerozEngine::Vector3>* velocities;
    float pieceSpeed;
    int32_t count;
};

// One delayed piece of a debris spawner.
class DebrisPieceSpawn final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    DebrisSpawner* spawner;
    int32_t index;
};
} // namespace game::gameplay
