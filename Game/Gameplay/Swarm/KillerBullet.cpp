/*
 * Adds an instant kill ahead of the normal projectile contact handling. An active bullet that
 * meets an actor kills it and is spent; every other contact goes to the base class.
 */
#include "Game/Gameplay/Swarm/KillerBullet.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::PoolManager;

void KillerBullet::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    if (active && !Object::op_Implicit(touched->GetComponent<Projectile>()))
    {
        Actor* const actor = touched->GetComponentInChildren<Actor>();
        if (Object::op_Implicit(actor))
        {
            // Die is called directly, so the actor's TakeDamage and its result are bypassed.
            actor->Die(0);
            PoolManager::Despawn(get_gameObject(), 2.0f);
            // The bullet lingers 2 s before despawning; clearing the flag keeps it from killing a
            // second actor in that time.
            active = false;
            return;
        }
    }
    Projectile::OnTriggerEnter2D(other);
}

void KillerBullet::RegisterMembers()
{
    ManagedClassBuilder(KillerBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Method<&KillerBullet::Construct>(".ctor")
        .Method<&KillerBullet::OnTriggerEnter2D>("OnTriggerEnter2D", kGameOverride);
}
} // namespace game::gameplay
