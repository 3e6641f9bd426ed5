/*
 * Turns contact with a trigger collider into timed damage. The engine's trigger message leads to
 * Hurt, which looks for something damageable on the touched object and, after an accepted hit,
 * raises a flag that a delayed call lowers again. Both methods test the same two flags, so Hurt
 * can also be called directly.
 */
#include "Game/Gameplay/Actors/DamageZone.h"

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void DamageZone::Construct()
{
    zoneDamage = 1.0f;
    cooldown = 0.25f;
}

void DamageZone::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!zoneEnabled || coolingDown)
        return;
    Hurt(NullCheck(other)->get_gameObject());
}

void DamageZone::Hurt(DerozEngine::GameObject* const touched)
{
    if (!zoneEnabled || coolingDown)
        return;
    // The exemption is looked for on the touched object itself, while the damageable may also sit
    // on a child.
    if (DerozEngine::Object::op_Implicit(NullCheck(touched)->GetComponent<DamageExempt>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    if (damageable == nullptr)
        return;
    // A refused hit starts no cooldown, so the next contact is tried at once. The 0 is the
    // attacker's team, which PlayerHitbox passes on as not hostile.
    if (!damageable->TakeDamage(0, get_gameObject(), zoneDamage))
        return;
    coolingDown = true;
    // EndCooldown is named by a string here, so a rename has to change this text together with the
    // registration below.
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EndCooldown"), get_gameObject(), cooldown);
}

void DamageZone::RegisterMembers()
{
    ManagedClassBuilder members(DamageZone::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, DamageZone, zoneEnabled, zoneDamage);
    members.Field(DEROZ_FIELD(DamageZone, coolingDown), kGameRunTime);
    members.Field(DEROZ_FIELD(DamageZone, cooldown));
    members.Method<&DamageZone::Construct>(".ctor");
    DEROZ_METHODS(members, DamageZone, get_Enabled, set_Enabled, get_Damage, set_Damage, EndCooldown, Hurt,
                  OnTriggerEnter2D);
}
} // namespace game::gameplay
