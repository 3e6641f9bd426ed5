/*
 * Fires a two-shot burst at the player, with the second half delayed by a second. Fire launches
 * the shot from muzzle A and stores the turret, the target and that shot in a TwinSecondShot,
 * whose Run later adds the shot from muzzle B and launches both at the player's new position. The
 * target actor only decides whether the burst may go on; it is never aimed at.
 */
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
constexpr char kTwinShotTrigger[] = "Shoot";

DerozEngine::Vector3 TwinPlayerPosition()
{
    // The manager's own transform serves as the player's position.
    return RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
}

bool Lives(Actor* const actor)
{
    // The object test comes first, so a null or destroyed actor is never asked whether it is
    // alive.
    return DerozEngine::Object::op_Implicit(actor) && actor->get_IsAlive();
}

Projectile* ShotFrom(DerozEngine::GameObject* const prefab, DerozEngine::Transform* const muzzle)
{
    DerozEngine::GameObject* const shot = framework::PoolManager::SpawnAt(prefab, RequireAlive(muzzle)->get_position(),
                                                                          DerozEngine::Quaternion::get_identity());
    // The prefab needs a Projectile on its root object. The shot spawns unrotated and gets its aim
    // from the caller's Launch.
    return RequireAlive(RequireAlive(shot)->GetComponent<Projectile>());
}
} // namespace

void TwinMuzzleTurret::Setup()
{
    animator = GetComponent<DerozEngine::Animator>();
}

void TwinMuzzleTurret::Trigger()
{
    // The built turret part plays its shot; one without an Animator still fires.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kTwinShotTrigger));
}

void TwinMuzzleTurret::Fire(Actor* const target)
{
    if (!Lives(target))
        return;
    Trigger();
    Projectile* const first = ShotFrom(shotPrefabA, muzzleA);
    const DerozEngine::Vector3 player = TwinPlayerPosition();
    first->Launch(kHostileTeam, player.x, player.y);

    // Each burst gets its own record, so a later Fire cannot replace the first shot an earlier
    // burst still has to aim again.
    TwinSecondShot* const second = ManagedNew<TwinSecondShot>();
    second->turret = this;
    second->target = target;
    second->first = first;
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(second, "Run"), get_gameObject(), kSecondShotDelay);
}

void TwinSecondShot::Run()
{
    // The target may have died during the delay; then there is no second shot and the first keeps
    // its original aim.
    if (!Lives(target))
        return;
    NullCheck(turret)->Trigger();
    Projectile* const shot = ShotFrom(turret->shotPrefabB, turret->muzzleB);
    // One position is read for both launches, so the two shots share the same aim point.
    const DerozEngine::Vector3 player = TwinPlayerPosition();
    NullCheck(first)->Launch(TwinMuzzleTurret::kHostileTeam, player.x, player.y);
    shot->Launch(TwinMuzzleTurret::kHostileTeam, player.x, player.y);
}

void TwinMuzzleTurret::RegisterMembers()
{
    ManagedClassBuilder members(TwinMuzzleTurret::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, TwinMuzzleTurret, muzzleA, muzzleB, shotPrefabA, shotPrefabB);
    members.Field(DEROZ_FIELD(TwinMuzzleTurret, animator), kGameRunTime);
    // Setup is bound to the engine's Start message by this name; without it the animator would not
    // be fetched.
    members.Method<&TwinMuzzleTurret::Setup>("Start");
    DEROZ_METHODS(members, TwinMuzzleTurret, Fire, Trigger);
}

void TwinSecondShot::RegisterMembers()
{
    ManagedClassBuilder members(TwinSecondShot::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, TwinSecondShot, turret, target, first);
    members.Method<&TwinSecondShot::Run>("Run");
}
} // namespace game::gameplay
