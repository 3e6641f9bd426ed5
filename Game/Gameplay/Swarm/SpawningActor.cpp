/*
 * Reacts to the player's touch by spawning a series of objects one at a time and then dying. The
 * trigger callback books the whole series up front on the tween runner, with SpawnOne for each
 * object and KillNow last. The triggered flag makes this happen once, and damage still goes
 * through Actor, with a hit animation added.
 */
#include "Game/Gameplay/Swarm/SpawningActor.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using framework::TweenRunner;

void SpawningActor::Construct()
{
    spawnCount = 3;
    Actor::Construct();
}

void SpawningActor::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    // All three conditions must hold: the player's tag, contact damage switched on, and no earlier
    // trigger.
    if (!NullCheck(other)->CompareTag(System::String::NewUtf8(literals::PlayerTag)) || !dealsContactDamage || triggered)
        return;
    triggered = true;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // With spawnCount 3 the spawns are due at 0, 1 and 2 s and KillNow at 4 s; with 0 there are no
    // spawns and KillNow is due at 1 s.
    for (int32_t index = 0; index < spawnCount; ++index)
        runner->DelayedCall(MethodAction(this, "SpawnOne"), get_gameObject(), static_cast<float>(index));
    runner->DelayedCall(MethodAction(this, "KillNow"), get_gameObject(), static_cast<float>(spawnCount + 1));
    alive = false;
}

void SpawningActor::SpawnOne()
{
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kSpawnTrigger));
    // Read when the delayed call runs, so each object appears where the actor is at that moment,
    // not where it was touched.
    const DerozEngine::Vector3 position = get_transform()->get_position();
    DerozEngine::GameObject* const spawned =
        NullCheck(framework::PoolManager::SpawnAt(spawnPrefab, position, DerozEngine::Quaternion::get_identity()));
    spawned->get_transform()->set_position(position);
    spawned->SetActive(true);
}

bool SpawningActor::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    // Actor decides whether the damage counts; the hit animation plays only if it does, and the
    // caller gets Actor's answer unchanged.
    const bool taken = Actor::TakeDamage(attackerTeam, source, damage);
    if (taken && DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kHitTrigger));
    return taken;
}

void SpawningActor::RegisterMembers()
{
    ManagedClassBuilder members(SpawningActor::s_Class);
    members.Parent(Actor::s_Class);
    DEROZ_FIELDS(members, SpawningActor, spawnPrefab, spawnCount);
    members.Field(DEROZ_FIELD(SpawningActor, triggered), kGameRunTime);
    members.Method<&SpawningActor::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, SpawningActor, kGameOverride, OnTriggerEnter2D, TakeDamage);
    // SpawnOne and KillNow are named by string in the delayed calls, so a rename must cover both
    // places.
    DEROZ_METHODS(members, SpawningActor, SpawnOne, KillNow);
}
} // namespace game::gameplay
