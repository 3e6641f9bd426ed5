/*
 * Lets a child object stand in for its parent's Actor wherever an IDamageable is expected. Setup,
 * registered as Awake, finds the owner once, and the damage methods pass their arguments to it and
 * return its answer unchanged.
 */
#include "Game/Gameplay/Effects/HitboxForwarder.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void HitboxForwarder::Setup()
{
    // The object must have a parent. A missing Actor is not noticed here but at the first
    // forwarded call, where NullCheck tests the owner.
    owner = NullCheck(get_transform()->get_parent())->GetComponent<Actor>();
}

bool HitboxForwarder::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    return NullCheck(owner)->TakeDamage(attackerTeam, source, damage);
}

bool HitboxForwarder::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return NullCheck(owner)->WouldSurvive(attackerTeam, damage);
}

bool HitboxForwarder::IsFalse(const bool flag)
{
    return NullCheck(owner)->IsFalse(flag);
}

void HitboxForwarder::RegisterMembers()
{
    ManagedClassBuilder members(HitboxForwarder::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IDamageable::s_Class);
    members.Field(DEROZ_FIELD(HitboxForwarder, owner), kGameRunTime);
    members.Method<&HitboxForwarder::Setup>("Awake");
    members.Method<&HitboxForwarder::Noop>("Noop");
    // These three implement IDamageable, so they carry the slot flag that Setup and Noop do
    // without.
    DEROZ_METHODS_FLAGGED(members, HitboxForwarder, kGameSlot, TakeDamage, WouldSurvive, IsFalse);
}
} // namespace game::gameplay
