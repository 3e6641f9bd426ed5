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
    PoolHandBack* const handBack = ManagedNew<PoolHandBack>();
    handBack->behaviour = this;
    handBack->life = spawnCount;
    System::Action<>* const action =
        static_cast<System::Action<>*>(System::Delegate::Create(System::Action<>::s_Class, handBack, RunMethod()));
    // No owner: the hand-back is not cancelled by another object's end.
    runner->DelayedCall(action, nullptr, delay);
}

void PoolableBehaviour::Spawned()
{
    NullCheck(TweenRunner::Instance)->EndTween(this, nullptr);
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
    if (behaviour->spawnCount != life)
        return;
    behaviour->DespawnNow();
}
} // namespace game

namespace game
{
void PoolableBehaviour::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PoolableBehaviour::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Method<&PoolableBehaviour::OnSpawned>("OnSpawned", kGameSlot)
        .Method<&PoolableBehaviour::OnDespawned>("OnDespawned", kGameSlot)
        .Method<&PoolableBehaviour::Despawn>("Despawn", kGameSlot)
        .Method<&PoolableBehaviour::Spawned>("Spawned", kGameSlot)
        .Field(DEROZ_FIELD(PoolableBehaviour, spawnCount), kGameRunTime | kFieldAttributePrivate)
        .Method<&PoolableBehaviour::DespawnNow>("DespawnNow");
}
} // namespace game

namespace game::gameplay
{
void DespawnAfterDelay::RegisterMembers()
{
    using namespace DerozEngine;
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
    ManagedClassBuilder(PoolHandBack::s_Class)
        .Field(DEROZ_FIELD(PoolHandBack, behaviour))
        .Field(DEROZ_FIELD(PoolHandBack, life))
        .Method<&PoolHandBack::Run>("Run");
}
} // namespace game
