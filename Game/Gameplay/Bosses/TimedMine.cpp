/*
 * Runs a mine that does nothing by itself until Arm sets its damage and starts the fuse. From then
 * on the fuse, a touch by the player or a team 0 projectile each lead to Explode, which spawns the
 * pooled effect and destroys the mine. Damage is dealt only through TouchPlayer, since Explode
 * applies none itself.
 */
#include "Game/Gameplay/Bosses/TimedMine.h"

#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void TimedMine::Construct()
{
    damage = 5;
    fuse = 5.0f;
}

void TimedMine::Arm(const int32_t mineDamage)
{
    armed = true;
    damage = mineDamage;
    // The fuse length is read here, so changing fuse after arming does not move the explosion.
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(this, "Explode"), get_gameObject(), fuse);
}

void TimedMine::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (armed && NullCheck(other)->CompareTag(System::String::NewUtf8(literals::PlayerTag)))
    {
        TouchPlayer();
        return;
    }
    // An unarmed mine sends even the player down this path, where an object without a Projectile
    // is ignored.
    TouchObject(NullCheck(other)->get_gameObject());
}

void TimedMine::TouchPlayer()
{
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    // With combat disabled the touch costs nothing and the mine stays armed, its fuse still
    // running.
    if (!RequireAlive(managers->get_PlayerWeapon())->get_CombatEnabled())
        return;
    RequireAlive(managers->get_PlayerCharacter())->OnHit(0, damage);
    Explode();
}

void TimedMine::TouchObject(DerozEngine::GameObject* const touched)
{
    Projectile* const shot = RequireAlive(touched)->GetComponent<Projectile>();
    if (!DerozEngine::Object::op_Implicit(shot) || shot->get_Team() != 0)
        return;
    // The shot is used up even by an unarmed mine, which then stays in place.
    shot->HitAndDespawn(get_gameObject());
    if (armed)
        Explode();
}

void TimedMine::Explode()
{
    if (DerozEngine::Object::op_Implicit(explosionPrefab))
    {
        DerozEngine::GameObject* const explosion = framework::PoolManager::SpawnAt(
            explosionPrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
        // The effect outlives the mine and goes back to its pool after 1.5 s.
        framework::PoolManager::Despawn(explosion, kExplosionSeconds);
    }
    DerozEngine::Object::Destroy(get_gameObject());
}

void TimedMine::RegisterMembers()
{
    ManagedClassBuilder members(TimedMine::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, TimedMine, armed, damage, fuse, explosionPrefab);
    members.Method<&TimedMine::Construct>(".ctor");
    DEROZ_METHODS(members, TimedMine, Arm, OnTriggerEnter2D, TouchPlayer, TouchObject, Explode);
}
} // namespace game::gameplay
