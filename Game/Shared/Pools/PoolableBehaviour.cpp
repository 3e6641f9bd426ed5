/*
 * Carries a pooled component through its lives: Spawned opens one, Despawn schedules its end, and
 * DespawnNow parks the object under the pool manager. The wait runs through the tween runner,
 * where the component's busy entry marks a pending end and a PoolHandBack carries the call. A
 * hand-back acts only if its life number still equals spawnCount and the mark still stands, so a
 * respawn during the wait cancels it. DespawnAfterDelay starts from a component of its own and
 * goes by way of the pool manager.
 */
#include "Game/Shared/Pools/PoolableBehaviour.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
using framework::TweenRunner;

namespace
{
// Finds Run by name among the class's registered methods and keeps it; a failed search is repeated
// at the next call.
const ManagedMethod* RunMethod()
{
    static const ManagedMethod* s_Run = nullptr;
    if (s_Run == nullptr)
    {
        for (const ManagedMethod* const candidate : PoolHandBack::s_Class->methods)
        {
            if (candidate->name == "Run")
                s_Run = candidate;
        }
    }
    return s_Run;
}
} // namespace

void PoolableBehaviour::Despawn(const float delay)
{
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    if (!runner->TryBeginTween(this))
        return;
    // One that is still pending (scheduled earlier, maybe in a life since
    // ended) keeps its own life; a new one is made beside it.
    PoolHandBack* handBack = keptHandBack;
    if (handBack == nullptr || handBack->pending)
    {
        handBack = ManagedNew<PoolHandBack>();
        handBack->behaviour = this;
        handBack->action =
            static_cast<System::Action<>*>(System::Delegate::Create(System::Action<>::s_Class, handBack, RunMethod()));
        keptHandBack = handBack;
    }
    // Scheduled in life 3 and spawned again, the component counts 4 when Run comes, and the
    // hand-back returns without effect.
    handBack->life = spawnCount;
    handBack->pending = true;
    // No owner: the hand-back is not cancelled by another object's end.
    runner->DelayedCall(handBack->action, nullptr, delay);
}

void PoolableBehaviour::Spawned()
{
    NullCheck(TweenRunner::Instance)->EndTween(this, nullptr);
    // Counted before OnSpawned, so a Despawn made from that hook belongs to the new life.
    ++spawnCount;
    get_gameObject()->SetActive(true);
    get_transform()->SetParent(nullptr);
    OnSpawned();
}

void PoolableBehaviour::DespawnNow()
{
    // Spawned again while the hand-back was pending: cancelled.
    if (!NullCheck(TweenRunner::Instance)->IsTweening(this))
        return;
    // The hook runs before the object is parked and deactivated.
    OnDespawned();
    get_transform()->SetParent(NullCheck(framework::PoolManager::Instance)->get_transform());
    get_gameObject()->SetActive(false);
}

void gameplay::DespawnAfterDelay::ScheduleDespawn()
{
    framework::PoolManager::Despawn(get_gameObject(), despawnDelay);
}

void PoolHandBack::Run()
{
    // Cleared even for a stale hand-back, so Despawn can use it again.
    pending = false;
    if (behaviour->spawnCount != life)
        return;
    behaviour->DespawnNow();
}

void PoolableBehaviour::RegisterMembers()
{
    ManagedClassBuilder members(PoolableBehaviour::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_METHODS_FLAGGED(members, PoolableBehaviour, kGameSlot, OnSpawned, OnDespawned, Despawn, Spawned);
    members.Field(DEROZ_FIELD(PoolableBehaviour, spawnCount), kGameRunTime | kFieldAttributePrivate);
    members.Method<&PoolableBehaviour::DespawnNow>("DespawnNow");
}
} // namespace game

namespace game::gameplay
{
void DespawnAfterDelay::RegisterMembers()
{
    // ScheduleDespawn is also registered as Start, the name under which the engine begins it.
    ManagedClassBuilder(DespawnAfterDelay::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(DespawnAfterDelay, despawnDelay))
        .Method<&DespawnAfterDelay::Construct>(".ctor")
        .Method<&DespawnAfterDelay::ScheduleDespawn>("ScheduleDespawn")
        .Method<&DespawnAfterDelay::ScheduleDespawn>("Start");
}
} // namespace game::gameplay

namespace game
{
void PoolHandBack::RegisterMembers()
{
    ManagedClassBuilder members(PoolHandBack::s_Class);
    DEROZ_FIELDS(members, PoolHandBack, behaviour, life);
    members.Method<&PoolHandBack::Run>("Run");
}
} // namespace game
