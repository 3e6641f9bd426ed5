#pragma once

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System::Collections::Generic
{
template <class T>
class List;
template <class K, class V>
class Dictionary;
} // namespace System::Collections::Generic

namespace DerozEngine
{
class Camera;
class GameObject;
class Transform;
struct Bounds;
} // namespace DerozEngine

namespace game::framework
{
// One prefab's instances, in creation order; free ones are inactive.
class GameObjectPool final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kInitialInstances = 8;

    // Instantiates count instances, inactive under the pool manager.
    void Construct(DerozEngine::GameObject* prefab, int32_t count);
    // The first free instance; a new active one without parent when all are
    // in use.
    DerozEngine::GameObject* Take();
    // Drops destroyed instances, one warning each, then Take.
    DerozEngine::GameObject* PurgeDestroyed();
    // Inactive, or no longer there.
    static bool IsFree(DerozEngine::GameObject* instance);

    System::Collections::Generic::List<DerozEngine::GameObject*>* instances;
    DerozEngine::GameObject* prefab;
    // Take's memory: the instances before takenRun were taken when the count
    // of deactivations and released wrappers was takenRunReleases.
    int32_t takenRun;
    uint64_t takenRunReleases;
    // The prefab's components stamp when they were last found pooled (0: not
    // known): while it stands, the prefab is pooled without asking again.
    uint64_t pooledPrefabStamp;
};

// The pool singleton: pooled objects wait as inactive children of its
// transform; it also keeps the level's registered objects.
class PoolManager final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine wake: the instance, empty lists, the pools dropped.
    void Awake();
    // Once a frame: CullOutOfView.
    void Update();

    // Takes an instance from the prefab's pool when the prefab carries a
    // derived pooled component, else instantiates it at the origin.
    static DerozEngine::GameObject* Spawn(DerozEngine::GameObject* prefab);
    // Spawn, then the pose (after the spawn hooks ran).
    static DerozEngine::GameObject* SpawnAt(DerozEngine::GameObject* prefab, DerozEngine::Vector3 position,
                                            DerozEngine::Quaternion rotation);
    // Hands a pooled object back after the delay, destroys any other.
    static void Despawn(DerozEngine::GameObject* object, float delay);
    // Despawns the registered objects outside the view box; an alive actor
    // among them counts as an escape on the current stage.
    void CullOutOfView();
    // Despawns and unregisters every registered object.
    void DespawnAll();
    // Despawns every registered object still there; drops the destroyed ones.
    void DespawnDestroyedAndRest();
    static DerozEngine::Bounds GetCameraBounds(DerozEngine::Camera* camera);
    void Register(DerozEngine::GameObject* object);
    void Unregister(DerozEngine::GameObject* object);
    // The last registered object alive (the engine object exists), not the
    // asker, within 99999 units and carrying an actor of a nonzero team.
    DerozEngine::GameObject* FindRegisteredTarget(DerozEngine::Transform* asker);
    // Every registered actor but bosses dies with kind 0; the off-view cull
    // despawns, it never kills.
    void KillRegisteredActors();
    // 5, 10 and 15 for tiers 1, 2 and 3, the default for any other.
    static int32_t TierValue(int32_t tier, int32_t defaultValue);
    DerozEngine::Object* get_UniqueActor() const { return uniqueActor; }
    void set_UniqueActor(DerozEngine::Object* actor) { uniqueActor = actor; }
    System::Collections::Generic::List<DerozEngine::GameObject*>* get_SecondaryObjects() const
    {
        return secondaryObjects;
    }

    System::Collections::Generic::List<DerozEngine::GameObject*>* RegisteredObjects;
    DerozEngine::Object* uniqueActor;
    System::Collections::Generic::List<DerozEngine::GameObject*>* secondaryObjects;

    inline static PoolManager* Instance = nullptr;
    // By prefab; null until the first pooled spawn and again at every wake.
    inline static System::Collections::Generic::Dictionary<DerozEngine::GameObject*, GameObjectPool*>* Pools = nullptr;
};
} // namespace game::framework
