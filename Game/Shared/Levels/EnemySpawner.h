#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
class EnemyDefinition;

// The steps every spawner shares: the definition's variant set (it is shared:
// later readers see it), the prefab instantiated at the position without
// rotation, the actor given the definition, the copy registered with the pool
// manager. NullReferenceException without definition, prefab, a copy that is
// no GameObject, or pool manager.
DerozEngine::GameObject* SpawnEnemyCopy(EnemyDefinition* definition, int32_t variant, DerozEngine::Vector3 position);

// Keeps one enemy of its definition alive, re-spawning it at an interval
// while the game is played.
class EnemySpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Spawns at the spawner (or beyond the right edge when asked) with z 0,
    // passes the signal flag to a group-signal receiver, and keeps a tracked
    // definition's instance inactive for its first 2.5 s.
    DerozEngine::GameObject* Spawn();
    void SpawnNow() { Spawn(); }
    void StartRespawning();
    // While the instance is gone, the scene is playing and respawning is on:
    // a new instance at the spawner; then the interval's wait, again.
    System::Collections::IEnumerator* RespawnRoutine();
    void ShowInstance();
    // The respawned tracked instance: inactive now, shown after 2.5 s.
    void HideInstanceForEntry();
    bool get_Respawning() const { return enabledForRespawn; }
    void set_Respawning(bool value) { enabledForRespawn = value; }

    EnemyDefinition* definition;
    int32_t variant;
    bool signalFlag;
    float interval;
    DerozEngine::GameObject* instance;
    bool enabledForRespawn;
    bool spawnBeyondRightEdge;
};
} // namespace game::gameplay
