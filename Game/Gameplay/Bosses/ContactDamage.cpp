/*
 * Turns a trigger overlap into one hit on the first damageable found, then stays disarmed until
 * the delayed Rearm sets the flag again, so overlaps within that quarter second deal nothing.
 */
#include "Game/Gameplay/Bosses/ContactDamage.h"

#include "Game/Shared/Actors/IDamageable.h"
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
void ContactDamage::Construct()
{
    armed = true;
    contactDamage = 2.0f;
}

void ContactDamage::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!armed)
        return;
    Hurt(NullCheck(other)->get_gameObject());
}

void ContactDamage::Hurt(DerozEngine::GameObject* const touched)
{
    if (!armed)
        return;
    // The search goes down from the touched object, not up to its parents, so a damageable sitting
    // above the collider's object is not found.
    IDamageable* const damageable = RequireAlive(touched)->GetComponentInChildren<IDamageable>();
    if (damageable == nullptr)
        return;
    damageable->TakeDamage(1, get_gameObject(), contactDamage);
    // Disarmed only once a hit has been dealt: touching something that is not damageable leaves
    // the part ready for the next contact.
    armed = false;
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "Rearm"), get_gameObject(), kRearmSeconds);
}

void ContactDamage::RegisterMembers()
{
    ManagedClassBuilder members(ContactDamage::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ContactDamage, armed, contactDamage);
    members.Method<&ContactDamage::Construct>(".ctor");
    DEROZ_METHODS(members, ContactDamage, OnTriggerEnter2D, Hurt, Rearm);
}
} // namespace game::gameplay
