/*
 * Reuses game objects per prefab and keeps a list of registered objects that can be culled, killed
 * or despawned together. Spawn finds or builds the prefab's pool in a static table, takes a free
 * instance and runs its Spawned hooks; Despawn passes the request to the object's pooled
 * components. Plain prefabs bypass the pools and are instantiated and destroyed. An instance
 * counts as free when it is inactive or gone, with no other mark of being taken. Pools and
 * registration are separate: Spawn itself registers nothing. Awake must run before the first pool
 * is built, because the initial instances are parented to the manager.
 */
#include <algorithm>
#include <cmath>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/UI/FillBar.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
using DerozEngine::GameObject;
using DerozEngine::Object;
using GameObjectList = System::Collections::Generic::List<GameObject*>;
using PoolTable = System::Collections::Generic::Dictionary<GameObject*, GameObjectPool*>;
using PoolableList = System::Collections::Generic::List<PoolableBehaviour*>;

namespace
{
GameObjectList* NewObjectList(const int32_t capacity)
{
    // The capacity only reserves room: the list starts empty and can grow beyond it.
    GameObjectList* const list = ManagedNew<GameObjectList>();
    list->Construct(capacity);
    return list;
}

// A plain prefab has no pooled component, or only the plain base itself.
bool IsPooled(PoolableList* const components)
{
    const int32_t count = components->get_Count();
    if (count == 0)
        return false;
    // Only a lone component has its class checked, so two components make the object pooled even
    // if both are the bare base.
    return count > 1 || components->get_Item(0)->GetManagedClass() != PoolableBehaviour::s_Class;
}

// The spare list of the spawns' and despawns' component queries (static
// storage is a root of the collector).
PoolableList* s_SpareComponents = nullptr;

// A component list lent to one query and its walk: a hook run from the walk
// that spawns or despawns again borrows a list of its own. Emptied when given
// back, so that it keeps no component alive.
class BorrowedComponents
{
public:
    BorrowedComponents() : m_List(s_SpareComponents)
    {
        // Taking the spare leaves null behind, which is how a nested borrower knows to make its
        // own list.
        s_SpareComponents = nullptr;
        if (m_List == nullptr)
        {
            m_List = ManagedNew<PoolableList>();
            m_List->Construct();
        }
    }
    ~BorrowedComponents()
    {
        m_List->Clear();
        // With nested borrowers the inner list is put back first and then replaced by the outer
        // one, so a single spare remains and the other is left to the collector.
        s_SpareComponents = m_List;
    }
    // A copy would give the same list back twice and could lend it to two walks at once.
    BorrowedComponents(const BorrowedComponents&) = delete;
    BorrowedComponents& operator=(const BorrowedComponents&) = delete;

    // The game object's own pooled components, inactive ones included.
    PoolableList* Of(GameObject* const object)
    {
        object->GetComponents<PoolableBehaviour>(m_List);
        return m_List;
    }

private:
    PoolableList* m_List;
};

// Inactive, or no longer there.
inline bool IsFreeInstance(GameObject* const instance)
{
    // A destroyed instance counts as free, so Take can return one; Spawn tests for that and purges
    // the pool.
    return !DerozEngine::Object::op_Implicit(instance) || !instance->get_activeSelf();
}

// Counts the game objects deactivated and the wrappers released from their
// engine objects: an instance seen active and alive stays taken while the
// count stands.
uint64_t InstanceReleases()
{
    return DEROZ_EXTERN(uint64_t(*)(), "DerozEngine.GameObject::Internal_GetDeactivationsAndReleases()")();
}

// Grows with every change that can change what the object's component
// queries find; 0 when the object is gone.
uint64_t ComponentsStamp(GameObject* const object)
{
    return DEROZ_EXTERN(uint64_t(*)(GameObject*), "DerozEngine.GameObject::Internal_GetComponentsStamp()")(object);
}

// The off-view box reaches far to the right, where objects enter.
bool OutOfView(const DerozEngine::Vector3 position, const DerozEngine::Vector2 extents)
{
    // With extents of (10, 5) an object is out below x = -11.5, above x = 55, or beyond 7.5 up or
    // down. The view is taken to be centred on the world origin, as no camera position enters the
    // test.
    return position.x < -1.15f * extents.x || position.x > 5.5f * extents.x || std::fabs(position.y) > 1.5f * extents.y;
}
} // namespace

// Pools.

void GameObjectPool::Construct(GameObject* const source, const int32_t count)
{
    prefab = source;
    instances = NewObjectList(count);
    // The manager's transform holds the initial instances, so PoolManager::Instance must be set
    // before a pool is constructed.
    DerozEngine::Transform* const holder = NullCheck(PoolManager::Instance)->get_transform();
    for (int32_t index = 0; index < count; ++index)
    {
        GameObject* const instance = static_cast<GameObject*>(DerozEngine::Object::Instantiate(prefab));
        instance->get_transform()->SetParent(holder, true);
        // An active instance would count as taken, so each one is switched off before it joins the
        // list.
        instance->SetActive(false);
        instances->Add(instance);
    }
}

bool GameObjectPool::IsFree(GameObject* const instance)
{
    return IsFreeInstance(instance);
}

GameObject* GameObjectPool::Take()
{
    // The free test runs no script: the list holds still while it is read.
    const int32_t count = instances->get_Count();
    // This raw pointer is good only for the walk below: the Add after it may move the list to a
    // larger array.
    GameObject* const* const items = count > 0 ? instances->GetItems()->Data() : nullptr;

    // The instances before the taken run were found taken, and stay so while
    // no game object was deactivated or destroyed since.
    const uint64_t releases = InstanceReleases();
    // If instances 0 to 3 were taken and 4 was free last time, the walk starts at 4 while the
    // release count is unchanged, and at 0 once it has moved. The minimum keeps the start within
    // the list.
    const int32_t first = releases == takenRunReleases ? std::min(takenRun, count) : 0;
    takenRunReleases = releases;
    for (int32_t index = first; index < count; ++index)
    {
        if (IsFreeInstance(items[index]))
        {
            // Looked at again next time: the caller may leave it free.
            takenRun = index;
            return items[index];
        }
    }
    // Every listed instance is taken. With 10 of them the run becomes 10, and the new instance,
    // added at index 10, lies outside it and is tested next time.
    takenRun = count;
    GameObject* const instance = static_cast<GameObject*>(DerozEngine::Object::Instantiate(prefab));
    instances->Add(instance);
    return instance;
}

GameObject* GameObjectPool::PurgeDestroyed()
{
    // Removals move the instances down the list.
    takenRun = 0;
    // Walked from the end, so that a removal shifts only entries already visited.
    for (int32_t index = instances->get_Count() - 1; index >= 0; --index)
    {
        if (DerozEngine::Object::op_Implicit(instances->get_Item(index)))
            continue;
        instances->RemoveAt(index);
        System::String* const text = System::String::Concat(
            System::String::Concat(System::String::NewUtf8(literals::PurgedInstancePrefix), prefab->get_name()),
            System::String::NewUtf8(literals::PurgedInstanceSuffix));
        DerozEngine::Debug::LogWarning(text);
    }
    // With the destroyed entries removed, this finds a live free instance or makes a new one.
    return Take();
}

// The manager.

void PoolManager::Awake()
{
    // The new manager starts without pools: the table is static, and pools left in it would hold
    // instances parented to the previous manager. Spawn creates the table again when it first
    // needs it.
    Instance = this;
    RegisteredObjects = NewObjectList(0);
    Pools = nullptr;
    secondaryObjects = NewObjectList(0);
}

void PoolManager::Update()
{
    CullOutOfView();
}

// Returns an instance whose Spawned hooks have already run, or a fresh copy at the origin for a
// plain prefab. It does not add the instance to RegisteredObjects.
GameObject* PoolManager::Spawn(GameObject* const prefab)
{
    BorrowedComponents components;
    // A prefab found pooled stays so while its components stand.
    const uint64_t stamp = ComponentsStamp(NullCheck(prefab));
    GameObjectPool* pool = nullptr;
    // The component query is skipped only when the prefab has a pool and its stamp still matches
    // the one stored there. A stamp of 0 always takes the slow path.
    if (stamp == 0 || Pools == nullptr || !Pools->TryGetValue(prefab, pool) || pool->pooledPrefabStamp != stamp)
    {
        if (!IsPooled(components.Of(prefab)))
            return static_cast<GameObject*>(Object::Instantiate(prefab, DerozEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                                DerozEngine::Quaternion::get_identity()));
        if (Pools == nullptr)
        {
            Pools = ManagedNew<PoolTable>();
            Pools->Construct();
        }
        // A prefab whose components changed but which is still pooled keeps its existing pool;
        // only the stamp is renewed.
        if (!Pools->TryGetValue(prefab, pool))
        {
            pool = ManagedNew<GameObjectPool>();
            pool->Construct(prefab, GameObjectPool::kInitialInstances);
            Pools->Add(prefab, pool);
        }
        // This stamp was read before the query, so a change made since then fails the next
        // comparison and the prefab is examined again.
        pool->pooledPrefabStamp = stamp;
    }

    GameObject* instance = pool->Take();
    if (!DerozEngine::Object::op_Implicit(instance))
        instance = pool->PurgeDestroyed();
    // The same borrowed list is filled again, now with the instance's components; the prefab's are
    // no longer needed.
    PoolableList* const own = components.Of(instance);
    // Take does not mark the instance as taken. It is left to these calls to activate it, and an
    // instance that stays inactive can be handed out again.
    for (int32_t index = 0; index < own->get_Count(); ++index)
        own->get_Item(index)->Spawned();
    return instance;
}

GameObject* PoolManager::SpawnAt(GameObject* const prefab, const DerozEngine::Vector3 position,
                                 const DerozEngine::Quaternion rotation)
{
    GameObject* const instance = Spawn(prefab);
    DerozEngine::Transform* const transform = instance->get_transform();
    // Placed after Spawn has returned, so the Spawned hooks run before the requested position and
    // rotation are set and cannot rely on them.
    transform->set_position(position);
    transform->set_rotation(rotation);
    return instance;
}

void PoolManager::Despawn(GameObject* const object, const float delay)
{
    BorrowedComponents borrowed;
    PoolableList* const components = borrowed.Of(NullCheck(object));
    if (!IsPooled(components))
    {
        // Nothing pools this object, so it is destroyed after the same delay.
        Object::Destroy(object, delay);
        return;
    }
    // A second despawn within the delay is refused by each component's claim.
    for (int32_t index = 0; index < components->get_Count(); ++index)
        components->get_Item(index)->Despawn(delay);
}

void PoolManager::Register(GameObject* const object)
{
    RegisteredObjects->Add(object);
}

void PoolManager::Unregister(GameObject* const object)
{
    // Removing an object that is not listed does nothing, so callers may unregister after a
    // despawn that has already done so.
    RegisteredObjects->Remove(object);
    if (secondaryObjects != nullptr && secondaryObjects->IndexOf(object) >= 0)
        secondaryObjects->Remove(object);
}

void PoolManager::CullOutOfView()
{
    GameSceneController* const scene = GameSceneController::Instance;
    // Without a scene controller there are no view extents to test against, so nothing is culled.
    if (RegisteredObjects == nullptr || scene == nullptr)
        return;
    const DerozEngine::Vector2 extents = scene->get_ViewExtents();

    // Walk a copy: unregistering changes the list.
    GameObjectList* const visited = NewObjectList(RegisteredObjects->get_Count());
    for (int32_t index = 0; index < RegisteredObjects->get_Count(); ++index)
        visited->Add(RegisteredObjects->get_Item(index));

    for (int32_t index = 0; index < visited->get_Count(); ++index)
    {
        GameObject* const object = visited->get_Item(index);
        if (!DerozEngine::Object::op_Implicit(object) || !object->get_activeSelf())
        {
            // Gone or inactive entries are dropped here without being counted as escapes, so a
            // despawned object need not have unregistered itself.
            Unregister(object);
            continue;
        }
        if (!OutOfView(object->get_transform()->get_position(), extents))
            continue;

        // An escape is counted, never a kill: the object is only despawned.
        Actor* const actor = object->GetComponent<Actor>();
        LevelManager* const levels = LevelManager::Instance;
        StageState* const stage = levels != nullptr ? levels->get_CurrentStage() : nullptr;
        // Counted before the despawn, while the actor's alive state is still untouched by it.
        // Without a stage, or for an object that has no living actor, the count is skipped but the
        // object is despawned all the same.
        if (DerozEngine::Object::op_Implicit(actor) && actor->get_IsAlive() && stage != nullptr)
        {
            if (DerozEngine::Object::op_Implicit(object->GetComponent<BossBase>()))
                stage->set_EscapedSpecialCount(stage->get_EscapedSpecialCount() + 1);
            else
                stage->set_EscapedCount(stage->get_EscapedCount() + 1);
        }
        Despawn(object, 0.0f);
        Unregister(object);
    }
}

GameObject* PoolManager::FindRegisteredTarget(DerozEngine::Transform* const asker)
{
    GameObject* found = nullptr;
    for (int32_t index = 0; index < RegisteredObjects->get_Count(); ++index)
    {
        GameObject* const object = RegisteredObjects->get_Item(index);
        if (!DerozEngine::Object::op_Implicit(object))
            continue;
        DerozEngine::Transform* const transform = object->get_transform();
        // The asker may be registered too and must not be returned as its own target.
        if (!DerozEngine::Object::op_Implicit(transform) || transform == asker)
            continue;
        Actor* const actor = object->GetComponent<Actor>();
        // Objects without an actor and actors of team 0 are passed over.
        if (!DerozEngine::Object::op_Implicit(actor) || actor->get_Team() == 0)
            continue;
        // Without an asker there is no distance to measure, so the result stays null.
        if (asker == nullptr)
            continue;
        const DerozEngine::Vector3 from = asker->get_position();
        const DerozEngine::Vector3 to = transform->get_position();
        const float distance = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y));
        if (std::fabs(distance) < 99999.0f)
            found = object;
    }
    return found;
}

void PoolManager::KillRegisteredActors()
{
    for (int32_t index = 0; index < RegisteredObjects->get_Count(); ++index)
    {
        GameObject* const object = RegisteredObjects->get_Item(index);
        if (!DerozEngine::Object::op_Implicit(object))
            continue;
        Actor* const actor = object->GetComponent<Actor>();
        // Bosses are spared: an actor whose object also carries a BossBase is left alone.
        if (DerozEngine::Object::op_Implicit(actor) &&
            !DerozEngine::Object::op_Implicit(object->GetComponent<BossBase>()))
            actor->Die(0);
    }
}

void PoolManager::DespawnAll()
{
    // The count is read afresh each round and the first entry is taken, so objects registered by a
    // despawn hook are cleared as well. Unregistering even destroyed entries is what lets the loop
    // end.
    while (RegisteredObjects->get_Count() > 0)
    {
        GameObject* const object = RegisteredObjects->get_Item(0);
        if (DerozEngine::Object::op_Implicit(object))
            Despawn(object, 0.0f);
        Unregister(object);
    }
}

void PoolManager::DespawnDestroyedAndRest()
{
    // This pass does not unregister anything itself; live objects stay listed unless their own
    // despawn removes them.
    for (int32_t index = 0; index < RegisteredObjects->get_Count(); ++index)
    {
        GameObject* const object = RegisteredObjects->get_Item(index);
        if (DerozEngine::Object::op_Implicit(object))
            Despawn(object, 0.0f);
    }
    // Only destroyed entries are removed, from the end so that the remaining indices stay valid.
    for (int32_t index = RegisteredObjects->get_Count() - 1; index >= 0; --index)
    {
        if (!DerozEngine::Object::op_Implicit(RegisteredObjects->get_Item(index)))
            RegisteredObjects->RemoveAt(index);
    }
}

DerozEngine::Bounds PoolManager::GetCameraBounds(DerozEngine::Camera* const camera)
{
    // The orthographic size is half the view's height. A size of 5 on a 1920 by 1080 screen gives
    // a height of 10 and a width of about 17.8; the box has no depth.
    const float height = 2.0f * NullCheck(camera)->get_orthographicSize();
    const float width = height * static_cast<float>(DerozEngine::Screen::get_width()) /
                        static_cast<float>(DerozEngine::Screen::get_height());
    return DerozEngine::Bounds::FromCenterSize(camera->get_transform()->get_position(),
                                               DerozEngine::Vector3(width, height, 0.0f));
}

int32_t PoolManager::TierValue(const int32_t tier, const int32_t defaultValue)
{
    // Tier 2 gives 10, while 0, 4 or a negative tier gives defaultValue.
    switch (tier)
    {
    case 1:
        return 5;
    case 2:
        return 10;
    case 3:
        return 15;
    default:
        return defaultValue;
    }
}

void GameObjectPool::RegisterMembers()
{
    ManagedClassBuilder members(GameObjectPool::s_Class);
    DEROZ_FIELDS(members, GameObjectPool, instances, prefab);
    // Construct is published under the managed constructor's name rather than its own.
    members.Method<&GameObjectPool::Construct>(".ctor");
    DEROZ_METHODS(members, GameObjectPool, Take, PurgeDestroyed);
    members.Method<&GameObjectPool::IsFree>("IsFree", kGamePublicStatic);
}

void PoolManager::RegisterMembers()
{
    ManagedClassBuilder members(PoolManager::s_Class);
    // The parent class is named so that the manager is known to the runtime as a behaviour.
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, PoolManager, kGameRunTime, RegisteredObjects, uniqueActor, secondaryObjects);
    members.StaticField("Instance", &PoolManager::Instance, TypeOf<PoolManager*>());
    // Pools is published as private and static, unlike Instance, which is registered without flags
    // of its own.
    members.StaticField("Pools", &PoolManager::Pools, TypeOf<decltype(PoolManager::Pools)>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    DEROZ_METHODS(members, PoolManager, Awake, Update);
    // These are called without a manager object, so they are flagged static and listed apart from
    // the instance methods.
    DEROZ_METHODS_FLAGGED(members, PoolManager, kGamePublicStatic, Spawn, SpawnAt, Despawn);
    DEROZ_METHODS(members, PoolManager, Register, Unregister, FindRegisteredTarget, CullOutOfView, KillRegisteredActors,
                  DespawnAll, DespawnDestroyedAndRest);
    DEROZ_METHODS_FLAGGED(members, PoolManager, kGamePublicStatic, GetCameraBounds, TierValue);
    DEROZ_METHODS(members, PoolManager, get_UniqueActor, set_UniqueActor, get_SecondaryObjects);
}
} // namespace game::framework
