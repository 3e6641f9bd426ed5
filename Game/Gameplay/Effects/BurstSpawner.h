#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Spawns a few pooled copies of a prefab at start.
class BurstSpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: at most 3.
    void Construct();
    void Begin();
    // Ceil(Random.Range(2, maxCount)) copies; the last one, null for none.
    DerozEngine::GameObject* SpawnBurst();

    DerozEngine::GameObject* prefab;
    int32_t maxCount;
};
} // namespace game::gameplay
