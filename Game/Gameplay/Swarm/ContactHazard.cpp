/*
 * Sorts each contact into two cases: a projectile, which is absorbed if it belongs to team 0, or
 * the player, who takes a hit guarded by a cooldown flag. The flag is raised here and lowered by
 * ClearCooldown through a delayed routine.
 */
#include "Game/Gameplay/Swarm/ContactHazard.h"

#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::TweenRunner;

void ContactHazard::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    Projectile* const shot = touched->GetComponent<Projectile>();
    if (!Object::op_Implicit(shot))
    {
        // Contacts during the cooldown are dropped, not queued: a player who enters again after 1
        // s is unharmed, after 2 s is hit again.
        if (touched != PlayerObject() || playerHitCooldown)
            return;
        RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->OnHit(0, kContactDamage);
        playerHitCooldown = true;
        TweenRunner* const runner = NullCheck(TweenRunner::Instance);
        // No handle is kept, so nothing here can cancel the reset. MethodAction names
        // ClearCooldown by string, which must match the name registered below.
        runner->StartCoroutineWithoutHandle(
            runner->DelayedCallRoutine(MethodAction(this, "ClearCooldown"), nullptr, kCooldown));
        return;
    }
    // Shots are dealt with whatever the cooldown, since the flag concerns only the player.
    if (shot->get_Team() == 0)
        shot->HitAndDespawn(get_gameObject());
}

void ContactHazard::RegisterMembers()
{
    ManagedClassBuilder members(ContactHazard::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(ContactHazard, playerHitCooldown), kGameRunTime);
    DEROZ_METHODS(members, ContactHazard, OnTriggerEnter2D, ClearCooldown);
}
} // namespace game::gameplay
