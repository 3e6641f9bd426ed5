/*
 * Places enemies in the scene from a definition, once through Spawn or repeatedly through a
 * coroutine that refills the instance field when its enemy is gone. Both paths go through
 * SpawnEnemyCopy, which builds the copy and hands it to the pool manager. Tracked enemies are then
 * deactivated and brought back by delayed calls on the tween runner. Those calls act on whatever
 * the instance field holds when they fire, so that field is the state the paths share.
 */
#include "Game/Shared/Levels/EnemySpawner.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;

// Tracked enemies enter hidden for this long.
constexpr float kTrackedHiddenSeconds = 2.5f;
// The respawned copy is hidden only after its first frame has run.
constexpr float kRespawnHideDelay = 0.01f;

// The loop has no exit of its own: switching respawning off just skips the spawn, and switching it
// on again takes effect at the next check. With an interval of 3 s, an enemy lost 1 s after a
// check is replaced about 2 s later.
ManagedIterator RespawnBody(EnemySpawner* const spawner)
{
    for (;;)
    {
        if (!DerozEngine::Object::op_Implicit(spawner->instance) &&
            RequireAlive(GameSceneController::Instance)->get_State() == GameSceneController::kPlayingState &&
            spawner->enabledForRespawn)
        {
            spawner->instance =
                SpawnEnemyCopy(spawner->definition, spawner->variant, spawner->get_transform()->get_position());
            // Hidden after 0.01 s and shown 2.5 s after that, so about 2.51 s after the respawn.
            if (spawner->definition->get_Tracked())
                RequireAlive(framework::TweenRunner::Instance)
                    ->DelayedCall(MethodAction(spawner, "HideInstanceForEntry"), nullptr, kRespawnHideDelay);
        }
        co_yield DerozEngine::WaitForSeconds::New(spawner->interval);
    }
}
} // namespace

GameObject* SpawnEnemyCopy(EnemyDefinition* const definition, const int32_t variant, const Vector3 position)
{
    // Set first, so get_Prefab and later reads see this variant.
    NullCheck(definition)->set_Variant(variant);
    // Instantiating nothing would be an argument error; a missing prefab is a
    // missing reference like the others.
    if (!DerozEngine::Object::op_Implicit(definition->get_Prefab()))
        ThrowNullReferenceException();
    GameObject* const copy = DerozEngine::SoftCast<GameObject>(
        DerozEngine::Object::Instantiate(definition->get_Prefab(), position, DerozEngine::Quaternion::get_identity()));
    if (copy == nullptr)
        ThrowNullReferenceException();
    // A copy without an Actor is allowed: it gets no definition but is still registered.
    Actor* const actor = copy->GetComponent<Actor>();
    if (DerozEngine::Object::op_Implicit(actor))
        actor->set_Definition(definition);
    RequireAlive(framework::PoolManager::Instance)->Register(copy);
    return copy;
}

GameObject* EnemySpawner::Spawn()
{
    // Cleared first so that a throw in SpawnEnemyCopy does not leave the former enemy in the
    // field.
    instance = nullptr;
    Vector3 position = get_transform()->get_position();
    if (spawnBeyondRightEdge)
        position = GameSceneController::RandomPointBeyondRightEdge();
    instance = SpawnEnemyCopy(definition, variant, position);

    DerozEngine::Transform* const placed = instance->get_transform();
    Vector3 flat = placed->get_position();
    flat.z = 0.0f;
    placed->set_position(flat);
    IGroupSignalReceiver* const receiver = DerozEngine::StrictCast<IGroupSignalReceiver>(
        instance->GetComponent(DerozEngine::SystemTypeOf<IGroupSignalReceiver>()));
    // The signal goes out before a tracked instance is deactivated below.
    if (receiver != nullptr)
        receiver->OnGroupSignal(signalFlag);
    if (definition->get_Tracked())
    {
        instance->SetActive(false);
        RequireAlive(framework::TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, "ShowInstance"), nullptr, kTrackedHiddenSeconds);
    }
    return instance;
}

// The coroutine's handle is not kept; set_Respawning(false) pauses the spawning. Each further call
// starts another loop over the same instance field.
void EnemySpawner::StartRespawning()
{
    StartCoroutineWithoutHandle(RespawnRoutine());
}

System::Collections::IEnumerator* EnemySpawner::RespawnRoutine()
{
    return RespawnBody(this);
}

void EnemySpawner::ShowInstance()
{
    // The instance may have gone with the stage while it was hidden.
    if (DerozEngine::Object::op_Implicit(instance))
        instance->SetActive(true);
}

void EnemySpawner::HideInstanceForEntry()
{
    if (!DerozEngine::Object::op_Implicit(instance))
        return;
    instance->SetActive(false);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "ShowInstance"), nullptr, kTrackedHiddenSeconds);
}

void EnemySpawner::RegisterMembers()
{
    ManagedClassBuilder members(EnemySpawner::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, EnemySpawner, definition, variant, signalFlag, interval);
    // Registered on its own because it takes the run-time flag; its place between interval and
    // enabledForRespawn keeps declaration order.
    members.Field(DEROZ_FIELD(EnemySpawner, instance), kGameRunTime);
    DEROZ_FIELDS(members, EnemySpawner, enabledForRespawn, spawnBeyondRightEdge);
    DEROZ_METHODS(members, EnemySpawner, get_Respawning, set_Respawning, Spawn, SpawnNow, StartRespawning,
                  RespawnRoutine, ShowInstance, HideInstanceForEntry);
}
} // namespace game::gameplay
